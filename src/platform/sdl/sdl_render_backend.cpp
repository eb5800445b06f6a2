/*
 * Draws the engine's triangles through an SDL_Renderer and keeps the textures they use in
 * reference-counted slots. A frame runs from BeginFrame through clip, opacity and draw calls to
 * EndFrame, after which ReadPixels can copy the result. DrawTriangles has two routes: normally
 * everything goes to SDL_RenderGeometry, but on the software renderer indexed triangles are
 * searched for axis-aligned rectangles, which are drawn as plain fills and copies. Both routes set
 * blend and tint on the texture before each draw, because SDL keeps those settings between draws.
 * A separate helper writes RGBA pixels to a PNG.
 */
#include "platform/sdl/sdl_render_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/core/resources.h"

namespace engine {
namespace {

// Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1.7 gives 255 instead of
// wrapping.
Uint8 ToByte(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

}  // namespace

SdlRenderBackend::SdlRenderBackend(SDL_Renderer* renderer) : _renderer(renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0)
    _software = (info.flags & SDL_RENDERER_SOFTWARE) != 0 || SDL_strcmp(info.name, "software") == 0;
}

// Destroys textures but not the renderer. The renderer must still exist here, since destroying it
// would already have freed its textures.
SdlRenderBackend::~SdlRenderBackend() {
  for (const auto& s : _slots.All())
    if (s.texture) SDL_DestroyTexture(s.texture);
}

int SdlRenderBackend::Width() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return w;
}

int SdlRenderBackend::Height() const {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(_renderer, &w, &h);
  return h;
}

// Takes over `t` with one reference. The generation moves when a texture is added or destroyed,
// not when a load or release only changes a reference count.
TextureId SdlRenderBackend::AddTexture(SDL_Texture* t, int w, int h, std::string file,
                                       bool opaque) {
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  ++_generation;
  return _slots.Add(t, w, h, std::move(file), opaque);
}

TextureId SdlRenderBackend::LoadTexture(const std::string& file, int* width, int* height) {
  // A file already loaded gains a reference and has its size filled in here, so each successful
  // load needs its own FreeTexture.
  if (TextureId id = _slots.Reuse(file, width, height)) return id;
  SDL_Surface* surface = _pictures.LoadPng(file);
  if (!surface) return kNoTexture;
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, surface);
  // Size and opacity are read from the surface, so both must be taken before it is freed.
  int w = surface->w, h = surface->h;
  const bool opaque = SurfaceOpaque(surface);
  SDL_FreeSurface(surface);
  if (!t) {
    LogError("LoadTexture: " + file + ": " + SDL_GetError());
    return kNoTexture;
  }
  if (width) *width = w;
  if (height) *height = h;
  return AddTexture(t, w, h, file, opaque);
}

bool SdlRenderBackend::TextureOpaque(TextureId id) const {
  const auto* s = _slots.Find(id);
  return s && s->opaque;
}

TextRaster SdlRenderBackend::RenderText(const std::string& fontFile, int pixelSize,
                                        const std::string& utf8) {
  TextRaster r;
  SDL_Surface* s = _pictures.RenderText(fontFile, pixelSize, utf8);
  if (!s) return r;
  SDL_Texture* t = SDL_CreateTextureFromSurface(_renderer, s);
  r.width = s->w;
  r.height = s->h;
  SDL_FreeSurface(s);
  if (!t) {
    LogError(std::string("RenderText: ") + SDL_GetError());
    // Returns a fresh raster, because `r` already carries the size of a texture that was never
    // made.
    return TextRaster{};
  }
  // The empty file name keeps text out of the lookup by file, so equal strings get separate
  // textures.
  r.texture = AddTexture(t, r.width, r.height, {}, false);
  return r;
}

void SdlRenderBackend::FreeTexture(TextureId id) {
  // Release gives back a handle only for the last reference; until then the texture stays usable
  // for its other holders.
  if (SDL_Texture* t = _slots.Release(id)) {
    SDL_DestroyTexture(t);
    ++_generation;
  }
}

void SdlRenderBackend::ApplyBlend(SDL_Texture* t) {
  const SDL_BlendMode mode = _opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
  // Flat colour takes the renderer's draw mode, which starts as none: a faded flat quad
  // would otherwise cover what is under it.
  if (t)
    SDL_SetTextureBlendMode(t, mode);
  else
    SDL_SetRenderDrawBlendMode(_renderer, mode);
}

// Opacity and clip would otherwise carry over from the previous frame, so both return to their
// defaults here.
void SdlRenderBackend::BeginFrame(Color clear) {
  _opaque = false;
  _drawCalls = 0;
  _triangles = 0;
  SDL_RenderSetClipRect(_renderer, nullptr);
  SDL_SetRenderDrawColor(_renderer, ToByte(clear.r), ToByte(clear.g), ToByte(clear.b),
                         ToByte(clear.a));
  SDL_RenderClear(_renderer);
}

void SdlRenderBackend::DrawTriangles(TextureId texture, const Vertex* vertices, int vertexCount,
                                     const int* indices, int indexCount) {
  if (vertexCount <= 0 || !vertices) return;
  SDL_Texture* t = nullptr;
  if (texture != kNoTexture) {
    const auto* slot = _slots.Find(texture);
    if (!slot) return;  // freed: skip, not flat
    t = slot->texture;
  }
  ++_drawCalls;
  // Counts what the caller asked for, 6 indices being 2 triangles, however many SDL calls the
  // software route splits it into.
  _triangles += (indices ? indexCount : vertexCount) / 3;
  if (_software && indices) {
    DrawTrianglesSoftware(t, vertices, vertexCount, indices, indexCount);
  } else {
    SubmitGeometry(t, vertices, vertexCount, indices, indices ? indexCount : 0, false);
  }
}

// Converts the whole vertex array even when few vertices are indexed, so the caller's indices stay
// valid unchanged. The scratch buffer only grows, which is why the count is passed to SDL
// separately.
void SdlRenderBackend::SubmitGeometry(SDL_Texture* t, const Vertex* vertices, int vertexCount,
                                      const int* indices, int indexCount, bool insetUvs) {
  if (_vertices.size() < size_t(vertexCount)) _vertices.resize(size_t(vertexCount));
  float uMax = 1, vMax = 1;
  if (t && insetUvs) {
    int w = 1, h = 1;
    SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
    // Keeps uvs from reaching past the last texel: for a width of 64 the limit is 63/64, so u = 1
    // lands on texel 63 rather than 64. A texture one texel wide keeps a limit of 1.
    uMax = float(std::max(1, w - 1)) / float(std::max(1, w));
    vMax = float(std::max(1, h - 1)) / float(std::max(1, h));
  }
  for (int i = 0; i < vertexCount; ++i) {
    const Vertex& v = vertices[i];
    SDL_Vertex& o = _vertices[size_t(i)];
    o.position = {v.x, v.y};
    o.tex_coord = {v.u, v.v};
    if (insetUvs) o.tex_coord = {std::clamp(v.u, 0.0f, uMax), std::clamp(v.v, 0.0f, vMax)};
    o.color = {ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
  }
  if (t) {
    SDL_SetTextureColorMod(t, 255, 255, 255);  // the rectangle path below tints through these
    SDL_SetTextureAlphaMod(t, 255);
  }
  ApplyBlend(t);
  if (SDL_RenderGeometry(_renderer, t, _vertices.data(), vertexCount, indices, indexCount) != 0)
    LogError(std::string("SDL_RenderGeometry: ") + SDL_GetError());
}

// An axis-aligned quad: screen rectangle, the uvs at its left/right and top/bottom edges, one
// colour.
struct RectQuad {
  float x0, y0, x1, y1;
  float uLeft, uRight, vTop, vBottom;
  Color color;
};

namespace {

// Whether six indices are two triangles over exactly the four corners of one axis-aligned
// rectangle, in one colour, with u following x and v following y.
bool AsRectQuad(const Vertex* v, const int* idx, RectQuad& q) {
  // Collects the distinct indices: 0,1,2,0,2,3 leaves the corners 0,1,2,3, while a fifth distinct
  // index rules the group out. The caller must have checked the indices against the vertex count,
  // as they are used directly below.
  int corner[4], n = 0;
  for (int k = 0; k < 6; ++k) {
    bool seen = false;
    for (int j = 0; j < n; ++j) seen |= corner[j] == idx[k];
    if (seen) continue;
    if (n == 4) return false;
    corner[n++] = idx[k];
  }
  if (n != 4) return false;
  q.x0 = q.x1 = v[corner[0]].x;
  q.y0 = q.y1 = v[corner[0]].y;
  for (int j = 1; j < 4; ++j) {
    q.x0 = std::min(q.x0, v[corner[j]].x);
    q.x1 = std::max(q.x1, v[corner[j]].x);
    q.y0 = std::min(q.y0, v[corner[j]].y);
    q.y1 = std::max(q.y1, v[corner[j]].y);
  }
  if (q.x1 <= q.x0 || q.y1 <= q.y0) return false;
  q.color = v[corner[0]].color;
  bool haveU[2] = {false, false}, haveV[2] = {false, false};
  bool cornerSeen[4] = {false, false, false, false};
  for (int j = 0; j < 4; ++j) {
    const Vertex& c = v[corner[j]];
    if (!(c.color == q.color)) return false;
    // Exact comparison works here because the bounds were copied from these same vertices.
    const bool left = c.x == q.x0, right = c.x == q.x1, top = c.y == q.y0, bottom = c.y == q.y1;
    if (!(left || right) || !(top || bottom)) return false;  // rotated or skewed
    // Slot number is 1 for right plus 2 for bottom, so top left is 0 and bottom right is 3.
    bool& seen = cornerSeen[(left ? 0 : 1) + (top ? 0 : 2)];
    if (seen) return false;  // two vertices on one corner: a degenerate pair
    seen = true;
    float& u = left ? q.uLeft : q.uRight;
    float& vv = top ? q.vTop : q.vBottom;
    bool& hu = haveU[left ? 0 : 1];
    bool& hv = haveV[top ? 0 : 1];
    // Two corners share each edge and must agree on its uv; otherwise the picture is turned or
    // sheared and a plain copy could not show it.
    if ((hu && u != c.u) || (hv && vv != c.v)) return false;
    u = c.u;
    vv = c.v;
    hu = hv = true;
  }
  return true;
}

}  // namespace

void SdlRenderBackend::DrawRect(SDL_Texture* t, const RectQuad& q) {
  // Both edges snapped to whole pixels: the software renderer truncates x and w separately, so
  // a tile ending at 911.7 and its neighbour starting there would leave a one-pixel seam.
  const float x0 = std::round(q.x0), x1 = std::round(q.x1);
  const float y0 = std::round(q.y0), y1 = std::round(q.y1);
  const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
  ApplyBlend(t);
  if (!t) {
    SDL_SetRenderDrawColor(_renderer, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b),
                           ToByte(q.color.a));
    SDL_RenderFillRectF(_renderer, &dst);
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  // Texel range of the source: u from 0.25 to 0.75 on a 64 wide texture gives 16 to 48. The
  // smaller uv comes first even for a mirrored quad, since mirroring is handled by the flip flags.
  const long sx0 = std::lround(std::min(q.uLeft, q.uRight) * float(tw));
  const long sx1 = std::lround(std::max(q.uLeft, q.uRight) * float(tw));
  const long sy0 = std::lround(std::min(q.vTop, q.vBottom) * float(th));
  const long sy1 = std::lround(std::max(q.vTop, q.vBottom) * float(th));
  SDL_Rect src;
  // Keeps the source inside the texture and at least one texel in size: with u = 1 at both edges
  // of a 64 wide texture, x becomes 63 and the width 1.
  src.x = int(std::clamp(sx0, 0L, long(tw - 1)));
  src.y = int(std::clamp(sy0, 0L, long(th - 1)));
  src.w = int(std::clamp(sx1 - src.x, 1L, long(tw - src.x)));
  src.h = int(std::clamp(sy1 - src.y, 1L, long(th - src.y)));
  int flip = SDL_FLIP_NONE;
  if (q.uLeft > q.uRight) flip |= SDL_FLIP_HORIZONTAL;
  if (q.vTop > q.vBottom) flip |= SDL_FLIP_VERTICAL;
  // The copy has no vertex colours, so the tint goes through the texture's modulation, where it
  // stays until the next draw sets it again.
  SDL_SetTextureColorMod(t, ToByte(q.color.r), ToByte(q.color.g), ToByte(q.color.b));
  SDL_SetTextureAlphaMod(t, ToByte(q.color.a));
  if (SDL_RenderCopyExF(_renderer, t, &src, &dst, 0, nullptr, SDL_RendererFlip(flip)) != 0)
    LogError(std::string("SDL_RenderCopyExF: ") + SDL_GetError());
}

// Walks the indices in groups of six, drawing rectangles at once and gathering the rest into
// batches. A rectangle, a skewed pair and another rectangle become three draws in that order.
void SdlRenderBackend::DrawTrianglesSoftware(SDL_Texture* t, const Vertex* vertices,
                                             int vertexCount, const int* indices, int indexCount) {
  _pendingIndices.clear();
  auto flush = [&] {
    if (_pendingIndices.empty()) return;
    SubmitGeometry(t, vertices, vertexCount, _pendingIndices.data(), int(_pendingIndices.size()),
                   true);
    _pendingIndices.clear();
  };
  int i = 0;
  for (; i + 6 <= indexCount; i += 6) {
    bool valid = true;
    // AsRectQuad reads vertices through these indices, so a group with one out of range must not
    // get that far.
    for (int k = 0; k < 6; ++k) valid &= indices[i + k] >= 0 && indices[i + k] < vertexCount;
    RectQuad q;
    if (valid && AsRectQuad(vertices, indices + i, q)) {
      flush();  // what was given first is drawn first
      DrawRect(t, q);
    } else {
      _pendingIndices.insert(_pendingIndices.end(), indices + i, indices + i + 6);
    }
  }
  // Indices left after the last full six, such as the final 3 of 15, join the last batch.
  _pendingIndices.insert(_pendingIndices.end(), indices + i, indices + indexCount);
  flush();
}

void SdlRenderBackend::SetClipRect(int x, int y, int w, int h) {
  // An empty size means no clipping at all, not that everything is hidden.
  if (w <= 0 || h <= 0) {
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  SDL_Rect r{x, y, w, h};
  SDL_RenderSetClipRect(_renderer, &r);
}

void SdlRenderBackend::EndFrame() {
  SDL_RenderSetClipRect(_renderer, nullptr);
  // Hands SDL's queued drawing to the renderer without presenting it, so the finished frame can
  // still be read back.
  SDL_RenderFlush(_renderer);
}

bool SdlRenderBackend::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(_renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
  // Rows are packed with no padding, in R, G, B, A byte order. The buffer is resized before the
  // read, so a failed read can change it, while width and height are set only on success.
  rgba.resize(size_t(w) * size_t(h) * 4);
  if (SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), w * 4) != 0) {
    LogError(std::string("ReadPixels: ") + SDL_GetError());
    return false;
  }
  width = w;
  height = h;
  return true;
}

bool SavePngRgba(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
  if (width <= 0 || height <= 0 || rgba.size() < size_t(width) * size_t(height) * 4) {
    LogError("SavePng: " + path + ": no picture to save");
    return false;
  }
  // The surface borrows the caller's pixels, so `rgba` must stay alive until it is freed, and
  // freeing it leaves them alone. The cast is needed because SDL takes a non-const pointer; saving
  // only reads.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint8_t*>(rgba.data()), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    LogError("SavePng: " + path + ": " + SDL_GetError());
    return false;
  }
  bool ok = IMG_SavePNG(s, path.c_str()) == 0;
  if (!ok) LogError("SavePng: " + path + ": " + IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine
