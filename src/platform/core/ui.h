// The UI layer: screen-anchored rectangles, images and texts drawn over the world, and the
// pointer events they receive.
//
// Canvas space. A UICanvas node is the root of a UI tree. Its units are reference pixels of a
// 2048 x 1536 canvas scaled to the screen by HEIGHT: the canvas is always 1536 units high and
// as wide as the screen's aspect makes it (2048 at 4:3, 2731 at 16:9). Each frame the canvas
// places its own node in front of the main camera, scaled so that one canvas unit is
// 2 * orthographicSize / 1536 world units (0.01 at the default 7.68). So UI nodes have true world
// positions: game code may mix them with world points (e.g. place a panel next to a sprite), and
// tweens of position, scale and rotation work on UI nodes as on any other.
//
// UIRect (on every UI node below a canvas) lays a node out inside its parent's rectangle,
// the usual way: anchorMin / anchorMax (0..1 of the parent), pivot (0..1 of itself),
// anchoredPosition (the pivot's offset from the anchor reference point) and sizeDelta (size minus
// the anchors' span), all in canvas units. The node's local position follows anchoredPosition;
// moving the node directly (a tween) moves anchoredPosition with it.
//
// Drawing: canvases in (sortingOrder, enable order), each tree depth-first in child order; a
// later element draws over an earlier one. A nested canvas is its own root.
//
// Pointer events, per finger, from Input's touches (screen pixels, bottom-left). The raycast
// target under a finger is the topmost enabled UIGraphic with raycastTarget on whose rectangle
// holds the point (colour alpha does not matter). Events go to the first node, from that target
// up through its parents, that has a handler for them: a component implementing the handler
// interface below, or a UIImage with callbacks in that event's list.
//   Began:  Enter (the target and its parents), then Down. The node that took Down (or, when none
//           did, the one with a Click handler) holds the press.
//   Moved:  Exit / Enter as the finger crosses elements. Past the drag threshold (10 reference
//           pixels) BeginDrag goes to the drag handler found at press time, then Drag on each
//           move; if that is not the pressed node, the press gets Up and can no longer click.
//   Ended:  Up to the pressed node, then Click when the finger is released over the same press
//           node, then EndDrag, then Exit. A cancelled touch gets the same but never a Click.
// IsPointerOverUI(finger) tells whether the finger's position this frame is over a raycast target.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/animation.h"
#include "platform/core/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"
#include "platform/core/rich_text.h"

namespace engine {

class Engine;
class Input;
class Node;
class Renderer;
class UILayer;
class UIRect;
class UIGraphic;

inline constexpr float kUIReferenceWidth = 2048;
inline constexpr float kUIReferenceHeight = 1536;

struct PointerEvent {
  int fingerId = -1;
  Vec2 position;          // screen pixels, bottom-left origin
  Vec2 pressPosition;     // where the finger went down
  Vec2 delta;             // movement since the last frame
  Node* hit = nullptr;    // the raycast target's node under the finger now, or null
  Node* press = nullptr;  // the node holding the press, or null
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEvent& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEvent& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEvent& e) = 0;
};
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(const PointerEvent& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(const PointerEvent& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEvent& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEvent& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEvent& e) = 0;
};

using PointerCallback = std::function<void(const PointerEvent&)>;

// The root of a UI tree. Fields: "referenceResolution" ([2048, 1536]; the height is what
// counts), "sortingOrder" (canvases with a higher order draw on top and are hit first).
class UICanvas : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o) { _sortingOrder = o; }
  Vec2 ReferenceResolution() const { return _reference; }
  // Screen pixels per canvas unit.
  float ScaleFactor() const;
  // The canvas rectangle's size in canvas units.
  Vec2 Size() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UILayer;
  Vec2 _reference{kUIReferenceWidth, kUIReferenceHeight};
  int _sortingOrder = 0;
  UILayer* _registeredWith = nullptr;
  int _seq = 0;
};

class UIRect : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec2 AnchoredPosition() const;
  void SetAnchorMin(Vec2 v) { _anchorMin = v; }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; }
  void SetPivot(Vec2 v) { _pivot = v; }
  void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
  void SetAnchoredPosition(Vec2 v);

  // Its rectangle in its own local space (canvas units, pivot at the origin), as of the last
  // layout (UILayer::Layout runs at the start of each frame and before drawing).
  Rect LocalRect() const { return _rect; }
  Vec2 Size() const { return {_rect.w, _rect.h}; }
  // World corners: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  // The screen pixels (bottom-left) it covers, as an axis-aligned box, through the main camera.
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;

  UIGraphic* Graphic() const { return _graphic.Get(); }
  UICanvas* Canvas() const { return _canvas; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class UILayer;
  friend class UIGraphic;
  void Layout(const Rect& parent, UICanvas* canvas);

  Vec2 _anchorMin{0.5f, 0.5f}, _anchorMax{0.5f, 0.5f}, _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition;
  Vec2 _sizeDelta{100, 100};
  Rect _rect{-50, -50, 100, 100};
  Vec2 _anchorRef;
  Vec2 _written;
  bool _hasWritten = false;
  Ref<UIGraphic> _graphic;
  UICanvas* _canvas = nullptr;
  UILayer* _registeredWith = nullptr;
};

// Something a UIRect shows. Fields: "color", "raycastTarget".
class UIGraphic : public Component, public IColorable {
 public:
  Color GetColor() const override { return _color; }
  void SetColor(Color c) override { _color = c; }
  bool RaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }
  UIRect* Rect() const;

  virtual void DrawUI(Renderer& r, const UIRect& rect) = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  Color _color;
  bool _raycastTarget = true;
};

// A sprite or a flat colour filling its rectangle. Fields: "sprite", "color", "raycastTarget"
// (default true), "preserveAspect" (fit the sprite inside the rectangle, centred).
class UIImage : public UIGraphic, public ISpriteHolder {
 public:
  void Fields(FieldVisitor& f) override;

  const std::shared_ptr<Sprite>& GetSprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) override { _sprite = std::move(s); }
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool p) { _preserveAspect = p; }

  void DrawUI(Renderer& r, const UIRect& rect) override;

  // Called when a pointer event reaches this image's node (see the header comment).
  std::vector<PointerCallback> onPointerDown, onPointerUp, onPointerClick, onPointerEnter,
      onPointerExit;

 private:
  std::shared_ptr<Sprite> _sprite;
  bool _preserveAspect = false;
};

enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};
template <>
struct EnumNames<TextAlignment> {
  static constexpr const char* const kNames[] = {
      "UpperLeft",   "UpperCenter", "UpperRight",  "MiddleLeft", "MiddleCenter",
      "MiddleRight", "LowerLeft",   "LowerCenter", "LowerRight", nullptr};
  static constexpr const char* const* names = kNames;
};

inline constexpr const char* kDefaultFont = "fonts/Andika-Regular";

// Text with colour tags (rich_text.h), one line per "\n" (no word wrap; lines that do not fit
// overflow the rectangle). Fields: "text", "font" (resource path of a .ttf/.otf, default
// "fonts/Andika-Regular"), "fontSize" (canvas units), "alignment", "lineSpacing" (1 = the font's
// height), "color" (multiplies the tag colours' alpha; a tag sets the rgb), "raycastTarget"
// (default false: labels do not catch touches). Runs are rasterised by the backend at the
// screen's pixel size and kept until the text, font, size or screen height changes.
class UIText : public UIGraphic {
 public:
  UIText();
  ~UIText() override;
  void Fields(FieldVisitor& f) override;

  const std::string& Text() const { return _text; }
  void SetText(std::string text);
  const std::string& Font() const { return _font; }
  void SetFont(std::string resourcePath);
  float FontSize() const { return _fontSize; }
  void SetFontSize(float size);
  TextAlignment Alignment() const { return _alignment; }
  void SetAlignment(TextAlignment a) { _alignment = a; }
  // The parsed runs of the current text.
  const std::vector<TextRun>& Runs();
  // The size the text takes, canvas units (0 until rasterised, i.e. without a backend).
  Vec2 PreferredSize() const { return _preferred; }

  void DrawUI(Renderer& r, const UIRect& rect) override;

 protected:
  void OnDestroy() override;

 private:
  struct Raster {
    TextureId texture = kNoTexture;
    int width = 0, height = 0;
    int line = 0;
    bool hasColor = false;
    Color color;
  };
  void Rebuild(IRenderBackend* backend, int pixelSize);
  void FreeRasters();

  std::string _text;
  std::string _font = kDefaultFont;
  float _fontSize = 48;
  TextAlignment _alignment = TextAlignment::MiddleCenter;
  float _lineSpacing = 1;

  bool _parsed = false;
  std::vector<TextRun> _runs;
  std::vector<Raster> _rasters;
  std::vector<float> _lineWidth, _lineHeight;  // pixels
  IRenderBackend* _rasterBackend = nullptr;
  int _rasterPixelSize = 0;
  bool _rasterDirty = true;
  std::string _fontFile;
  Vec2 _preferred;
};

class UILayer {
 public:
  explicit UILayer(Engine& engine);
  ~UILayer();
  UILayer(const UILayer&) = delete;
  UILayer& operator=(const UILayer&) = delete;

  static constexpr int kMaxPointers = 10;

  // Places the canvases and lays out every rectangle; builds the draw / hit order.
  void Layout();
  // The UI pass of the renderer.
  void Draw(Renderer& r);
  // Frame step 1, after Input gathered the touches: hit tests and pointer events.
  void ProcessTouches(const Input& input);

  // The topmost raycast target at a screen point (pixels, bottom-left), or nullptr.
  UIGraphic* Raycast(Vec2 screen) const;
  bool IsPointOverUI(Vec2 screen) const { return Raycast(screen) != nullptr; }
  // Whether the finger's position this frame is over a raycast target.
  bool IsPointerOverUI(int fingerId) const;
  // Screen pixels a press must move before it becomes a drag.
  float DragThreshold() const;

  // Drawn elements of the last layout, in draw order.
  const std::vector<UIRect*>& Elements() const { return _elements; }

  void AddCanvas(UICanvas* c);
  void RemoveCanvas(UICanvas* c);
  void Forget(UIRect* r);

 private:
  enum class Ev { Down, Up, Click, Enter, Exit, BeginDrag, Drag, EndDrag };
  struct Pointer {
    int fingerId = -1;
    bool active = false;
    bool seen = false;
    bool overUI = false;
    bool dragging = false;
    bool eligibleForClick = false;
    Ref<Node> hover, press, drag;
    Vec2 pressPosition, position;
  };
  void LayoutCanvas(UICanvas* c, const CameraView& view);
  void LayoutChildren(Node* n, const Rect& parentRect, UICanvas* canvas);
  Node* RaycastNode(Vec2 screen) const;
  static bool Handles(Node* n, Ev ev);
  static Node* FindHandler(Node* from, Ev ev);
  void Execute(Node* n, Ev ev, const PointerEvent& e);
  void SetHover(Pointer& p, Node* target, PointerEvent& e);
  void Release(Pointer& p, Vec2 position, bool canceled);
  PointerEvent MakeEvent(const Pointer& p, Vec2 delta) const;
  Pointer* Slot(int fingerId, bool create);

  Engine& _engine;
  std::vector<UICanvas*> _canvases;
  std::vector<UICanvas*> _canvasOrder;
  std::vector<UIRect*> _elements;
  std::array<Pointer, kMaxPointers> _pointers;
  int _canvasSeq = 0;
  CameraView _view;
};

}  // namespace engine
