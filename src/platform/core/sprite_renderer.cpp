/*
 * Turns sprite components into world-space quads and masks for the renderer. While enabled, each
 * component is registered with the current engine's renderer; SpriteRenderer::DrawWorld then emits
 * either one plain sprite or a grid of tiles, and SpriteMask answers which area and which sorting
 * values it covers. Both measure from the same pivot-based local rectangle, which the node's
 * matrix carries into the world. The pivot sits at the local origin, so a flip is just a change of
 * sign.
 */
#include "platform/core/sprite_renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace engine {

// Goes through a local int so that a reading visitor's result lands in `layer`, while a visitor
// that only reads the value leaves it as it was. The names come from the layer table current at
// the time of the visit.
void VisitSortingLayer(FieldVisitor& f, const char* name, int& layer) {
  int v = layer;
  f.VisitEnum(name, v, CurrentSortingLayers().Names());
  layer = v;
}

namespace {

// The pivot is a fraction of the size: pivot (0.5, 0.5) with size (2, 1) gives x -1, y -0.5, w 2,
// h 1.
Rect SpriteLocalRect(const Sprite& s, Vec2 size) {
  return {-s.pivot.x * size.x, -s.pivot.y * size.y, size.x, size.y};
}

// The world axis-aligned box of a local rectangle.
Bounds WorldBox(const Affine2D& m, const Rect& r, float z) {
  // All four corners are needed, since under rotation any of them can be the extreme one. A 2 by 2
  // square centred on the origin and turned 45 degrees gets half extents of about 1.41.
  Vec2 c[4] = {m.Apply({r.x, r.y}), m.Apply({r.x + r.w, r.y}), m.Apply({r.x + r.w, r.y + r.h}),
               m.Apply({r.x, r.y + r.h})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (auto& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0}};
}

// Emits the pieces of one tile: local area [x0, x0 + w] x [y0, y0 + h] showing the sprite's
// columns su0 .. su0 + suSpan (wrapping past 1 back to 0) and rows 0 .. svSpan.
void EmitTile(WorldDrawList& out, const Sprite& s, const Affine2D& m, Color color, bool flipX,
              bool flipY, float x0, float y0, float w, float h, float su0, float suSpan,
              float svSpan) {
  // Flipping negates the positions but leaves each corner its own uv, which mirrors the picture
  // about the pivot. A single flip therefore also reverses the winding of the quad.
  auto piece = [&](float px0, float px1, float su_a, float su_b) {
    float py0 = y0, py1 = y0 + h;
    float lx0 = flipX ? -px0 : px0, lx1 = flipX ? -px1 : px1;
    float ly0 = flipY ? -py0 : py0, ly1 = flipY ? -py1 : py1;
    Vec2 corners[4] = {m.Apply({lx0, ly0}), m.Apply({lx1, ly0}), m.Apply({lx1, ly1}),
                       m.Apply({lx0, ly1})};
    Vec2 uvs[4] = {SpriteTexCoord(s, su_a, 0), SpriteTexCoord(s, su_b, 0),
                   SpriteTexCoord(s, su_b, svSpan), SpriteTexCoord(s, su_a, svSpan)};
    out.AddQuad(&s, corners, uvs, color);
  };
  // With x0 = 0, w = 1, su0 = 0.25 and suSpan = 1, end is 1.25 and the split falls at x = 0.75:
  // the first piece shows u 0.25 to 1, the second 0 to 0.25.
  float end = su0 + suSpan;
  if (end <= 1.0f + 1e-6f) {
    piece(x0, x0 + w, su0, std::min(end, 1.0f));
    return;
  }
  // The texture wraps inside this tile: split where its u reaches 1.
  float split = x0 + w * (1.0f - su0) / suSpan;
  // su0 can round up to exactly 1 when the scroll offset is a tiny negative number; the split then
  // equals x0 and the first piece would have no width.
  if (split > x0) piece(x0, split, su0, 1.0f);
  piece(split, x0 + w, 0.0f, end - 1.0f);
}

}  // namespace

// --- SpriteRenderer
// -------------------------------------------------------------------------------

SpriteRenderer::SpriteRenderer() : _sortingLayer(CurrentSortingLayers().DefaultIndex()) {}

// Clones replay values in this visit order, so the list must not depend on the values themselves.
void SpriteRenderer::Fields(FieldVisitor& f) {
  f("sprite", _sprite);
  f("color", _color);
  f("flipX", _flipX);
  f("flipY", _flipY);
  f("drawMode", _drawMode);
  f("size", _size);
  f("scrollOffset", _scrollOffset);
  VisitSortingLayer(f, "sortingLayer", _sortingLayer);
  f("sortingOrder", _sortingOrder);
  f("maskInteraction", _maskInteraction);
}

bool SpriteRenderer::SetSortingLayerName(std::string_view name) {
  int i = CurrentSortingLayers().IndexOf(name);
  if (i < 0) return false;
  _sortingLayer = i;
  return true;
}

const std::string& SpriteRenderer::SortingLayerName() const {
  return CurrentSortingLayers().Name(_sortingLayer);
}

// The renderer is remembered so that OnDisable unregisters from the one that was joined, whatever
// engine is current by then. Without a current engine the component stays unregistered and
// OnDisable only clears the pointer.
void SpriteRenderer::OnEnable() {
  if (Engine* e = Engine::Current()) {
    _registeredWith = &e->GetRenderer();
    _registeredWith->AddDrawable(this);
  }
}

void SpriteRenderer::OnDisable() {
  if (_registeredWith) _registeredWith->RemoveDrawable(this);
  _registeredWith = nullptr;
}

Rect SpriteRenderer::LocalRect() const {
  if (!_sprite) return {};
  Rect r =
      SpriteLocalRect(*_sprite, _drawMode == SpriteDrawMode::Tiled ? _size : _sprite->SizeUnits());
  // Mirrors the span about the pivot at 0 and keeps the width positive: -0.5 to 1.5 becomes -1.5
  // to 0.5, so x is -1.5 and w stays 2.
  if (_flipX) r.x = -(r.x + r.w);
  if (_flipY) r.y = -(r.y + r.h);
  return r;
}

Bounds SpriteRenderer::GetBounds() const {
  Node* n = node();
  if (!n) return {};
  if (!_sprite) return {n->Position(), {}};
  return WorldBox(n->LocalToWorld(), LocalRect(), n->Position().z);
}

void SpriteRenderer::DrawWorld(WorldDrawList& out) {
  if (!_sprite || !node()) return;
  const Sprite& s = *_sprite;
  const Affine2D& m = node()->LocalToWorld();
  // Subtracting the floor wraps both ways: 1.25 becomes 0.25 and -0.25 becomes 0.75. An infinite
  // offset gives NaN here, which the next line turns into 0.
  float offset = _scrollOffset - std::floor(_scrollOffset);
  if (!std::isfinite(offset)) offset = 0;
  if (_drawMode == SpriteDrawMode::Simple && offset == 0) {
    out.AddSprite(s, m, _color, _flipX, _flipY);
    return;
  }
  Vec2 tile = s.SizeUnits();
  if (tile.x <= 0 || tile.y <= 0) return;
  // A scrolled Simple sprite takes the tile path too, as an area of exactly one tile, because its
  // uvs have to wrap.
  Vec2 area = _drawMode == SpriteDrawMode::Tiled ? _size : tile;
  if (area.x <= 0 || area.y <= 0) return;
  Rect r = SpriteLocalRect(s, area);
  // A tiny remainder (float noise) is not worth a sliver of a tile.
  constexpr float kEps = 1e-4f;
  // An area 2.5 tiles wide gives 3 columns, the last with w of half a tile and a u span of 0.5.
  int nx = std::max(1, int(std::ceil(area.x / tile.x - kEps)));
  int ny = std::max(1, int(std::ceil(area.y / tile.y - kEps)));
  constexpr int kMaxTiles = 4096;  // an authoring slip must not stall the frame
  if (nx * ny > kMaxTiles) return;
  for (int j = 0; j < ny; ++j) {
    float ty = r.y + float(j) * tile.y;
    float h = std::min(tile.y, r.y + area.y - ty);
    for (int i = 0; i < nx; ++i) {
      float tx = r.x + float(i) * tile.x;
      float w = std::min(tile.x, r.x + area.x - tx);
      // Each tile starts at the same u offset, so a full tile ends on the column where its right
      // neighbour begins and no seam shows.
      EmitTile(out, s, m, _color, _flipX, _flipY, tx, ty, w, h, offset, w / tile.x, h / tile.y);
    }
  }
}

// --- SpriteMask
// -----------------------------------------------------------------------------------

SpriteMask::SpriteMask() { _frontLayer = _backLayer = CurrentSortingLayers().DefaultIndex(); }

// The range fields are visited even while the range is off, which keeps the sequence the same for
// recording and replaying a clone.
void SpriteMask::Fields(FieldVisitor& f) {
  f("sprite", _sprite);
  f("isCustomRangeActive", _customRange);
  VisitSortingLayer(f, "frontSortingLayer", _frontLayer);
  f("frontSortingOrder", _frontOrder);
  VisitSortingLayer(f, "backSortingLayer", _backLayer);
  f("backSortingOrder", _backOrder);
}

void SpriteMask::SetCustomRange(int backLayer, int backOrder, int frontLayer, int frontOrder) {
  _customRange = true;
  _backLayer = backLayer;
  _backOrder = backOrder;
  _frontLayer = frontLayer;
  _frontOrder = frontOrder;
}

// Uses the sprite's own size, with no tiling or flip. On false, `out` is left untouched.
bool SpriteMask::MaskWorldBounds(Bounds& out) const {
  if (!_sprite || !node()) return false;
  out = WorldBox(node()->LocalToWorld(), SpriteLocalRect(*_sprite, _sprite->SizeUnits()),
                 node()->Position().z);
  return true;
}

bool SpriteMask::AffectsSorting(int layer, int order) const {
  if (!_customRange) return true;
  // The layer decides first and the order only breaks ties. With back (0, 5) and front (1, 2), the
  // values (0, 6) and (1, 2) are masked, while (0, 5) and (1, 3) are not.
  auto above = [](int l, int o, int refL, int refO) { return l != refL ? l > refL : o > refO; };
  return above(layer, order, _backLayer, _backOrder) &&
         !above(layer, order, _frontLayer, _frontOrder);
}

void SpriteMask::OnEnable() {
  if (Engine* e = Engine::Current()) {
    _registeredWith = &e->GetRenderer();
    _registeredWith->AddMask(this);
  }
}

void SpriteMask::OnDisable() {
  if (_registeredWith) _registeredWith->RemoveMask(this);
  _registeredWith = nullptr;
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::SpriteRenderer);
ENGINE_REGISTER_COMPONENT(engine::SpriteMask);
