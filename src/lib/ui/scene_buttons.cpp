/*
 * Turns raw touches into button clicks by hit-testing them against 2D colliders in world space.
 * SceneButtonBase::Update runs the press-and-release cycle: it asks the derived class whether a
 * point hits, remembers the finger in _touch and the pressed state in _state, and calls OnClicked
 * after Release. The derived classes differ in how they find their collider, which touches they
 * skip over the UI and what they hand to onClick. TapPhysics has its own loop and keeps no pressed
 * state. Awake must record the rest scale before the first press, because both scale tweens are
 * computed from it.
 */
#include "lib/ui/scene_buttons.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace WumoLibs {

namespace {

constexpr float kPressScale = 1.1f;
constexpr float kPressTime = 0.1f;

engine::Engine* Eng() { return engine::Engine::Current(); }

// The scene button's collider: the authored one, else the node's own.
engine::Collider2D* OwnCollider(engine::Ref<engine::Collider2D>& field, engine::Node* n) {
  // The result is stored in the caller's field, so the lookup is repeated only while that field is
  // still empty.
  if (!field && n) field = n->GetComponent<engine::Collider2D>();
  return field.Get();
}

bool OverUI(int fingerId) {
  engine::Engine* e = Eng();
  return e && e->UI().IsPointerOverUI(fingerId);
}

}  // namespace

engine::Vec3 ScreenToWorld(engine::Vec2 screen) {
  if (engine::Camera* cam = engine::Camera::Main())
    return cam->ScreenToWorldPoint(engine::Vec3{screen.x, screen.y, 0});
  engine::Engine* e = Eng();
  engine::CameraView view;
  if (e) view.screen = e->ScreenSize();
  // Without a main camera the view is 15.36 world units high, whatever the screen's size in
  // pixels.
  view.halfHeight = 7.68f;
  engine::Vec2 w = view.ScreenToWorld(screen);
  return {w.x, w.y, 0};
}

// --- SceneButtonBase -----------------------------------------------------------------------------

void SceneButtonBase::Fields(engine::FieldVisitor& f) {
  f("TR_Content", TR_Content);
  f("buttonEnabled", buttonEnabled);
}

engine::Node* SceneButtonBase::Content() const { return TR_Content ? TR_Content.Get() : node(); }

void SceneButtonBase::Awake() {
  if (engine::Node* c = Content()) _scale = c->LocalScale();
}

bool SceneButtonBase::SkipOverUI(int fingerId) const { return OverUI(fingerId); }

void SceneButtonBase::Press() {
  // Set before the early returns, so a button that does not scale still tracks its press.
  _state = 1;
  if (!Scales()) return;
  engine::Engine* e = Eng();
  engine::Node* c = Content();
  if (!e || !c) return;
  // A quick tap can start this while the release tween still runs; killing that one keeps two
  // tweens from writing the same scale. The target comes from the recorded rest scale, not the
  // current one, so presses do not add up: a rest scale of 0.8 goes to 0.88 each time.
  e->Tweens().Kill(c);
  e->Tweens().Scale(c, _scale * kPressScale, kPressTime);
}

void SceneButtonBase::Release() {
  _state = 0;
  if (!Scales()) return;
  engine::Engine* e = Eng();
  engine::Node* c = Content();
  if (!e || !c) return;
  e->Tweens().Kill(c);
  e->Tweens().Scale(c, _scale, kPressTime);
}

void SceneButtonBase::Update() {
  if (!buttonEnabled) return;
  engine::Engine* e = Eng();
  if (!e) return;
  for (const engine::Touch& t : e->GetInput().Touches()) {
    if (SkipOverUI(t.fingerId)) continue;
    if (_state == 0) {
      if (t.phase == engine::TouchPhase::Began && IsTouchColliding(t.position)) {
        // The finger id kept here decides which touch may release the button; another finger
        // lifting is ignored.
        _touch = t;
        _pointerDownPosition = t.position;
        Press();
        return;
      }
    } else if (t.phase == engine::TouchPhase::Ended && t.fingerId == _touch.fingerId) {
      // Runs before the hit test, so the scale is restored even when the finger lifts elsewhere,
      // and the button is already idle when the click handler runs. After a miss the loop goes on,
      // and a later touch in the list can press again.
      Release();
      if (IsTouchColliding(t.position)) {
        OnClicked();
        return;
      }
    }
  }
}

void SceneButtonBase::OnDisable() {
  // Hidden while pressed: come back idle and at rest scale, not stuck enlarged.
  if (_state != 0) {
    _state = 0;
    // The tween has to stop before the scale is reset, or it could overwrite the rest scale.
    if (engine::Engine* e = Eng())
      if (engine::Node* c = Content()) e->Tweens().Kill(c);
    if (engine::Node* c = Content()) c->SetLocalScale(_scale);
  }
}

// --- ButtonPhysics -------------------------------------------------------------------------------

void ButtonPhysics::Fields(engine::FieldVisitor& f) {
  SceneButtonBase::Fields(f);
  f("_buttonCollider2D", _buttonCollider2D);
  f("doScale", doScale);
  f("freeOfUI", freeOfUI);
  f("onClick", onClick.calls);
}

void ButtonPhysics::SetButtonEnabled(bool on) {
  buttonEnabled = on;
  if (auto* c = OwnCollider(_buttonCollider2D, node())) c->SetEnabled(on);
}

bool ButtonPhysics::SkipOverUI(int fingerId) const { return !freeOfUI && OverUI(fingerId); }

bool ButtonPhysics::IsTouchColliding(engine::Vec2 screenPoint) {
  // _wp holds the last tested point, whether or not it hit.
  _wp = ScreenToWorld(screenPoint);
  engine::Collider2D* c = OwnCollider(_buttonCollider2D, node());
  if (!c) return false;
  // A disabled collider is not part of the physics world: it holds no point.
  if (!c->IsActiveAndEnabled()) return false;
  return c->OverlapPoint(_wp.xy());
}

void ButtonPhysics::OnClicked() {
  // Update has already done this through Release; it matters when the public OnClicked is called
  // directly.
  _state = 0;
  onClick.Invoke(this);
}

// --- ButtonPhysicsCustom -------------------------------------------------------------------------

void ButtonPhysicsCustom::Fields(engine::FieldVisitor& f) {
  SceneButtonBase::Fields(f);
  f("_buttonCollider2D", _buttonCollider2D);
  f("doScale", doScale);
  f("freeOfUI", freeOfUI);
  f("onClick", onClick.calls);
}

void ButtonPhysicsCustom::SetButtonEnabled(bool on) {
  buttonEnabled = on;
  if (auto* c = OwnCollider(_buttonCollider2D, node())) c->SetEnabled(on);
}

bool ButtonPhysicsCustom::IsTouchColliding(engine::Vec2 screenPoint) {
  _wp = ScreenToWorld(screenPoint);
  engine::Collider2D* c = OwnCollider(_buttonCollider2D, node());
  if (!c) {
    // Logged for each touch tested, not once per button.
    engine::LogWarning("Forgont to Attach Colllider With ButtonPhysics Component");
    return false;
  }
  if (!c->IsActiveAndEnabled()) return false;
  return c->OverlapPoint(_wp.xy());
}

void ButtonPhysicsCustom::OnClicked() {
  _state = 0;
  onClick.Invoke(this, node());
}

// --- ButtonPhysicsUI -----------------------------------------------------------------------------

void ButtonPhysicsUI::Fields(engine::FieldVisitor& f) {
  SceneButtonBase::Fields(f);
  f("onClick", onClick.calls);
}

void ButtonPhysicsUI::Awake() {
  // The collider is not an authored field here, so it is taken from the button's own node at
  // creation.
  _buttonCollider2D = GetComponent<engine::Collider2D>();
  SceneButtonBase::Awake();
  // The rest scale is one number: the content's y scale.
  float s = _scale.y;
  _scale = engine::Vec3{s, s, s};
}

bool ButtonPhysicsUI::IsTouchColliding(engine::Vec2 screenPoint) {
  _wp = ScreenToWorld(screenPoint);
  engine::Engine* e = Eng();
  engine::Collider2D* own = _buttonCollider2D.Get();
  if (!e || !own) return false;
  // Only when its own collider is the first found there: a collider in front masks it.
  return e->Physics().OverlapPoint(_wp.xy()) == own;
}

void ButtonPhysicsUI::OnClicked() {
  _state = 0;
  onClick.Invoke(this);
}

// --- TapPhysics ----------------------------------------------------------------------------------

void TapPhysics::Fields(engine::FieldVisitor& f) {
  f("_buttonCollider2D", _buttonCollider2D);
  f("buttonEnabled", buttonEnabled);
  f("freeOfUI", freeOfUI);
  f("CallBack_Tap", CallBack_Tap.calls);
}

void TapPhysics::SetButtonEnabled(bool on) {
  buttonEnabled = on;
  if (auto* c = OwnCollider(_buttonCollider2D, node())) c->SetEnabled(on);
}

bool TapPhysics::IsTouchColliding(engine::Vec2 screenPoint) {
  engine::Collider2D* c = OwnCollider(_buttonCollider2D, node());
  if (!c || !c->IsActiveAndEnabled()) return false;
  return c->OverlapPoint(ScreenToWorld(screenPoint).xy());
}

void TapPhysics::OnTap() { CallBack_Tap.Invoke(this); }

void TapPhysics::Update() {
  if (!buttonEnabled) return;
  engine::Engine* e = Eng();
  if (!e) return;
  for (const engine::Touch& t : e->GetInput().Touches()) {
    if (!freeOfUI && OverUI(t.fingerId)) continue;
    // Only the start of a touch counts, so a held finger fires once. A miss does not end the loop,
    // so a second finger can still tap in the same frame.
    if (t.phase == engine::TouchPhase::Began && IsTouchColliding(t.position)) {
      OnTap();
      return;
    }
  }
}

}  // namespace WumoLibs

// SceneButtonBase is left out because its pure virtual methods make it impossible to create.
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonPhysics);
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonPhysicsCustom);
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonPhysicsUI);
ENGINE_REGISTER_COMPONENT(WumoLibs::TapPhysics);
