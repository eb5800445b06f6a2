#include "platform/core/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/ui.h"

namespace engine {

// --- Sorting layers
// -------------------------------------------------------------------------------

SortingLayers::SortingLayers() : _names{"Default"} { Rebuild(); }

void SortingLayers::Rebuild() {
  _cnames.clear();
  for (auto& n : _names) _cnames.push_back(n.c_str());
  _cnames.push_back(nullptr);
}

bool SortingLayers::Load(const nlohmann::json& j, std::string* error) {
  const nlohmann::json* list = &j;
  if (j.is_object()) {
    auto it = j.find("layers");
    if (it == j.end()) {
      if (error) *error = "missing \"layers\"";
      return false;
    }
    list = &*it;
  }
  if (!list->is_array() || list->empty()) {
    if (error) *error = "\"layers\" must be a non-empty list of names";
    return false;
  }
  std::vector<std::string> names;
  for (auto& e : *list) {
    if (!e.is_string() || e.get<std::string>().empty()) {
      if (error) *error = "every layer must be a non-empty name";
      return false;
    }
    auto n = e.get<std::string>();
    if (std::find(names.begin(), names.end(), n) != names.end()) {
      if (error) *error = "layer \"" + n + "\" is listed twice";
      return false;
    }
    names.push_back(std::move(n));
  }
  _names = std::move(names);
  Rebuild();
  return true;
}

const std::string& SortingLayers::Name(int index) const {
  static const std::string kEmpty;
  return index >= 0 && index < Count() ? _names[size_t(index)] : kEmpty;
}

int SortingLayers::IndexOf(std::string_view name) const {
  for (size_t i = 0; i < _names.size(); ++i)
    if (_names[i] == name) return int(i);
  return -1;
}

int SortingLayers::DefaultIndex() const { return std::max(0, IndexOf("Default")); }

const SortingLayers& CurrentSortingLayers() {
  static const SortingLayers kBuiltIn;
  Engine* e = Engine::Current();
  return e ? e->GetRenderer().Layers() : kBuiltIn;
}

Vec2 SpriteTexCoord(const Sprite& s, float su, float sv) {
  if (s.textureWidth > 0 && s.textureHeight > 0 && s.pixelRect.w > 0 && s.pixelRect.h > 0) {
    return {(s.pixelRect.x + su * s.pixelRect.w) / float(s.textureWidth),
            1.0f - (s.pixelRect.y + sv * s.pixelRect.h) / float(s.textureHeight)};
  }
  return {su, 1.0f - sv};
}

// --- Renderer
// -------------------------------------------------------------------------------------

namespace {

bool Intersects(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect Intersection(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool ContainsRect(const Rect& outer, const Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// Appends the parts of a that lie outside b (at most four disjoint rectangles).
void Subtract(const Rect& a, const Rect& b, std::vector<Rect>& out) {
  if (!Intersects(a, b)) {
    out.push_back(a);
    return;
  }
  Rect i = Intersection(a, b);
  float aTop = a.y + a.h, iTop = i.y + i.h, aRight = a.x + a.w, iRight = i.x + i.w;
  if (i.y > a.y) out.push_back({a.x, a.y, a.w, i.y - a.y});
  if (aTop > iTop) out.push_back({a.x, iTop, a.w, aTop - iTop});
  if (i.x > a.x) out.push_back({a.x, i.y, i.x - a.x, i.h});
  if (aRight > iRight) out.push_back({iRight, i.y, aRight - iRight, i.h});
}

// Removes from `region` (disjoint rectangles) everything inside b; `scratch` is reused.
void SubtractAll(std::vector<Rect>& region, const Rect& b, std::vector<Rect>& scratch) {
  scratch.clear();
  for (const Rect& r : region) Subtract(r, b, scratch);
  region.swap(scratch);
}

}  // namespace

Renderer::Renderer(Engine& engine) : _engine(engine) {
  LoadSortingLayers();
  _drawables.reserve(256);
  _order.reserve(256);
  _vertices.reserve(4096);
  _indices.reserve(6144);
  _batches.reserve(128);
  _items.reserve(256);
  _regionA.reserve(32);
  _regionB.reserve(32);
  _regionC.reserve(32);
}

Renderer::~Renderer() {
  // Free what we loaded, but only into the backend that made the textures and only if the
  // runner has not already taken it away.
  IRenderBackend* b = _engine.RenderBackend();
  if (b && b == _textureOwner)
    for (auto& [file, entry] : _textureByFile)
      if (entry.id != kNoTexture) b->FreeTexture(entry.id);
}

void Renderer::LoadSortingLayers() {
  const char* kPath = "Data/SortingLayers.json";
  for (const auto& root : _engine.Config().assetRoots) {
    std::string file = root + "/" + kPath;
    std::ifstream in(file);
    if (!in) continue;
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto j = ParseJson(ss.str(), &error);
    if (!j) error = "not valid JSON (" + error + ")";
    if (j && _layers.Load(*j, &error)) return;
    LogError(file + ": " + error);
    return;
  }
  LogError(std::string(kPath) + " not found in any asset root; only the \"Default\" layer exists");
}

void Renderer::AddDrawable(IWorldDrawable* d) {
  if (!d) return;
  if (std::find(_drawables.begin(), _drawables.end(), d) != _drawables.end()) return;
  _drawables.push_back(d);
}

void Renderer::RemoveDrawable(IWorldDrawable* d) {
  auto it = std::find(_drawables.begin(), _drawables.end(), d);
  if (it == _drawables.end()) return;
  if (_rendering) {
    // The world pass indexes this list: leave a hole and close it after the frame.
    *it = nullptr;
    _removedDuringRender = true;
  } else {
    _drawables.erase(it);
  }
}

int Renderer::DrawableCount() const {
  return int(std::count_if(_drawables.begin(), _drawables.end(), [](auto* d) { return d; }));
}

void Renderer::AddMask(ISpriteMaskShape* m) {
  if (m && std::find(_masks.begin(), _masks.end(), m) == _masks.end()) _masks.push_back(m);
}

void Renderer::RemoveMask(ISpriteMaskShape* m) { std::erase(_masks, m); }

void Renderer::AddCamera(Camera* c) {
  if (c && std::find(_cameras.begin(), _cameras.end(), c) == _cameras.end()) _cameras.push_back(c);
  RefreshMainCamera();
}

void Renderer::RemoveCamera(Camera* c) {
  std::erase(_cameras, c);
  RefreshMainCamera();
}

void Renderer::RefreshMainCamera() {
  Camera* cur = _engine.MainCamera();
  if (cur && cur->IsMain() && std::find(_cameras.begin(), _cameras.end(), cur) != _cameras.end())
    return;
  Camera* next = nullptr;
  for (Camera* c : _cameras)
    if (c->IsMain() && !c->IsDestroyed()) {
      next = c;
      break;
    }
  _engine.SetMainCamera(next);
}

CameraView Renderer::CurrentView() const {
  if (Camera* c = _engine.MainCamera(); c && c->IsActiveAndEnabled()) return c->View();
  CameraView v;
  v.screen = _engine.ScreenSize();
  return v;
}

TextureId Renderer::TextureFor(const Sprite& s) {
  IRenderBackend* b = _engine.RenderBackend();
  if (!b) return kNoTexture;
  if (s.texture != kNoTexture && s.textureEpoch == _textureEpoch) return s.texture;
  if (s.file.empty()) return kNoTexture;
  _textureOwner = b;
  auto it = _textureByFile.find(s.file);
  if (it == _textureByFile.end()) {
    int w = 0, h = 0;
    TextureId id = b->LoadTexture(s.file, &w, &h);
    _lastFrameValid = false;
    if (id == kNoTexture)
      LogError("cannot load texture '" + s.file + "' of sprite '" + s.path + "'");
    it = _textureByFile.emplace(s.file, TextureEntry{id, _textureEpoch}).first;
  }
  it->second.epoch = _textureEpoch;
  s.texture = it->second.id;
  s.textureEpoch = _textureEpoch;
  return s.texture;
}

void Renderer::ReleaseUndrawnTextures(double seconds) {
  // Unique across renderers, so a sprite drawn by two never takes one's epoch for the other's.
  static uint32_t lastEpoch = 0;
  _textureEpoch = ++lastEpoch;
  _sweepEnd = _engine.Time().time + std::max(seconds, 0.0);
  _sweepFramesDrawn = 0;
}

void Renderer::FinishTextureSweep() {
  _sweepEnd = -1;
  IRenderBackend* b = _engine.RenderBackend();
  if (!b || b != _textureOwner) return;  // the textures belong to a backend that is gone
  for (auto it = _textureByFile.begin(); it != _textureByFile.end();) {
    // A file that failed to load stays, so its error is not logged again every frame.
    if (it->second.epoch != _textureEpoch && it->second.id != kNoTexture) {
      b->FreeTexture(it->second.id);
      _lastFrameValid = false;
      it = _textureByFile.erase(it);
    } else {
      ++it;
    }
  }
}

void Renderer::Render() {
  // Between frames, so no batch of this frame holds a freed texture.
  if (_sweepEnd >= 0 && _sweepFramesDrawn > 0 && _engine.Time().time >= _sweepEnd)
    FinishTextureSweep();
  if (_sweepEnd >= 0) ++_sweepFramesDrawn;
  _backend = _engine.RenderBackend();
  _view = CurrentView();
  _vertices.clear();
  _indices.clear();
  _batches.clear();
  _items.clear();
  _quadOpaque.clear();
  _stats = {};
  _rendering = true;
  BuildWorld();
  BuildUI();
  _rendering = false;
  if (_removedDuringRender) {
    std::erase(_drawables, nullptr);
    _removedDuringRender = false;
  }
  _stats.batches = int(_batches.size());
  BuildDrawList();
  _frameDrawn = false;
  if (_backend) {
    double changed = 0;
    Rect damage;
    bool draw = !SameAsLastFrame(&changed, &damage);
    const double now = _engine.Time().time;
    const double screen = double(_view.screen.x) * double(_view.screen.y);
    if (draw && changed < 0.1 * screen && _engine.GetInput().TouchCount() == 0 &&
        _lastDrawnTime >= 0 && now >= _lastDrawnTime &&
        now - _lastDrawnTime < 1.0 / kSmallChangeFps)
      draw = false;  // a small change: it waits for the next slot, and builds up meanwhile
    if (draw) {
      Submit(damage);
      _frameDrawn = true;
      _lastDrawnTime = now;
    }
  }
  if (EventsWanted()) RecordStats();
  if (!_frameDrawn) return;
  _lastVertices = _drawVertices;
  _lastIndices = _drawIndices;
  _lastBatches = _drawBatches;
  _lastBackend = _backend;
  _lastGeneration = _backend->ContentGeneration();
  _lastFrameValid = _lastGeneration != 0;
}

void Renderer::BuildWorld() {
  // Mask rectangles in screen pixels (bottom-left), reused.
  _maskRects.clear();
  _order.clear();
  for (size_t i = 0; i < _drawables.size(); ++i) {
    IWorldDrawable* d = _drawables[i];
    if (!d) continue;
    _order.push_back({d->SortingLayer(), d->SortingOrder(), int(i)});
  }
  std::sort(_order.begin(), _order.end(), [](const Order& a, const Order& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
  _breakBatch = true;
  for (const Order& o : _order) {
    IWorldDrawable* d = _drawables[size_t(o.seq)];
    if (!d) continue;
    ++_stats.drawables;
    MaskInteraction mi = d->GetMaskInteraction();
    BeginItem(d, false, o.layer, o.order);
    int firstBatch = int(_batches.size());
    if (mi != MaskInteraction::None) _breakBatch = true;
    d->DrawWorld(*this);
    if (mi != MaskInteraction::None) ApplyMasks(mi, o.layer, o.order, firstBatch);
    EndItem();
  }
}

void Renderer::ApplyMasks(MaskInteraction mi, int layer, int order, int firstBatch) {
  if (_itemIndex < 0) return;
  DrawItem& item = _items[size_t(_itemIndex)];
  int firstVertex = item.firstVertex;
  if (int(_vertices.size()) <= firstVertex || int(_batches.size()) <= firstBatch) return;

  // The drawable's screen bounding box (vertices are top-left: flip y back).
  float sh = _view.screen.y;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (size_t i = size_t(firstVertex); i < _vertices.size(); ++i) {
    x0 = std::min(x0, _vertices[i].x);
    x1 = std::max(x1, _vertices[i].x);
    y0 = std::min(y0, sh - _vertices[i].y);
    y1 = std::max(y1, sh - _vertices[i].y);
  }
  Rect screen{0, 0, _view.screen.x, _view.screen.y};
  Rect area = Intersection({x0, y0, x1 - x0, y1 - y0}, screen);

  _maskRects.clear();
  for (ISpriteMaskShape* m : _masks) {
    Bounds b;
    if (!m->AffectsSorting(layer, order) || !m->MaskWorldBounds(b)) continue;
    Vec2 a = _view.WorldToScreen(b.Min().xy()), c = _view.WorldToScreen(b.Max().xy());
    Rect r{std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x), std::abs(c.y - a.y)};
    if (r.w > 0 && r.h > 0 && Intersects(r, area)) _maskRects.push_back(r);
  }

  _regionA.clear();
  if (mi == MaskInteraction::VisibleOutsideMask) {
    if (_maskRects.empty()) return;  // nothing in the way: drawn as usual
    _regionA.push_back(area);
    for (const Rect& m : _maskRects) SubtractAll(_regionA, m, _regionB);
  } else {
    for (const Rect& m : _maskRects)
      if (ContainsRect(m, area)) return;  // wholly inside one mask: drawn as usual
    // Union of the masks over the area, as disjoint pieces: each mask minus the earlier ones.
    for (size_t i = 0; i < _maskRects.size(); ++i) {
      _regionC.clear();
      _regionC.push_back(Intersection(_maskRects[i], area));
      for (size_t k = 0; k < i; ++k) SubtractAll(_regionC, _maskRects[k], _regionB);
      for (const Rect& p : _regionC) _regionA.push_back(p);
    }
  }
  std::erase_if(_regionA, [](const Rect& r) { return r.w < 0.5f || r.h < 0.5f; });

  int lastBatch = int(_batches.size());
  int quads = 0;
  for (int b = firstBatch; b < lastBatch; ++b) quads += _batches[size_t(b)].indexCount / 6;
  if (_regionA.empty()) {
    // Hidden: take its geometry back out.
    _vertices.resize(size_t(firstVertex));
    _indices.resize(size_t(_batches[size_t(firstBatch)].firstIndex));
    _batches.resize(size_t(firstBatch));
    _stats.quads -= quads;
    _quadOpaque.resize(_vertices.size() / 4);
    ++_stats.maskedOut;
    _breakBatch = true;
    return;
  }
  for (int b = firstBatch; b < lastBatch; ++b) {
    _batches[size_t(b)].clipped = true;
    _batches[size_t(b)].clip = _regionA[0];
  }
  for (size_t p = 1; p < _regionA.size(); ++p) {
    for (int b = firstBatch; b < lastBatch; ++b) {
      DrawBatch copy = _batches[size_t(b)];
      copy.clip = _regionA[p];
      int srcV = copy.firstVertex, srcI = copy.firstIndex;
      copy.firstVertex = int(_vertices.size());
      copy.firstIndex = int(_indices.size());
      for (int v = 0; v < copy.vertexCount; ++v) {
        Vertex vx = _vertices[size_t(srcV + v)];
        _vertices.push_back(vx);
      }
      for (int i = 0; i < copy.indexCount; ++i) {
        int ix = _indices[size_t(srcI + i)];
        _indices.push_back(ix);
      }
      _batches.push_back(copy);
    }
    _stats.quads += quads;
  }
  _quadOpaque.resize(_vertices.size() / 4, 0);
  _breakBatch = true;
}

void Renderer::BuildUI() {
  _uiPass = true;
  _breakBatch = true;
  _engine.UI().Draw(*this);
  _uiPass = false;
}

void Renderer::BeginItem(const void* source, bool ui, int layer, int order) {
  DrawItem it;
  it.source = source;
  it.ui = ui;
  it.sortingLayer = layer;
  it.sortingOrder = order;
  it.firstVertex = int(_vertices.size());
  _items.push_back(it);
  _itemIndex = int(_items.size()) - 1;
}

void Renderer::EndItem() {
  if (_itemIndex < 0) return;
  DrawItem& it = _items[size_t(_itemIndex)];
  it.vertexCount = int(_vertices.size()) - it.firstVertex;
  if (it.quadCount == 0)
    _items.pop_back();
  else
    ++_stats.items;
  _itemIndex = -1;
}

void Renderer::AddSprite(const Sprite& s, const Affine2D& m, Color color, bool flipX, bool flipY) {
  Vec2 size = s.SizeUnits();
  float x0 = -s.pivot.x * size.x, x1 = x0 + size.x;
  float y0 = -s.pivot.y * size.y, y1 = y0 + size.y;
  // A flip mirrors about the pivot (the local origin).
  if (flipX) std::swap(x0, x1), x0 = -x0, x1 = -x1;
  if (flipY) std::swap(y0, y1), y0 = -y0, y1 = -y1;
  Vec2 corners[4] = {m.Apply({x0, y0}), m.Apply({x1, y0}), m.Apply({x1, y1}), m.Apply({x0, y1})};
  float u0 = flipX ? 1.0f : 0.0f, v0 = flipY ? 1.0f : 0.0f;
  Vec2 uvs[4] = {SpriteTexCoord(s, u0, v0), SpriteTexCoord(s, 1 - u0, v0),
                 SpriteTexCoord(s, 1 - u0, 1 - v0), SpriteTexCoord(s, u0, 1 - v0)};
  EmitSpriteQuad(s, corners, uvs, color);
}

void Renderer::AddQuad(const Sprite* sprite, const Vec2 corners[4], const Vec2 uvs[4],
                       Color color) {
  if (!sprite) {
    Emit(kNoTexture, nullptr, corners, uvs, color);
    return;
  }
  Vec2 c[4] = {corners[0], corners[1], corners[2], corners[3]};
  Vec2 t[4] = {uvs[0], uvs[1], uvs[2], uvs[3]};
  EmitSpriteQuad(*sprite, c, t, color);
}

namespace {

// Exact at both ends and along an edge that stays put, so a cut piece still meets its neighbour
// on the same pixel row or column.
Vec2 LerpExact(Vec2 a, Vec2 b, float t) {
  if (t == 0) return a;
  if (t == 1) return b;
  return Vec2{a.x == b.x ? a.x : a.x + (b.x - a.x) * t, a.y == b.y ? a.y : a.y + (b.y - a.y) * t};
}

// The part [r0, r1] of the way from a to b that lies in [lo, hi]; false when none does.
bool Range(float a, float b, float lo, float hi, float& r0, float& r1) {
  if (b == a) {
    r0 = 0, r1 = 1;
    return a >= lo && a <= hi;
  }
  float p = (lo - a) / (b - a), q = (hi - a) / (b - a);
  r0 = std::max(0.0f, std::min(p, q));
  r1 = std::min(1.0f, std::max(p, q));
  return r1 > r0;
}

}  // namespace

void Renderer::EmitSpriteQuad(const Sprite& s, Vec2 corners[4], Vec2 uvs[4], Color color) {
  const Rect& trim = s.trimRect;
  const TextureId tex = TextureFor(s);
  bool opaque = (s.opaque || (_backend && tex != kNoTexture && _backend->TextureOpaque(tex))) &&
                color.a >= 1.0f;
  // Every caller maps u along corners 0->1 and v along 0->3 (an axis-aligned piece of the
  // sprite), so a cut is a range of each and the new corners lie on the same parallelogram.
  const float eps = 1e-6f;
  const bool layout = std::abs(uvs[0].x - uvs[3].x) < eps && std::abs(uvs[1].x - uvs[2].x) < eps &&
                      std::abs(uvs[0].y - uvs[1].y) < eps && std::abs(uvs[3].y - uvs[2].y) < eps;
  const bool sized = s.textureWidth > 0 && s.textureHeight > 0;
  if (trim.w > 0 && trim.h > 0 && sized) {
    // Only the trimmed texels exist in the atlas: cut the quad to them.
    if (layout) {
      const float tu0 = trim.x / float(s.textureWidth),
                  tu1 = (trim.x + trim.w) / float(s.textureWidth);
      const float tv0 = 1.0f - (trim.y + trim.h) / float(s.textureHeight);
      const float tv1 = 1.0f - trim.y / float(s.textureHeight);
      float s0, s1, t0, t1;
      const float ua = uvs[0].x, ub = uvs[1].x, va = uvs[0].y, vb = uvs[3].y;
      if (!Range(ua, ub, tu0, tu1, s0, s1) || !Range(va, vb, tv0, tv1, t0, t1)) {
        ++_stats.culledQuads;  // wholly in the cut-off transparent border
        return;
      }
      if (s0 > 0 || s1 < 1 || t0 > 0 || t1 < 1) {
        const Vec2 c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
        auto at = [&](float u, float v) {
          return LerpExact(LerpExact(c0, c1, u), LerpExact(c3, c2, u), v);
        };
        corners[0] = at(s0, t0), corners[1] = at(s1, t0);
        corners[2] = at(s1, t1), corners[3] = at(s0, t1);
        const float u0 = ua + s0 * (ub - ua), u1 = ua + s1 * (ub - ua);
        const float v0 = va + t0 * (vb - va), v1 = va + t1 * (vb - va);
        uvs[0] = {u0, v0}, uvs[1] = {u1, v0}, uvs[2] = {u1, v1}, uvs[3] = {u0, v1};
      }
    } else {
      opaque = false;
    }
  }
  const Rect& band = s.opaqueRows;
  if (!opaque && layout && sized && band.h > 0 && color.a >= 1.0f) {
    // A strip with an opaque body under a ragged edge: a big body is a quad of its own, which
    // hides what is behind it (see BuildDrawList).
    const float vb0 = 1.0f - (band.y + band.h) / float(s.textureHeight);
    const float vb1 = 1.0f - band.y / float(s.textureHeight);
    const float va = uvs[0].y, vb = uvs[3].y, ua = uvs[0].x, ub = uvs[1].x;
    float r0, r1;
    if (Range(va, vb, vb0, vb1, r0, r1)) {
      float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
      for (int i = 0; i < 4; ++i) {
        const Vec2 p = _view.WorldToScreen(corners[i]);
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      }
      // Measured as if the whole strip were drawn: a sliver of a tiled ground (where its
      // texture wraps) is cut like the rest of the row, or the row would not reach across.
      const double across =
          std::abs(ub - ua) * double(s.textureWidth) / double(trim.w > 0 ? trim.w : s.pixelRect.w);
      const double body =
          double(x1 - x0) * double(y1 - y0) * double(r1 - r0) / std::max(across, 1e-3);
      if (body >= kOpaqueBodyShare * double(_view.screen.x) * double(_view.screen.y)) {
        const Vec2 c0 = corners[0], c1 = corners[1], c2 = corners[2], c3 = corners[3];
        auto piece = [&](float a, float b, bool solid) {
          if (b <= a) return;
          const Vec2 pc[4] = {LerpExact(c0, c3, a), LerpExact(c1, c2, a), LerpExact(c1, c2, b),
                              LerpExact(c0, c3, b)};
          const float v0 = va + a * (vb - va), v1 = va + b * (vb - va);
          const Vec2 pu[4] = {{ua, v0}, {ub, v0}, {ub, v1}, {ua, v1}};
          Emit(tex, &s, pc, pu, color, solid);
        };
        piece(0, r0, false);
        piece(r0, r1, true);
        piece(r1, 1, false);
        return;
      }
    }
  }
  Emit(tex, &s, corners, uvs, color, opaque);
}

void Renderer::AddTextureQuad(TextureId texture, const Vec2 corners[4], const Vec2 uvs[4],
                              Color color) {
  Emit(texture, nullptr, corners, uvs, color);
}

bool Renderer::SameTexture(const DrawBatch& last, TextureId tex, const Sprite* key) const {
  if (_backend) return last.texture == tex;
  // Without a backend there are no ids: quads of one image file go together.
  if (key && last.sprite)
    return key == last.sprite || (!key->file.empty() && key->file == last.sprite->file);
  return !key && !last.sprite && last.texture == tex;
}

void Renderer::Emit(TextureId tex, const Sprite* key, const Vec2 corners[4], const Vec2 uvs[4],
                    Color color, bool opaque) {
  Vec2 s[4];
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 4; ++i) {
    s[i] = _view.WorldToScreen(corners[i]);
    x0 = std::min(x0, s[i].x), x1 = std::max(x1, s[i].x);
    y0 = std::min(y0, s[i].y), y1 = std::max(y1, s[i].y);
  }
  if (x1 < 0 || y1 < 0 || x0 > _view.screen.x || y0 > _view.screen.y) {
    ++_stats.culledQuads;
    return;
  }
  bool merge = !_breakBatch && !_batches.empty();
  if (merge) {
    const DrawBatch& last = _batches.back();
    merge = !last.clipped && last.ui == _uiPass && SameTexture(last, tex, key);
  }
  if (!merge) {
    DrawBatch b;
    b.texture = tex;
    b.sprite = key;
    b.firstVertex = int(_vertices.size());
    b.firstIndex = int(_indices.size());
    b.ui = _uiPass;
    _batches.push_back(b);
    _breakBatch = false;
  }
  DrawBatch& b = _batches.back();
  int base = b.vertexCount;
  float h = _view.screen.y;
  for (int i = 0; i < 4; ++i) _vertices.push_back({s[i].x, h - s[i].y, uvs[i].x, uvs[i].y, color});
  for (int i : {0, 1, 2, 0, 2, 3}) _indices.push_back(base + i);
  b.vertexCount += 4;
  b.indexCount += 6;
  _quadOpaque.push_back(opaque ? 1 : 0);
  ++_stats.quads;
  if (_itemIndex >= 0) ++_items[size_t(_itemIndex)].quadCount;
}

namespace {

bool BoxesOverlap(float ax0, float ay0, float ax1, float ay1, float bx0, float by0, float bx1,
                  float by1) {
  return ax0 < bx1 && bx0 < ax1 && ay0 < by1 && by0 < ay1;
}

// Whether four vertices are an axis-aligned rectangle (its box is then exactly what it covers).
bool IsAxisAligned(const Vertex* v) {
  return (v[0].x == v[3].x && v[1].x == v[2].x && v[0].y == v[1].y && v[3].y == v[2].y) ||
         (v[0].y == v[3].y && v[1].y == v[2].y && v[0].x == v[1].x && v[3].x == v[2].x);
}

// The area of a quad inside a rectangle: exact for axis-aligned quads, the quad's area scaled
// by how much of its box is inside for the rest.
double CoveredArea(const Vertex* v, float cx0, float cy0, float cx1, float cy1, float bx0,
                   float by0, float bx1, float by1) {
  float ix0 = std::max(bx0, cx0), iy0 = std::max(by0, cy0);
  float ix1 = std::min(bx1, cx1), iy1 = std::min(by1, cy1);
  if (ix1 <= ix0 || iy1 <= iy0) return 0;
  double inside = double(ix1 - ix0) * double(iy1 - iy0);
  if (IsAxisAligned(v)) return inside;
  double box = double(bx1 - bx0) * double(by1 - by0);
  double twice = 0;
  for (int i = 0; i < 4; ++i) {
    const Vertex &a = v[i], &b = v[(i + 1) % 4];
    twice += double(a.x) * b.y - double(b.x) * a.y;
  }
  return box > 0 ? std::abs(twice) * 0.5 * inside / box : 0;
}

// Moves the edges of an axis-aligned quad in to [lo, hi] along y (or x), each moved corner's
// texture coordinate and colour following the edge it slides along.
void CutQuad(Vertex* v, bool alongY, float lo, float hi) {
  Vertex orig[4] = {v[0], v[1], v[2], v[3]};
  for (int i = 0; i < 4; ++i) {
    const float p = alongY ? orig[i].y : orig[i].x;
    const float np = std::clamp(p, lo, hi);
    if (np == p) continue;
    for (int j = 0; j < 4; ++j) {
      const Vertex& b = orig[j];
      const float pb = alongY ? b.y : b.x;
      if (j == i || (alongY ? b.x != orig[i].x : b.y != orig[i].y) || pb == p) continue;
      const float t = (np - p) / (pb - p);
      Vertex& o = v[i];
      (alongY ? o.y : o.x) = np;
      o.u = orig[i].u + t * (b.u - orig[i].u);
      o.v = orig[i].v + t * (b.v - orig[i].v);
      o.color.r = orig[i].color.r + t * (b.color.r - orig[i].color.r);
      o.color.g = orig[i].color.g + t * (b.color.g - orig[i].color.g);
      o.color.b = orig[i].color.b + t * (b.color.b - orig[i].color.b);
      o.color.a = orig[i].color.a + t * (b.color.a - orig[i].color.a);
      break;
    }
  }
}

}  // namespace

void Renderer::BuildDrawList() {
  _drawVertices.clear();
  _drawIndices.clear();
  _drawBatches.clear();
  _groups.clear();
  const size_t quads = _vertices.size() / 4;
  _quadBox.resize(quads);
  _quadNext.assign(quads, -1);
  _quadDropped.assign(quads, 0);
  _quadBatch.resize(quads);
  _quadOpaque.resize(quads, 0);
  _quadCovers.assign(quads, 0);
  for (size_t b = 0; b < _batches.size(); ++b) {
    const DrawBatch& batch = _batches[b];
    // Every batch is made of whole quads (4 vertices, 6 indices); mask copies too.
    for (int q = 0; q < batch.vertexCount / 4; ++q) {
      size_t k = size_t(batch.firstVertex / 4 + q);
      if (k >= quads) break;
      _quadBatch[k] = int(b);
      const Vertex* v = &_vertices[k * 4];
      QuadBox box{v[0].x, v[0].y, v[0].x, v[0].y};
      for (int i = 1; i < 4; ++i) {
        box.x0 = std::min(box.x0, v[i].x), box.x1 = std::max(box.x1, v[i].x);
        box.y0 = std::min(box.y0, v[i].y), box.y1 = std::max(box.y1, v[i].y);
      }
      _quadBox[k] = box;
      _quadCovers[k] = _quadOpaque[k] && !batch.clipped && IsAxisAligned(v);
    }
  }

  // A quad wholly inside an opaque rectangle drawn after it never shows. One that such a
  // rectangle covers from side to side over one of its ends is cut back to what shows (the sky
  // above the ground's body); the cut lies on the rectangle's edge, so no pixel changes. A row
  // of opaque tiles drawn one after another counts as one rectangle.
  // Only what lies on screen counts: a sky reaching past the edges is still hidden side to side.
  const float sw = _view.screen.x, sh = _view.screen.y;
  auto hide = [&](QuadBox c, size_t first) {
    if (c.x0 <= 0) c.x0 = -1e30f;
    if (c.y0 <= 0) c.y0 = -1e30f;
    if (c.x1 >= sw) c.x1 = 1e30f;
    if (c.y1 >= sh) c.y1 = 1e30f;
    for (size_t k = 0; k < first; ++k) {
      if (_quadDropped[k]) continue;
      QuadBox& q = _quadBox[k];
      if (!BoxesOverlap(q.x0, q.y0, q.x1, q.y1, c.x0, c.y0, c.x1, c.y1)) continue;
      if (q.x0 >= c.x0 && q.x1 <= c.x1 && q.y0 >= c.y0 && q.y1 <= c.y1) {
        _quadDropped[k] = 1;
        ++_stats.coveredQuads;
        continue;
      }
      Vertex* v = &_vertices[k * 4];
      if (_batches[size_t(_quadBatch[k])].clipped || !IsAxisAligned(v)) continue;
      const bool acrossX = c.x0 <= q.x0 && c.x1 >= q.x1;
      const bool acrossY = c.y0 <= q.y0 && c.y1 >= q.y1;
      if (acrossX && c.y0 <= q.y0) {
        CutQuad(v, true, c.y1, q.y1), q.y0 = c.y1;
      } else if (acrossX && c.y1 >= q.y1) {
        CutQuad(v, true, q.y0, c.y0), q.y1 = c.y0;
      } else if (acrossY && c.x0 <= q.x0) {
        CutQuad(v, false, c.x1, q.x1), q.x0 = c.x1;
      } else if (acrossY && c.x1 >= q.x1) {
        CutQuad(v, false, q.x0, c.x0), q.x1 = c.x0;
      } else {
        continue;
      }
      ++_stats.cutQuads;
    }
  };
  QuadBox row{};
  size_t rowFirst = 0;
  bool inRow = false;
  for (size_t o = 0; o < quads; ++o) {
    if (!_quadCovers[o]) continue;
    const QuadBox& c = _quadBox[o];
    // Next in the row: the same rows of pixels (to a hundredth), touching or overlapping.
    if (inRow && std::abs(c.y0 - row.y0) < 0.01f && std::abs(c.y1 - row.y1) < 0.01f &&
        c.x0 <= row.x1 && c.x1 >= row.x0) {
      row.x0 = std::min(row.x0, c.x0), row.x1 = std::max(row.x1, c.x1);
      row.y0 = std::max(row.y0, c.y0), row.y1 = std::min(row.y1, c.y1);
      continue;
    }
    if (inRow) hide(row, rowFirst);
    row = c, rowFirst = o, inRow = true;
  }
  if (inRow) hide(row, rowFirst);

  // Each quad joins the earliest group of its texture that it can reach: one that nothing drawn
  // since overlaps. The earliest, not the nearest: a balloon's body joining the last balloon's
  // cover would keep its letter from joining the last letter (body A, letter A, cover A, body B,
  // letter B, cover B is three calls, not five). A quad no group takes starts one just after the
  // last group it must be drawn over, not at the end, so what comes later can still pass it.
  constexpr int kMaxLookBack = 48;  // groups searched back: bounds the cost of a busy frame
  for (size_t k = 0; k < quads; ++k) {
    if (_quadDropped[k]) continue;
    const DrawBatch& batch = _batches[size_t(_quadBatch[k])];
    const QuadBox& box = _quadBox[k];
    const bool opaque = _quadOpaque[k] != 0;
    const int last = int(_groups.size()) - 1, stop = std::max(0, last - kMaxLookBack + 1);
    int target = -1, insertAt = last + 1;
    for (int g = last; g >= stop; --g) {
      const Group& grp = _groups[size_t(g)];
      if (grp.batch.ui != batch.ui) break;  // the UI stays over the world
      const bool sameClip =
          grp.batch.clipped == batch.clipped &&
          (!batch.clipped ||
           (grp.batch.clip.x == batch.clip.x && grp.batch.clip.y == batch.clip.y &&
            grp.batch.clip.w == batch.clip.w && grp.batch.clip.h == batch.clip.h));
      if (sameClip && SameTexture(grp.batch, batch.texture, batch.sprite)) target = g;
      if (BoxesOverlap(grp.box.x0, grp.box.y0, grp.box.x1, grp.box.y1, box.x0, box.y0, box.x1,
                       box.y1)) {
        bool blocked = false;
        for (int m = grp.head; m >= 0 && !blocked; m = _quadNext[size_t(m)]) {
          const QuadBox& o = _quadBox[size_t(m)];
          blocked = BoxesOverlap(o.x0, o.y0, o.x1, o.y1, box.x0, box.y0, box.x1, box.y1);
        }
        if (blocked) break;
      }
      insertAt = g;
    }
    if (target < 0) {
      Group grp;
      grp.batch = batch;
      grp.batch.opaque = opaque;
      grp.batch.vertexCount = grp.batch.indexCount = 0;
      grp.box = box;
      _groups.insert(_groups.begin() + insertAt, grp);
      target = insertAt;
    }
    Group& grp = _groups[size_t(target)];
    grp.batch.opaque = grp.batch.opaque && opaque;  // one see-through quad: the call blends
    if (grp.tail >= 0)
      _quadNext[size_t(grp.tail)] = int(k);
    else
      grp.head = int(k);
    grp.tail = int(k);
    ++grp.quads;
    grp.box.x0 = std::min(grp.box.x0, box.x0), grp.box.x1 = std::max(grp.box.x1, box.x1);
    grp.box.y0 = std::min(grp.box.y0, box.y0), grp.box.y1 = std::max(grp.box.y1, box.y1);
  }

  for (const Group& grp : _groups) {
    DrawBatch out = grp.batch;
    out.firstVertex = int(_drawVertices.size());
    out.firstIndex = int(_drawIndices.size());
    float cx0 = 0, cy0 = 0, cx1 = sw, cy1 = sh;
    if (out.clipped) {  // the clip is bottom-left; boxes are top-left
      cx0 = std::max(cx0, out.clip.x), cx1 = std::min(cx1, out.clip.x + out.clip.w);
      cy0 = std::max(cy0, sh - (out.clip.y + out.clip.h)), cy1 = std::min(cy1, sh - out.clip.y);
    }
    int base = 0;
    for (int m = grp.head; m >= 0; m = _quadNext[size_t(m)]) {
      const Vertex* v = &_vertices[size_t(m) * 4];
      for (int i = 0; i < 4; ++i) _drawVertices.push_back(v[i]);
      for (int i : {0, 1, 2, 0, 2, 3}) _drawIndices.push_back(base + i);
      base += 4;
      const QuadBox& b = _quadBox[size_t(m)];
      const double area = CoveredArea(v, cx0, cy0, cx1, cy1, b.x0, b.y0, b.x1, b.y1);
      _stats.coveredPixels += area;
      if (out.opaque) _stats.opaquePixels += area;
    }
    out.vertexCount = base;
    out.indexCount = base / 4 * 6;
    _drawBatches.push_back(out);
  }
  _stats.drawCalls = int(_drawBatches.size());
}

void Renderer::RecordStats() {
  // The frames drawn only: a frame not drawn costs nothing. The figures are what was submitted.
  if (_frameDrawn || !_backend) {
    _statDrawCalls.push_back(_stats.drawCalls);
    const double area = double(_view.screen.x) * double(_view.screen.y);
    _statOverdraw.push_back(area > 0 ? float(_stats.coveredPixels / area) : 0.0f);
    _statUnblended.push_back(area > 0 ? float(_stats.opaquePixels / area) : 0.0f);
  }
  if (++_statFrames < kStatFrames) return;
  EmitEvent("render", {{"frames", _statFrames},
                       {"draw_calls", _statDrawCalls},
                       {"overdraw", _statOverdraw},
                       {"unblended", _statUnblended},
                       {"textures", LoadedTextureCount()}});
  _statFrames = 0;
  _statDrawCalls.clear();
  _statOverdraw.clear();
  _statUnblended.clear();
}

bool Renderer::SameAsLastFrame(double* changedArea, Rect* damage) const {
  const double full = double(_view.screen.x) * double(_view.screen.y);
  *changedArea = full;
  *damage = Rect{};
  if (!_lastFrameValid || _backend != _lastBackend) return false;
  if (_backend->ContentGeneration() != _lastGeneration) return false;
  if (_lastBatches.size() != _drawBatches.size() || _lastVertices.size() != _drawVertices.size() ||
      _lastIndices.size() != _drawIndices.size())
    return false;
  Color clear{0, 0, 0, 1};
  if (Camera* c = _engine.MainCamera(); c && c->IsActiveAndEnabled()) clear = c->BackgroundColor();
  if (!(clear == _lastClear)) return false;
  for (size_t i = 0; i < _drawBatches.size(); ++i) {
    const DrawBatch &a = _drawBatches[i], &b = _lastBatches[i];
    if (a.texture != b.texture || a.clipped != b.clipped || a.opaque != b.opaque ||
        a.vertexCount != b.vertexCount || a.indexCount != b.indexCount)
      return false;
    if (a.clipped && (a.clip.x != b.clip.x || a.clip.y != b.clip.y || a.clip.w != b.clip.w ||
                      a.clip.h != b.clip.h))
      return false;
  }
  if (_drawIndices != _lastIndices) return false;
  // What moved less than a fifth of a pixel since the frame on screen (a cloud drifting a few
  // pixels a second) waits until it has moved more: slow things are drawn at a lower rate.
  constexpr float kPixels = 0.2f, kTexels = 1e-4f, kColor = 0.5f / 255;
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  float dx0 = 1e30f, dy0 = 1e30f, dx1 = -1e30f, dy1 = -1e30f;
  bool same = true;
  for (size_t q = 0; q + 4 <= _drawVertices.size(); q += 4) {
    if (std::memcmp(&_drawVertices[q], &_lastVertices[q], 4 * sizeof(Vertex)) != 0)
      for (size_t i = q; i < q + 4; ++i)
        for (const Vertex* v : {&_drawVertices[i], &_lastVertices[i]}) {
          dx0 = std::min(dx0, v->x), dx1 = std::max(dx1, v->x);
          dy0 = std::min(dy0, v->y), dy1 = std::max(dy1, v->y);
        }
    bool quadSame = true;
    for (size_t i = q; i < q + 4 && quadSame; ++i) {
      const Vertex &a = _drawVertices[i], &b = _lastVertices[i];
      quadSame =
          !(std::abs(a.x - b.x) > kPixels || std::abs(a.y - b.y) > kPixels ||
            std::abs(a.u - b.u) > kTexels || std::abs(a.v - b.v) > kTexels ||
            std::abs(a.color.r - b.color.r) > kColor || std::abs(a.color.g - b.color.g) > kColor ||
            std::abs(a.color.b - b.color.b) > kColor || std::abs(a.color.a - b.color.a) > kColor);
    }
    if (quadSame) continue;
    same = false;
    for (size_t i = q; i < q + 4; ++i)
      for (const Vertex* v : {&_drawVertices[i], &_lastVertices[i]}) {
        x0 = std::min(x0, v->x), x1 = std::max(x1, v->x);
        y0 = std::min(y0, v->y), y1 = std::max(y1, v->y);
      }
  }
  if (same) return true;
  // Two pixels more on each side: filtering reads a texel past a quad's edge, and edges round.
  dx0 = std::max(std::floor(dx0) - 2, 0.0f), dy0 = std::max(std::floor(dy0) - 2, 0.0f);
  dx1 = std::min(std::ceil(dx1) + 2, _view.screen.x),
  dy1 = std::min(std::ceil(dy1) + 2, _view.screen.y);
  if (dx1 > dx0 && dy1 > dy0) *damage = Rect{dx0, dy0, dx1 - dx0, dy1 - dy0};
  x0 = std::max(x0, 0.0f), y0 = std::max(y0, 0.0f);
  x1 = std::min(x1, _view.screen.x), y1 = std::min(y1, _view.screen.y);
  *changedArea = x1 > x0 && y1 > y0 ? double(x1 - x0) * double(y1 - y0) : 0;
  return false;
}

void Renderer::Submit(const Rect& damage) {
  IRenderBackend* b = _backend;
  if (!b) return;
  Color clear{0, 0, 0, 1};
  if (Camera* c = _engine.MainCamera(); c && c->IsActiveAndEnabled()) clear = c->BackgroundColor();
  _lastClear = clear;
  // A change in a small part of the screen (an idle menu's one moving thing) is drawn there
  // alone where the backend keeps the rest; past half the screen a whole frame costs no more.
  if (damage.w > 0 &&
      double(damage.w) * double(damage.h) < 0.5 * double(_view.screen.x) * double(_view.screen.y))
    b->RedrawOnly(int(damage.x), int(damage.y), int(damage.w), int(damage.h));
  b->BeginFrame(clear);
  bool clipped = false, opaque = false;
  Rect lastClip;
  float h = _view.screen.y;
  for (const DrawBatch& batch : _drawBatches) {
    if (batch.opaque != opaque) b->SetOpaque(opaque = batch.opaque);
    if (batch.clipped) {
      // Round each edge on its own so neighbouring pieces neither overlap nor leave a gap.
      long left = std::lround(batch.clip.x), right = std::lround(batch.clip.x + batch.clip.w);
      long bottom = std::lround(batch.clip.y), top = std::lround(batch.clip.y + batch.clip.h);
      if (right <= left || top <= bottom) continue;
      if (!clipped || lastClip.x != batch.clip.x || lastClip.y != batch.clip.y ||
          lastClip.w != batch.clip.w || lastClip.h != batch.clip.h) {
        b->SetClipRect(int(left), int(std::lround(h) - top), int(right - left), int(top - bottom));
        clipped = true;
        lastClip = batch.clip;
      }
    } else if (clipped) {
      b->SetClipRect(0, 0, 0, 0);
      clipped = false;
    }
    b->DrawTriangles(batch.texture, _drawVertices.data() + batch.firstVertex, batch.vertexCount,
                     _drawIndices.data() + batch.firstIndex, batch.indexCount);
  }
  if (clipped) b->SetClipRect(0, 0, 0, 0);
  if (opaque) b->SetOpaque(false);
  b->EndFrame();
}

}  // namespace engine
