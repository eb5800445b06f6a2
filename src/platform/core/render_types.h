// What the renderer, its backends and everything that draws agree on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace engine {

using TextureId = uint32_t;  // 0 = none
inline constexpr TextureId kNoTexture = 0;

// Screen-space vertex: pixels, origin top-left, y down; uv 0..1; colour multiplies the texel.
struct Vertex {
  float x = 0, y = 0;
  float u = 0, v = 0;
  Color color;
};

// A picture: a rectangle of a texture file plus how it maps to world units. Sizes come from the
// PNG header, so unit tests know a sprite's bounds without a GPU; the texture itself is created
// by the render backend the first time it is drawn.
struct Sprite {
  std::string path;      // resource path ("sprites/balloons/simple_body")
  std::string file;      // resolved image file
  int textureWidth = 0;  // pixels of the whole image
  int textureHeight = 0;
  Rect pixelRect;          // the sprite's rectangle inside the image, pixels, origin bottom-left
  Vec2 pivot{0.5f, 0.5f};  // 0..1 inside pixelRect
  // The part of pixelRect that holds the picture's visible texels (same space as pixelRect);
  // empty (w <= 0) for the whole of it. A sprite packed into an atlas with its transparent
  // border cut off has a pixelRect that reaches past its texels: only trimRect is ever sampled.
  Rect trimRect;
  bool opaque = false;  // every texel of the trimmed rectangle is fully opaque
  // Full-width rows of trimRect (same space) whose texels are all opaque and whose filtering
  // reads only opaque texels; h <= 0 when there are none. Drawn unblended like opaque sprites.
  Rect opaqueRows;
  float pixelsPerUnit = 200;  // baked at twice the 100 px/unit reference
  mutable TextureId texture = kNoTexture;
  mutable uint32_t textureEpoch = 0;  // the renderer's epoch `texture` was looked up in

  Vec2 SizeUnits() const { return {pixelRect.w / pixelsPerUnit, pixelRect.h / pixelsPerUnit}; }
};

// One glyph run rasterised by the backend.
struct TextRaster {
  TextureId texture = kNoTexture;
  int width = 0, height = 0;
};

class IRenderBackend {
 public:
  virtual ~IRenderBackend() = default;
  // Output size in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual TextureId LoadTexture(const std::string& file, int* width, int* height) = 0;
  // White text on transparent, to be tinted by vertex colour. fontFile is a resolved path.
  virtual TextRaster RenderText(const std::string& fontFile, int pixelSize,
                                const std::string& utf8) = 0;
  virtual void FreeTexture(TextureId t) = 0;
  // Whether every texel of a loaded picture is fully opaque (false when unknown).
  virtual bool TextureOpaque(TextureId) const { return false; }
  // The coming frame differs from the last one drawn only inside this rectangle (pixels, origin
  // top-left): true when the backend keeps the rest of that frame itself, so only the rectangle
  // is drawn again. Asked before BeginFrame, for that one frame.
  virtual bool RedrawOnly(int x, int y, int w, int h) { return false; }
  virtual void BeginFrame(Color clear) = 0;
  // Indexed triangles in screen pixels. The renderer batches by texture; kNoTexture draws flat.
  virtual void DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                             const int* indices, int indexCount) = 0;
  // Whether the next draws may be written without blending: every texel they show is opaque and
  // their colour's alpha is 1, so blending would give the same pixels at a higher cost. A hint.
  virtual void SetOpaque(bool) {}
  // Limits drawing to a screen rectangle (pixels, origin top-left); w <= 0 clears the limit.
  virtual void SetClipRect(int x, int y, int w, int h) = 0;
  virtual void EndFrame() = 0;
  // The last finished frame as RGBA rows, top row first; false if the backend cannot read back.
  virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
  // Changes whenever a texture is created or freed (an id may then stand for other texels) or
  // the output lost its picture (a window exposed or resized); 0 when the backend does not
  // count, and then every frame is drawn.
  virtual uint64_t ContentGeneration() const { return 0; }
};

// Colour and alpha that tweens and animation clips drive (sprites, UI images, UI texts).
class IColorable {
 public:
  virtual ~IColorable() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

// The world pass collects quads from drawables, sorted by (sorting layer, sorting order), ties in
// registration order. Corners are world units: bottom-left, bottom-right, top-right, top-left.
class WorldDrawList {
 public:
  virtual ~WorldDrawList() = default;
  // The sprite drawn by a node's world transform (the sprite's pivot at the local origin).
  virtual void AddSprite(const Sprite& sprite, const Affine2D& worldFromLocal, Color color,
                         bool flipX = false, bool flipY = false) = 0;
  // Any quad; uvs 0..1 over the whole texture, v down. sprite may be null for a flat colour.
  virtual void AddQuad(const Sprite* sprite, const Vec2 corners[4], const Vec2 uvs[4],
                       Color color) = 0;
};

// How a drawable meets sprite masks: ignores them, shows only inside them, or only outside.
enum class MaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class IWorldDrawable {
 public:
  virtual ~IWorldDrawable() = default;
  virtual int SortingLayer() const = 0;  // index into the authored sorting-layer table
  virtual int SortingOrder() const = 0;
  virtual void DrawWorld(WorldDrawList& out) = 0;
  virtual MaskInteraction GetMaskInteraction() const { return MaskInteraction::None; }
};

}  // namespace engine
