#include "platform/core/render.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/engine.h"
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
  Submit();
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
  Emit(TextureFor(s), &s, corners, uvs, color);
}

void Renderer::AddQuad(const Sprite* sprite, const Vec2 corners[4], const Vec2 uvs[4],
                       Color color) {
  Emit(sprite ? TextureFor(*sprite) : kNoTexture, sprite, corners, uvs, color);
}

void Renderer::AddTextureQuad(TextureId texture, const Vec2 corners[4], const Vec2 uvs[4],
                              Color color) {
  Emit(texture, nullptr, corners, uvs, color);
}

void Renderer::Emit(TextureId tex, const Sprite* key, const Vec2 corners[4], const Vec2 uvs[4],
                    Color color) {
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
    merge = !last.clipped && last.ui == _uiPass;
    if (merge) {
      if (_backend) {
        merge = last.texture == tex;
      } else if (key && last.sprite) {
        merge = key == last.sprite || (!key->file.empty() && key->file == last.sprite->file);
      } else {
        merge = !key && !last.sprite && last.texture == tex;
      }
    }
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
  ++_stats.quads;
  if (_itemIndex >= 0) ++_items[size_t(_itemIndex)].quadCount;
}

void Renderer::Submit() {
  IRenderBackend* b = _backend;
  if (!b) return;
  Color clear{0, 0, 0, 1};
  if (Camera* c = _engine.MainCamera(); c && c->IsActiveAndEnabled()) clear = c->BackgroundColor();
  b->BeginFrame(clear);
  bool clipped = false;
  Rect lastClip;
  float h = _view.screen.y;
  for (const DrawBatch& batch : _batches) {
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
    b->DrawTriangles(batch.texture, _vertices.data() + batch.firstVertex, batch.vertexCount,
                     _indices.data() + batch.firstIndex, batch.indexCount);
  }
  if (clipped) b->SetClipRect(0, 0, 0, 0);
  b->EndFrame();
}

}  // namespace engine
