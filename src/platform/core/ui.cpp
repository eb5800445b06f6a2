/*
 * Places, paints and sends touches to a tree of UI nodes grouped under canvases. Canvases and
 * rects attach to the current engine's layer while enabled. Layout sorts the canvases, pins each
 * to the camera view and walks its nodes, leaving a flat list of rects in paint order. Draw runs
 * through that list forwards and Raycast backwards, so what is painted last is hit first. Touch
 * processing lays out again before hit testing, then turns each finger's movement into hover,
 * press, click and drag events. The layer's lists hold raw pointers, so disabling a canvas or rect
 * has to take it out of them.
 */
#include "platform/core/ui.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render.h"

namespace engine {

namespace {

UILayer* CurrentLayer() {
  Engine* e = Engine::Current();
  return e ? &e->UI() : nullptr;
}

Vec2 ScreenSizeNow() {
  Engine* e = Engine::Current();
  return e ? e->ScreenSize() : Vec2{2048, 1536};
}

CameraView ViewNow() {
  Engine* e = Engine::Current();
  if (e) return e->GetRenderer().CurrentView();
  return {};
}

// Carries the point from screen to world to the node's own space, so rotated and scaled nodes are
// tested against their true shape.
bool PointInRect(const Node* n, const Rect& rect, const CameraView& view, Vec2 screen) {
  const Affine2D& m = n->LocalToWorld();
  if (std::abs(m.Determinant()) < 1e-12f) return false;  // scaled to nothing: hits nothing
  Vec2 local = m.Inverse().Apply(view.ScreenToWorld(screen));
  // A negative sizeDelta can shrink a rect below zero; such a rect is never hit.
  return rect.w > 0 && rect.h > 0 && rect.Contains(local);
}

// Font resource path -> file under an asset root; empty when the path is unsafe or missing.
std::string ResolveFont(const std::string& path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos ||
      path.find('\0') != std::string::npos)
    return {};
  // Compares whole segments between slashes, so "a/../b" is refused while "a..b" passes. The last
  // segment ends at path.size(), which pushes start past the end and stops the loop.
  for (size_t start = 0; start <= path.size();) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return {};
    start = end + 1;
  }
  Engine* e = Engine::Current();
  if (!e) return {};
  std::error_code ec;
  // Roots are tried in configured order, and both extensions are tried in one root before the
  // next, so an .otf in an earlier root wins over a .ttf in a later one.
  for (const auto& root : e->Config().assetRoots)
    for (const char* ext : {".ttf", ".otf"}) {
      std::string file = root + "/" + path + ext;
      if (std::filesystem::is_regular_file(file, ec)) return file;
    }
  return {};
}

// Corners run bottom-left, bottom-right, top-right, top-left with y up. The uv arrays passed to
// the renderer must keep this order.
void LocalQuad(const Node* n, const Rect& r, Vec2 out[4]) {
  const Affine2D& m = n->LocalToWorld();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x + r.w, r.y});
  out[2] = m.Apply({r.x + r.w, r.y + r.h});
  out[3] = m.Apply({r.x, r.y + r.h});
}

}  // namespace

// --- UICanvas
// -------------------------------------------------------------------------------------

void UICanvas::Fields(FieldVisitor& f) {
  f("referenceResolution", _reference);
  f("sortingOrder", _sortingOrder);
}

// Screen pixels per canvas unit, taken from height alone: a 1536 pixel high screen with a 768
// reference gives 2.
float UICanvas::ScaleFactor() const {
  float refH = _reference.y > 0 ? _reference.y : kUIReferenceHeight;
  return ScreenSizeNow().y / refH;
}

// The height is always the reference height and the width follows the screen's aspect: 2048x1536
// with a 768 reference gives 1024x768. A screen of zero height yields a square instead of a
// division by zero.
Vec2 UICanvas::Size() const {
  Vec2 s = ScreenSizeNow();
  float refH = _reference.y > 0 ? _reference.y : kUIReferenceHeight;
  return {s.y > 0 ? s.x * refH / s.y : refH, refH};
}

// The layer is remembered so that OnDisable leaves the one that was joined, even if the current
// engine has changed since.
void UICanvas::OnEnable() {
  if ((_registeredWith = CurrentLayer())) _registeredWith->AddCanvas(this);
}

void UICanvas::OnDisable() {
  if (_registeredWith) _registeredWith->RemoveCanvas(this);
  _registeredWith = nullptr;
}

// --- UIRect
// ---------------------------------------------------------------------------------------

void UIRect::Fields(FieldVisitor& f) {
  _anchoredPosition = AnchoredPosition();  // a clone takes where the node is now
  f("anchorMin", _anchorMin);
  f("anchorMax", _anchorMax);
  f("pivot", _pivot);
  f("anchoredPosition", _anchoredPosition);
  f("sizeDelta", _sizeDelta);
}

// If the node no longer sits where it was last written, something else moved it, and the offset is
// worked out from its real position. The stored value would be stale until the next Layout.
Vec2 UIRect::AnchoredPosition() const {
  if (_hasWritten && node()) {
    Vec3 lp = node()->LocalPosition();
    if (lp.x != _written.x || lp.y != _written.y) return lp.xy() - _anchorRef;
  }
  return _anchoredPosition;
}

// Before the first layout there is no anchor point yet, so the value is only stored and Layout
// applies it.
void UIRect::SetAnchoredPosition(Vec2 v) {
  _anchoredPosition = v;
  if (_hasWritten && node()) {
    Vec2 want = _anchorRef + v;
    node()->SetLocalPosition({want.x, want.y, node()->LocalPosition().z});
    // Without this the next Layout would take our own move for an outside one.
    _written = want;
  }
}

// Equal anchors give a zero span, so sizeDelta is the size itself; spread anchors stretch with the
// parent. For example, a parent {-512, -384, 1024, 768} with anchors 0 and 1, sizeDelta (-20, -20)
// and pivot 0.5 gives size 1004x748, ref (0, 0) and rect {-502, -374, 1004, 748}.
void UIRect::Layout(const engine::Rect& parent, UICanvas* canvas) {
  _canvas = canvas;
  Vec2 amin{parent.x + _anchorMin.x * parent.w, parent.y + _anchorMin.y * parent.h};
  Vec2 amax{parent.x + _anchorMax.x * parent.w, parent.y + _anchorMax.y * parent.h};
  Vec2 span = amax - amin;
  Vec2 size = span + _sizeDelta;
  Vec2 ref{amin.x + span.x * _pivot.x, amin.y + span.y * _pivot.y};
  // The rect is relative to the node's origin, which sits on the pivot. Children are laid out in
  // this same space.
  _rect = {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
  Node* n = node();
  Vec3 lp = n->LocalPosition();
  // Someone moved the node since we placed it (a tween): that is the new anchored position.
  if (_hasWritten && (lp.x != _written.x || lp.y != _written.y)) _anchoredPosition = lp.xy() - ref;
  Vec2 want = ref + _anchoredPosition;
  if (!_hasWritten || want.x != lp.x || want.y != lp.y) n->SetLocalPosition({want.x, want.y, lp.z});
  _written = want;
  // Kept so that positions can be read and set between layouts without knowing the parent rect.
  _anchorRef = ref;
  _hasWritten = true;
}

// The order here is bottom-left, top-left, top-right, bottom-right, which differs from LocalQuad,
// so the two arrays are not interchangeable.
void UIRect::GetWorldCorners(Vec3 out[4]) const {
  const engine::Rect& r = _rect;
  Vec2 local[4] = {{r.x, r.y}, {r.x, r.y + r.h}, {r.x + r.w, r.y + r.h}, {r.x + r.w, r.y}};
  for (int i = 0; i < 4; ++i) out[i] = node() ? node()->TransformPoint(local[i]) : Vec3(local[i]);
}

// Returns the upright box around all four projected corners. For a rotated rect it is larger than
// the rect, so use ContainsScreenPoint for exact hits.
engine::Rect UIRect::ScreenRect() const {
  CameraView view = ViewNow();
  Vec3 c[4];
  GetWorldCorners(c);
  Vec2 s0 = view.WorldToScreen(c[0].xy());
  float x0 = s0.x, x1 = s0.x, y0 = s0.y, y1 = s0.y;
  for (int i = 1; i < 4; ++i) {
    Vec2 s = view.WorldToScreen(c[i].xy());
    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
    y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

bool UIRect::ContainsScreenPoint(Vec2 screen) const {
  return node() && PointInRect(node(), _rect, ViewNow(), screen);
}

// Picks up a graphic that was enabled before this rect. One enabled later links itself in
// UIGraphic::OnEnable, so either order works.
void UIRect::OnEnable() {
  _registeredWith = CurrentLayer();
  if (!_graphic)
    for (auto& c : node()->Components())
      if (auto* g = dynamic_cast<UIGraphic*>(c.get()); g && g->IsActiveAndEnabled()) {
        _graphic = g;
        break;
      }
}

void UIRect::OnDisable() {
  // The element list may still hold this rect from the last layout.
  if (_registeredWith) _registeredWith->Forget(this);
  _registeredWith = nullptr;
}

// --- UIGraphic
// ------------------------------------------------------------------------------------

UIRect* UIGraphic::Rect() const { return GetComponent<UIRect>(); }

void UIGraphic::OnEnable() {
  if (UIRect* r = Rect()) r->_graphic = this;
}

void UIGraphic::OnDisable() {
  // Another graphic on the same node may have taken the link since; only our own is cleared.
  if (UIRect* r = Rect(); r && r->_graphic.Raw() == this) r->_graphic.Reset();
}

// --- UIImage
// --------------------------------------------------------------------------------------

void UIImage::Fields(FieldVisitor& f) {
  f("sprite", _sprite);
  f("color", _color);
  f("raycastTarget", _raycastTarget);
  f("preserveAspect", _preserveAspect);
}

void UIImage::DrawUI(Renderer& r, const UIRect& rect) {
  engine::Rect area = rect.LocalRect();
  if (area.w <= 0 || area.h <= 0) return;
  const Sprite* s = _sprite.get();
  if (s && _preserveAspect) {
    Vec2 size = s->SizeUnits();
    if (size.x > 0 && size.y > 0) {
      // The smaller ratio makes the sprite fit inside the area without cropping. A 1x1 sprite in a
      // 200x100 area gets scale 100 and becomes a centred 100x100 quad.
      float scale = std::min(area.w / size.x, area.h / size.y);
      Vec2 fit = size * scale;
      Vec2 c = area.Center();
      area = {c.x - fit.x * 0.5f, c.y - fit.y * 0.5f, fit.x, fit.y};
    }
  }
  Vec2 corners[4];
  LocalQuad(node(), area, corners);
  Vec2 uvs[4];
  if (s) {
    uvs[0] = SpriteTexCoord(*s, 0, 0);
    uvs[1] = SpriteTexCoord(*s, 1, 0);
    uvs[2] = SpriteTexCoord(*s, 1, 1);
    uvs[3] = SpriteTexCoord(*s, 0, 1);
  } else {
    // Without a sprite the quad is still drawn, in the plain colour. Here v grows downwards, so
    // the bottom corners take 1.
    uvs[0] = {0, 1}, uvs[1] = {1, 1}, uvs[2] = {1, 0}, uvs[3] = {0, 0};
  }
  r.AddQuad(s, corners, uvs, _color);
}

// --- UIText
// ---------------------------------------------------------------------------------------

UIText::UIText() { _raycastTarget = false; }

UIText::~UIText() { FreeRasters(); }

// The destructor frees again, which does nothing by then because FreeRasters empties the list and
// drops the backend.
void UIText::OnDestroy() { FreeRasters(); }

void UIText::Fields(FieldVisitor& f) {
  f("text", _text);
  f("font", _font);
  f("fontSize", _fontSize);
  f("alignment", _alignment);
  f("lineSpacing", _lineSpacing);
  f("color", _color);
  f("raycastTarget", _raycastTarget);
  // Loaded or cloned values replace whatever was rasterised before.
  _parsed = false;
  _rasterDirty = true;
  _fontFile.clear();
}

// Only a text change needs a new parse; font and size changes keep the runs and just redo the
// rasters.
void UIText::SetText(std::string text) {
  if (text == _text) return;
  _text = std::move(text);
  _parsed = false;
  _rasterDirty = true;
}

void UIText::SetFont(std::string resourcePath) {
  if (resourcePath == _font) return;
  _font = std::move(resourcePath);
  _fontFile.clear();
  _rasterDirty = true;
}

void UIText::SetFontSize(float size) {
  if (size == _fontSize) return;
  _fontSize = size;
  _rasterDirty = true;
}

const std::vector<TextRun>& UIText::Runs() {
  if (!_parsed) {
    ParseRichText(_text, _runs);
    _parsed = true;
  }
  return _runs;
}

// Textures are freed only while the backend that made them is still the engine's current one.
// Otherwise the old pointer is compared but never followed, and the handles are just dropped.
void UIText::FreeRasters() {
  Engine* e = Engine::Current();
  if (_rasterBackend && e && e->RenderBackend() == _rasterBackend)
    for (auto& r : _rasters)
      if (r.texture != kNoTexture) _rasterBackend->FreeTexture(r.texture);
  _rasters.clear();
  _rasterBackend = nullptr;
}

void UIText::Rebuild(IRenderBackend* backend, int pixelSize) {
  FreeRasters();
  _rasterBackend = backend;
  _rasterPixelSize = pixelSize;
  // Cleared up front, so a missing font is logged once and not retried on every draw until the
  // text, font, size or backend changes.
  _rasterDirty = false;
  if (_fontFile.empty()) {
    _fontFile = ResolveFont(_font);
    if (_fontFile.empty()) LogError("UIText: font '" + _font + "' not found");
  }
  // Counted from the raw text, so empty lines, which may have no run, still get a slot: "a\n\nb"
  // makes three.
  int lines = 1 + int(std::count(_text.begin(), _text.end(), '\n'));
  _lineWidth.assign(size_t(lines), 0.0f);
  _lineHeight.assign(size_t(lines), 0.0f);
  float tallest = 0;
  if (!_fontFile.empty()) {
    for (const TextRun& run : Runs()) {
      TextRaster t = backend->RenderText(_fontFile, pixelSize, run.text);
      if (t.texture == kNoTexture) continue;
      // The clamp keeps the line index inside the arrays sized above, whatever line the parser
      // reports.
      Raster r{t.texture,    t.width,  t.height, std::min(run.line, lines - 1),
               run.hasColor, run.color};
      _rasters.push_back(r);
      _lineWidth[size_t(r.line)] += float(r.width);
      _lineHeight[size_t(r.line)] = std::max(_lineHeight[size_t(r.line)], float(r.height));
      tallest = std::max(tallest, float(r.height));
    }
  }
  // When nothing was rasterised, a line height is assumed from the pixel size: 40 gives 48.
  if (tallest <= 0) tallest = float(pixelSize) * 1.2f;
  float w = 0, h = 0;
  for (size_t i = 0; i < _lineHeight.size(); ++i) {
    // Empty lines take the height of the tallest run, so blank lines still push the text down.
    if (_lineHeight[i] <= 0) _lineHeight[i] = tallest;
    w = std::max(w, _lineWidth[i]);
    // Spacing stretches the step to the next line, so the last line is not scaled. Two lines of 50
    // with spacing 1.2 give 60 + 50 = 110.
    h += _lineHeight[i] * (i + 1 < _lineHeight.size() ? _lineSpacing : 1.0f);
  }
  // Back from raster pixels to canvas units: font size 20 rastered at 40 pixels scales by 0.5, so
  // those 110 pixels become 55 units.
  float scale = pixelSize > 0 ? _fontSize / float(pixelSize) : 1.0f;
  _preferred = {w * scale, h * scale};
}

void UIText::DrawUI(Renderer& r, const UIRect& rect) {
  Engine* e = Engine::Current();
  IRenderBackend* backend = e ? e->RenderBackend() : nullptr;
  if (!backend || _text.empty()) return;
  UICanvas* canvas = rect.Canvas();
  float pxPerUnit = canvas ? canvas->ScaleFactor() : 1.0f;
  // Rasterises at the size shown on screen to keep glyphs sharp: font size 20 on a canvas with
  // scale 2 gives 40. A changed screen height therefore causes a rebuild on the next draw.
  int px = std::max(1, int(std::lround(_fontSize * pxPerUnit)));
  if (_rasterDirty || backend != _rasterBackend || px != _rasterPixelSize) Rebuild(backend, px);
  if (_rasters.empty()) return;

  // Canvas units per raster pixel.
  float k = _fontSize / float(px);
  engine::Rect area = rect.LocalRect();
  // Alignment counts by rows of three from the top left: value 5 gives column 2 and row 1, the
  // right edge at middle height.
  int col = int(_alignment) % 3, row = int(_alignment) / 3;
  float total = _preferred.y;
  float top = row == 0   ? area.y + area.h
              : row == 1 ? area.y + area.h * 0.5f + total * 0.5f
                         : area.y + total;
  // Each line's top edge and left start.
  size_t next = 0;
  float lineTop = top;
  for (size_t line = 0; line < _lineHeight.size(); ++line) {
    float lw = _lineWidth[line] * k, lh = _lineHeight[line] * k;
    float x = col == 0 ? area.x : col == 1 ? area.x + (area.w - lw) * 0.5f : area.x + area.w - lw;
    // The cursor only moves forward, so the rasters must be in line order. Those of one line are
    // laid side by side.
    while (next < _rasters.size() && _rasters[next].line == int(line)) {
      const Raster& ras = _rasters[next++];
      float w = float(ras.width) * k, h = float(ras.height) * k;
      // Runs of one line share the baseline region: bottom-align shorter runs to the line.
      float y0 = lineTop - lh, y1 = y0 + h;
      Vec2 corners[4];
      LocalQuad(node(), {x, y0, w, y1 - y0}, corners);
      Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
      // A run's own colour replaces the text colour, but its alpha is multiplied by the text's, so
      // fading the text fades coloured runs too.
      Color c = ras.hasColor ? Color{ras.color.r, ras.color.g, ras.color.b, ras.color.a * _color.a}
                             : _color;
      r.AddTextureQuad(ras.texture, corners, uvs, c);
      x += w;
    }
    lineTop -= lh * _lineSpacing;
  }
}

// --- UILayer
// --------------------------------------------------------------------------------------

UILayer::UILayer(Engine& engine) : _engine(engine) {
  _canvases.reserve(8);
  _canvasOrder.reserve(8);
  _elements.reserve(128);
}

UILayer::~UILayer() = default;

// Adding a canvas twice changes nothing. The sequence number grows with each entry, so a canvas
// that is enabled again goes above others with the same sorting order.
void UILayer::AddCanvas(UICanvas* c) {
  if (!c || std::find(_canvases.begin(), _canvases.end(), c) != _canvases.end()) return;
  c->_seq = ++_canvasSeq;
  _canvases.push_back(c);
}

void UILayer::RemoveCanvas(UICanvas* c) {
  std::erase(_canvases, c);
  // Layout walks _canvasOrder, so the entry is nulled and not erased; this keeps the loop's
  // iterators valid if a canvas goes away during the walk.
  std::replace(_canvasOrder.begin(), _canvasOrder.end(), c, static_cast<UICanvas*>(nullptr));
}

void UILayer::Forget(UIRect* r) {
  // Nulled in place for the same reason: a rect can be disabled while Draw is walking the list.
  // Users of _elements must skip null entries.
  std::replace(_elements.begin(), _elements.end(), r, static_cast<UIRect*>(nullptr));
}

// Ten units of reference height turned into screen pixels, so the finger travels the same share of
// the screen at any resolution. A screen twice the reference height needs 20 pixels.
float UILayer::DragThreshold() const { return 10.0f * _engine.ScreenSize().y / kUIReferenceHeight; }

void UILayer::Layout() {
  _view = _engine.GetRenderer().CurrentView();
  _canvasOrder.assign(_canvases.begin(), _canvases.end());
  std::sort(_canvasOrder.begin(), _canvasOrder.end(), [](const UICanvas* a, const UICanvas* b) {
    if (a->_sortingOrder != b->_sortingOrder) return a->_sortingOrder < b->_sortingOrder;
    return a->_seq < b->_seq;
  });
  _elements.clear();
  for (UICanvas* c : _canvasOrder)
    if (c && c->IsActiveAndEnabled()) LayoutCanvas(c, _view);
}

// Keeps the canvas centred on the camera, unrotated, and scaled so that its reference height fills
// the view. With halfHeight 5 and a reference of 1000, one canvas unit is 0.01 world units.
void UILayer::LayoutCanvas(UICanvas* c, const CameraView& view) {
  Node* n = c->node();
  float refH = c->_reference.y > 0 ? c->_reference.y : kUIReferenceHeight;
  float unit = 2 * view.halfHeight / refH;  // world units per canvas unit
  // The tolerance is absolute below 1 and relative above it, so rounding noise does not cause a
  // transform write on every layout.
  auto near = [](float a, float b) {
    return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(b));
  };
  Vec3 p = n->Position();
  if (!near(p.x, view.center.x) || !near(p.y, view.center.y))
    n->SetPosition({view.center.x, view.center.y, p.z});
  if (n->Rotation() != 0) n->SetRotation(0);
  Vec3 ps = n->Parent() ? n->Parent()->LossyScale() : Vec3::One();
  // Divides out the parent's scale so that the world scale comes out as unit; a zero parent scale
  // cannot be divided out and is ignored.
  Vec3 want{ps.x != 0 ? unit / ps.x : unit, ps.y != 0 ? unit / ps.y : unit, 1};
  Vec3 ls = n->LocalScale();
  if (!near(ls.x, want.x) || !near(ls.y, want.y)) n->SetLocalScale(want);
  Vec2 size = c->Size();
  LayoutChildren(n, {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y}, c);
}

// A rect is added before its children, so children paint over their parents and later siblings
// over earlier ones. A node without an active UIRect passes the parent's rect straight through,
// while an inactive node drops its whole subtree.
void UILayer::LayoutChildren(Node* n, const Rect& parentRect, UICanvas* canvas) {
  for (size_t i = 0; i < n->ChildCount(); ++i) {
    Node* child = n->Child(i);
    if (!child->ActiveInHierarchy() || child->IsDestroyed()) continue;
    if (auto* nested = child->GetComponent<UICanvas>(); nested && nested->IsActiveAndEnabled())
      continue;  // its own root, laid out on its own
    UIRect* r = child->GetComponent<UIRect>();
    if (r && r->IsActiveAndEnabled()) {
      r->Layout(parentRect, canvas);
      if (UIGraphic* g = r->Graphic(); g && g->IsActiveAndEnabled()) _elements.push_back(r);
      LayoutChildren(child, r->_rect, canvas);
    } else {
      LayoutChildren(child, parentRect, canvas);
    }
  }
}

void UILayer::Draw(Renderer& r) {
  Layout();
  int canvasIndex = -1;
  UICanvas* lastCanvas = nullptr;
  for (UIRect* rect : _elements) {
    if (!rect) continue;
    UIGraphic* g = rect->Graphic();
    // Checked again here because drawing an earlier element may have disabled this one.
    if (!g || !g->IsActiveAndEnabled()) continue;
    // Each canvas is laid out in one go, so its elements are adjacent and a change of pointer
    // marks the next canvas. The index counts only canvases that draw something.
    if (rect->_canvas != lastCanvas) lastCanvas = rect->_canvas, ++canvasIndex;
    r.BeginItem(g, true, canvasIndex, 0);
    g->DrawUI(r, *rect);
    r.EndItem();
  }
}

Node* UILayer::RaycastNode(Vec2 screen) const {
  UIGraphic* g = Raycast(screen);
  return g ? g->node() : nullptr;
}

// Returns the topmost graphic under the point, using the positions of the last Layout. Graphics
// that are not raycast targets are passed over and do not block those behind them.
UIGraphic* UILayer::Raycast(Vec2 screen) const {
  CameraView view = _engine.GetRenderer().CurrentView();
  for (size_t i = _elements.size(); i-- > 0;) {
    UIRect* r = _elements[i];
    if (!r || !r->IsActiveAndEnabled()) continue;
    UIGraphic* g = r->Graphic();
    if (!g || !g->RaycastTarget() || !g->IsActiveAndEnabled()) continue;
    if (PointInRect(r->node(), r->_rect, view, screen)) return g;
  }
  return nullptr;
}

// Answers from the last ProcessTouches. A finger lifted in that pass still has its slot, so the
// answer holds until the next one.
bool UILayer::IsPointerOverUI(int fingerId) const {
  for (const Pointer& p : _pointers)
    if (p.fingerId == fingerId) return p.overUI;
  return false;
}

bool UILayer::Handles(Node* n, Ev ev) {
  for (const auto& up : n->Components()) {
    Component* c = up.get();
    if (c->IsDestroyed() || !c->IsActiveAndEnabled()) continue;
    auto* img = dynamic_cast<UIImage*>(c);
    switch (ev) {
      case Ev::Down:
        if (dynamic_cast<IPointerDownHandler*>(c) || (img && !img->onPointerDown.empty()))
          return true;
        break;
      case Ev::Up:
        if (dynamic_cast<IPointerUpHandler*>(c) || (img && !img->onPointerUp.empty())) return true;
        break;
      case Ev::Click:
        if (dynamic_cast<IPointerClickHandler*>(c) || (img && !img->onPointerClick.empty()))
          return true;
        break;
      case Ev::Enter:
        if (dynamic_cast<IPointerEnterHandler*>(c) || (img && !img->onPointerEnter.empty()))
          return true;
        break;
      case Ev::Exit:
        if (dynamic_cast<IPointerExitHandler*>(c) || (img && !img->onPointerExit.empty()))
          return true;
        break;
      case Ev::BeginDrag:
      case Ev::Drag:
      case Ev::EndDrag:
        // Any drag interface makes the node the drag target, as the three travel together.
        if (dynamic_cast<IBeginDragHandler*>(c) || dynamic_cast<IDragHandler*>(c) ||
            dynamic_cast<IEndDragHandler*>(c))
          return true;
        break;
    }
  }
  return false;
}

// Events bubble: the nearest node from the hit upwards that handles the event gets it, so a touch
// on a label can reach the button around it.
Node* UILayer::FindHandler(Node* from, Ev ev) {
  for (Node* n = from; n; n = n->Parent())
    if (!n->IsDestroyed() && Handles(n, ev)) return n;
  return nullptr;
}

// Handlers may destroy the node, its components or add new ones. Hence the weak guard on the node,
// the index loop that reads the size again, and a Ref on each component.
void UILayer::Execute(Node* n, Ev ev, const PointerEvent& e) {
  if (!n) return;
  Ref<Node> guard(n);
  auto callList = [&](std::vector<PointerCallback>& list) {
    for (size_t i = 0; i < list.size(); ++i) {
      PointerCallback fn = list[i];  // the list may change under the call
      if (fn) fn(e);
      if (!guard) return;
    }
  };
  for (size_t i = 0; guard && i < n->Components().size(); ++i) {
    Ref<Component> c(n->Components()[i].get());
    if (!c || !c->IsActiveAndEnabled()) continue;
    Component* raw = c.Get();
    switch (ev) {
      case Ev::Down:
        if (auto* h = dynamic_cast<IPointerDownHandler*>(raw)) h->OnPointerDown(e);
        // Read through the Ref again and not from raw, since the handler above may have destroyed
        // the component.
        if (auto* img = dynamic_cast<UIImage*>(c.Get())) callList(img->onPointerDown);
        break;
      case Ev::Up:
        if (auto* h = dynamic_cast<IPointerUpHandler*>(raw)) h->OnPointerUp(e);
        if (auto* img = dynamic_cast<UIImage*>(c.Get())) callList(img->onPointerUp);
        break;
      case Ev::Click:
        if (auto* h = dynamic_cast<IPointerClickHandler*>(raw)) h->OnPointerClick(e);
        if (auto* img = dynamic_cast<UIImage*>(c.Get())) callList(img->onPointerClick);
        break;
      case Ev::Enter:
        if (auto* h = dynamic_cast<IPointerEnterHandler*>(raw)) h->OnPointerEnter(e);
        if (auto* img = dynamic_cast<UIImage*>(c.Get())) callList(img->onPointerEnter);
        break;
      case Ev::Exit:
        if (auto* h = dynamic_cast<IPointerExitHandler*>(raw)) h->OnPointerExit(e);
        if (auto* img = dynamic_cast<UIImage*>(c.Get())) callList(img->onPointerExit);
        break;
      case Ev::BeginDrag:
        if (auto* h = dynamic_cast<IBeginDragHandler*>(raw)) h->OnBeginDrag(e);
        break;
      case Ev::Drag:
        if (auto* h = dynamic_cast<IDragHandler*>(raw)) h->OnDrag(e);
        break;
      case Ev::EndDrag:
        if (auto* h = dynamic_cast<IEndDragHandler*>(raw)) h->OnEndDrag(e);
        break;
    }
  }
}

// Exits run from the old node up to the common ancestor and enters from the new node up to it,
// leaving out the ancestor itself. Moving from button A to its sibling B in a panel exits A and
// enters B, and the panel gets neither. A null target exits the whole chain.
void UILayer::SetHover(Pointer& p, Node* target, PointerEvent& e) {
  Node* old = p.hover.Get();
  if (old == target) return;
  Node* common = nullptr;
  if (old && target)
    for (Node* a = old; a; a = a->Parent())
      if (a == target || target->IsChildOf(a)) {
        common = a;
        break;
      }
  // Stored before the handlers run, so they already see the new hover state.
  p.hover = target;
  for (Node* a = old; a && a != common; a = a->Parent()) Execute(a, Ev::Exit, e);
  for (Node* a = target; a && a != common; a = a->Parent()) Execute(a, Ev::Enter, e);
}

// The hit node is left for the caller to fill in, as it comes from a separate raycast.
PointerEvent UILayer::MakeEvent(const Pointer& p, Vec2 delta) const {
  PointerEvent e;
  e.fingerId = p.fingerId;
  e.position = p.position;
  e.pressPosition = p.pressPosition;
  e.delta = delta;
  e.press = p.press.Get();
  e.dragging = p.dragging;
  return e;
}

// A finger keeps its slot while it has one; a negative fingerId marks a free slot.
UILayer::Pointer* UILayer::Slot(int fingerId, bool create) {
  for (Pointer& p : _pointers)
    if (p.fingerId == fingerId) return &p;
  if (!create) return nullptr;
  for (Pointer& p : _pointers)
    if (p.fingerId < 0) {
      p = Pointer{};
      p.fingerId = fingerId;
      return &p;
    }
  return nullptr;  // more fingers than we track: they get no UI events
}

// Ends a press in a fixed order: up, click, end of drag, hover exit. A cancelled touch gets all of
// these but the click.
void UILayer::Release(Pointer& p, Vec2 position, bool canceled) {
  Vec2 delta = position - p.position;
  p.position = position;
  Node* hit = RaycastNode(position);
  PointerEvent e = MakeEvent(p, delta);
  e.hit = hit;
  Node* press = p.press.Get();
  if (press) Execute(press, Ev::Up, e);
  // The click goes out only if the click handler under the release point is the pressed node, so
  // sliding off a button cancels it. p.press is checked again because the up handler may have
  // destroyed the node.
  if (!canceled && p.eligibleForClick && press && p.press && FindHandler(hit, Ev::Click) == press)
    Execute(press, Ev::Click, e);
  if (p.dragging)
    if (Node* d = p.drag.Get()) Execute(d, Ev::EndDrag, e);
  SetHover(p, nullptr, e);
  // The slot keeps its fingerId and is cleared at the start of the next ProcessTouches.
  p.active = false;
  p.dragging = false;
  p.press.Reset();
  p.drag.Reset();
}

void UILayer::ProcessTouches(const Input& input) {
  // Nodes may have moved since the last draw, and hits must match where they are now.
  Layout();
  // Slots of touches that ended last frame are free again.
  for (Pointer& p : _pointers) {
    if (!p.active) p = Pointer{};
    p.seen = false;
  }
  for (int i = 0; i < input.TouchCount(); ++i) {
    const Touch& t = input.GetTouch(i);
    Pointer* p = Slot(t.fingerId, true);
    if (!p) continue;
    p->seen = true;
    Node* hit = RaycastNode(t.position);
    p->overUI = hit != nullptr;
    if (t.phase == TouchPhase::Began || !p->active) {
      if (p->active) Release(*p, p->position, true);  // a stale press of the same finger
      p->active = true;
      p->position = p->pressPosition = t.position;
      p->dragging = false;
      PointerEvent e = MakeEvent(*p, {});
      e.hit = hit;
      SetHover(*p, hit, e);
      if (t.phase != TouchPhase::Began) continue;  // joined mid-touch: no press
      p->eligibleForClick = true;
      // The press belongs to the nearest down handler. If there is none, the click handler is
      // remembered without an event, so that Release can compare against it.
      Node* pressed = FindHandler(hit, Ev::Down);
      if (pressed)
        Execute(pressed, Ev::Down, e);
      else
        pressed = FindHandler(hit, Ev::Click);
      p->press = pressed;
      // Looked up apart from the press, so a list can be dragged by a button that lies inside it.
      p->drag = FindHandler(hit, Ev::Drag);
      continue;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
      Release(*p, t.position, t.phase == TouchPhase::Canceled);
      continue;
    }
    Vec2 delta = t.position - p->position;
    p->position = t.position;
    PointerEvent e = MakeEvent(*p, delta);
    e.hit = hit;
    SetHover(*p, hit, e);
    // Measured from the press position and not from the last frame, so a slow drag still gets
    // there in small steps.
    if (!p->dragging && p->drag &&
        Vec2::Distance(t.position, p->pressPosition) >= DragThreshold()) {
      p->dragging = true;
      e.dragging = true;
      Execute(p->drag.Get(), Ev::BeginDrag, e);
      // When another node takes the drag, the pressed one gets its up event now and loses its
      // click. Clearing press stops Release from sending a second up. A node that is both pressed
      // and dragged keeps its press and can still be clicked.
      if (p->press.Get() != p->drag.Get()) {
        if (Node* press = p->press.Get()) Execute(press, Ev::Up, e);
        p->eligibleForClick = false;
        p->press.Reset();
      }
    }
    // The frame that begins a drag also delivers its movement here; a finger at rest sends
    // nothing.
    if (p->dragging && (delta.x != 0 || delta.y != 0))
      if (Node* d = p->drag.Get()) Execute(d, Ev::Drag, e);
  }
  // Touches that vanished without an end (input cleared) are cancelled.
  for (Pointer& p : _pointers)
    if (p.active && !p.seen) Release(p, p.position, true);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::UICanvas);
ENGINE_REGISTER_COMPONENT(engine::UIRect);
ENGINE_REGISTER_COMPONENT(engine::UIImage);
ENGINE_REGISTER_COMPONENT(engine::UIText);
