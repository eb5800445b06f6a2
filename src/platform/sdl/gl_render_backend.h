// IRenderBackend straight over OpenGL 2 (a context SDL makes on the window): one small shader,
// premultiplied BGRA textures, a frame's vertices uploaded once and drawn in as few calls as the
// texture changes allow.
//
// Why not SDL's GL renderer: this one keeps the last frame in a canvas (an offscreen texture)
// while frames change in small parts, so such a frame redraws only the rectangle that changed.
// An idle menu where one thing moves then costs a fraction of a frame, which matters most where
// there is no GPU and the software GL fills every pixel on the CPU. Frames that change all over
// (a ride) go straight to the window. Premultiplied texels also keep the edges of scaled
// pictures free of dark fringes.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/render_types.h"
#include "platform/sdl/sdl_pictures.h"

namespace engine {

struct GlFunctions;

class GlRenderBackend : public IRenderBackend {
 public:
  // Makes a GL context on `window` (made with SDL_WINDOW_OPENGL); check Ok(): false, with the
  // reason logged, when there is no GL 2 context, a function or the shader is missing.
  GlRenderBackend(SDL_Window* window, bool vsync);
  ~GlRenderBackend() override;
  GlRenderBackend(const GlRenderBackend&) = delete;
  GlRenderBackend& operator=(const GlRenderBackend&) = delete;

  bool Ok() const { return _ok; }
  // Whether the driver waits for the display at each present.
  bool Vsync() const { return _vsync; }
  // The GL driver's own name (GL_RENDERER), for the log.
  const std::string& DriverName() const { return _driverName; }

  int Width() const override;
  int Height() const override;
  TextureId LoadTexture(const std::string& file, int* width, int* height) override;
  TextRaster RenderText(const std::string& fontFile, int pixelSize,
                        const std::string& utf8) override;
  void FreeTexture(TextureId t) override;
  bool TextureOpaque(TextureId t) const override;
  void BeginFrame(Color clear) override;
  void DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  void SetOpaque(bool opaque) override { _opaque = opaque; }
  void SetClipRect(int x, int y, int w, int h) override;
  // Draws the frame into the back buffer; Present shows it, so it can be read back first.
  void EndFrame() override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  uint64_t ContentGeneration() const override { return _generation; }
  // The window lost what it showed (exposed, resized): the next frame is drawn whole.
  void OutputLost();
  // Shows the frame: the canvas copied to the window, then the buffers swapped.
  void Present();
  bool RedrawOnly(int x, int y, int w, int h) override;

  int LiveTextureCount() const { return _slots.Live(); }
  // GL draw calls of the last finished frame.
  int DrawCalls() const { return _drawCalls; }
  std::vector<std::pair<std::string, size_t>> TextureBytes() const { return _slots.Bytes(); }

 private:
  // One draw of the frame: a run of whole triangles with one texture, blend and clip.
  struct Command {
    unsigned texture = 0;
    bool blend = true;
    int clip[4] = {0, 0, 0, 0};  // x, y, w, h in pixels from the top left; w <= 0: none
    int first = 0, count = 0;    // vertices
  };
  struct GlVertex {
    float x, y, u, v;
    uint8_t rgba[4];  // premultiplied
  };

  bool Init(bool vsync);
  // The offscreen frame the commands draw into (kept between frames), sized to the window.
  bool MakeCanvas(int w, int h);
  void DropCanvas();
  struct Program {
    unsigned id = 0;
    int scale = -1;  // u_scale
  };
  bool BuildProgram(Program& out, const char* fragmentSource);
  // Uploads a surface as a premultiplied BGRA texture; 0 (logged) when GL refuses it.
  unsigned Upload(SDL_Surface* surface, const std::string& what);

  SDL_Window* _window;
  SDL_GLContext _context = nullptr;
  std::unique_ptr<GlFunctions> _gl;
  SdlRasterizer _pictures;
  bool _ok = false;
  bool _vsync = false;
  std::string _driverName;
  Program _program;
  unsigned _buffer = 0, _white = 0;
  int _maxTextureSize = 0;

  TextureSlots<unsigned> _slots;  // GL texture names

  bool _canvasAvailable = false;  // the driver has framebuffer objects
  unsigned _canvasFramebuffer = 0, _canvasTexture = 0;
  int _canvasW = 0, _canvasH = 0;
  bool _canvasValid = false;      // holds the last frame drawn, which went there
  bool _canvasWanted = false;     // this frame was offered a partial redraw
  int _damage[4] = {0, 0, 0, 0};  // this frame redraws only this (x, y, w, h from the top left)

  std::vector<GlVertex> _frameVertices;  // reused, so drawing does not allocate once warmed up
  std::vector<Command> _commands;
  Color _clear;
  int _clip[4] = {0, 0, 0, 0};
  bool _opaque = false;
  int _drawCalls = 0;
  bool _frameErrorReported = false;
  uint64_t _generation = 1;
};

}  // namespace engine
