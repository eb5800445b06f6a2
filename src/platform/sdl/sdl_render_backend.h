// IRenderBackend over an SDL_Renderer: textures through SDL2_image, text through SDL2_ttf, all
// drawing as indexed textured triangles (SDL_RenderGeometry). The window uses it over the GL or
// GLES2 renderer, the headless backend over the software renderer of a surface.
#pragma once

#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/render_types.h"
#include "platform/sdl/sdl_pictures.h"

namespace engine {

struct RectQuad;

class SdlRenderBackend : public IRenderBackend {
 public:
  // Does not take the renderer: its owner destroys it after this backend.
  explicit SdlRenderBackend(SDL_Renderer* renderer);
  ~SdlRenderBackend() override;
  SdlRenderBackend(const SdlRenderBackend&) = delete;
  SdlRenderBackend& operator=(const SdlRenderBackend&) = delete;

  int Width() const override;
  int Height() const override;
  // The same file loaded twice gives the same texture; each load needs its own FreeTexture.
  TextureId LoadTexture(const std::string& file, int* width, int* height) override;
  TextRaster RenderText(const std::string& fontFile, int pixelSize,
                        const std::string& utf8) override;
  void FreeTexture(TextureId t) override;
  bool TextureOpaque(TextureId t) const override;
  void BeginFrame(Color clear) override;
  void DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount, const int* indices,
                     int indexCount) override;
  // Opaque draws are written with SDL_BLENDMODE_NONE (the same pixels, less work per pixel).
  void SetOpaque(bool opaque) override { _opaque = opaque; }
  void SetClipRect(int x, int y, int w, int h) override;
  // Leaves the frame in the back buffer: the platform presents it, so it can be read back first.
  void EndFrame() override;
  bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
  uint64_t ContentGeneration() const override { return _generation; }
  // The window lost what it showed (exposed, resized): the next frame must be drawn in full.
  void OutputLost() { ++_generation; }

  SDL_Renderer* Renderer() const { return _renderer; }
  // Textures currently alive (loaded images and text runs): lets tests see leaks.
  int LiveTextureCount() const { return _slots.Live(); }
  // Draw calls and triangles since the last BeginFrame.
  int DrawCalls() const { return _drawCalls; }
  // Pixel memory of the live textures (4 bytes a pixel), the largest first: what a picture costs.
  std::vector<std::pair<std::string, size_t>> TextureBytes() const { return _slots.Bytes(); }
  int Triangles() const { return _triangles; }

 private:
  TextureId AddTexture(SDL_Texture* t, int w, int h, std::string file, bool opaque);
  // The software renderer's own triangle filler misplaces texels across the diagonal of
  // partly off-screen quads and reads past the texture's edge at u or v = 1 (SDL 2.26), so
  // there axis-aligned quads are copied as rectangles and other triangles keep their uvs inside.
  void DrawTrianglesSoftware(SDL_Texture* t, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount);
  void DrawRect(SDL_Texture* t, const RectQuad& q);
  void SubmitGeometry(SDL_Texture* t, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, bool insetUvs);

  SDL_Renderer* _renderer;
  SdlRasterizer _pictures;
  TextureSlots<SDL_Texture*> _slots;
  std::vector<SDL_Vertex> _vertices;  // reused, so drawing does not allocate once warmed up
  std::vector<int> _pendingIndices;
  // Sets the blend mode of the next draw with t (or of flat colour) from _opaque.
  void ApplyBlend(SDL_Texture* t);
  bool _software = false;
  bool _opaque = false;
  int _drawCalls = 0;
  int _triangles = 0;
  uint64_t _generation = 1;
};

// Writes RGBA rows (top row first) as a PNG through SDL2_image.
bool SavePngRgba(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height);

}  // namespace engine
