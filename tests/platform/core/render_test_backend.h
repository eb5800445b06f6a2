// A render backend that records what it is asked to do, for renderer and UI tests.
#pragma once

#include <string>
#include <vector>

#include "platform/core/render_types.h"

namespace engine::testing {

// Which lists a test reads matters: BeginFrame clears draws and clips, so those two describe the
// latest frame alone, while loaded, texts and freed keep growing across frames and let a test
// count reloads.
class RecordingBackend : public IRenderBackend {
 public:
  struct Draw {
    TextureId texture;
    int vertices, indices;
    bool opaque = false;  // drawn while SetOpaque(true) held
  };
  struct Clip {
    int x, y, w, h;
  };
  struct Text {
    std::string font;
    int pixelSize;
    std::string text;
    TextureId texture;
  };

  int width = 2048, height = 1536;
  std::vector<std::string> loaded;
  std::vector<Draw> draws;
  std::vector<Clip> clips;
  std::vector<Text> texts;
  std::vector<TextureId> freed;
  int frames = 0;
  bool opaque = false;

  int Width() const override { return width; }
  int Height() const override { return height; }
  TextureId LoadTexture(const std::string& file, int* w, int* h) override {
    loaded.push_back(file);
    if (w) *w = 200;
    if (h) *h = 200;
    // The counter is raised before use, so the first id is 1. RenderText draws from the same
    // counter, which keeps picture and text ids distinct.
    return ++_next;
  }
  // Ten pixels per byte, one pixel size high: enough to check layout.
  TextRaster RenderText(const std::string& font, int pixelSize, const std::string& utf8) override {
    // Width counts UTF-8 bytes, not letters: "abc" is 30 pixels wide, and one two-byte letter is
    // 20.
    TextRaster r{++_next, int(utf8.size()) * 10, pixelSize};
    texts.push_back({font, pixelSize, utf8, r.texture});
    return r;
  }
  void FreeTexture(TextureId t) override { freed.push_back(t); }
  void BeginFrame(Color) override {
    ++frames;
    opaque = false;
    draws.clear();
    clips.clear();
  }
  void DrawTriangles(TextureId t, const Vertex*, int vc, const int*, int ic) override {
    // The flag is copied at draw time, so a later SetOpaque leaves recorded draws as they were.
    draws.push_back({t, vc, ic, opaque});
  }
  void SetOpaque(bool o) override { opaque = o; }
  void SetClipRect(int x, int y, int w, int h) override { clips.push_back({x, y, w, h}); }
  void EndFrame() override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }

 private:
  TextureId _next = 0;
};

}  // namespace engine::testing
