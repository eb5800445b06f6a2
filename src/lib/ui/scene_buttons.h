// Scene buttons: components among the sprites of the 2D scene. Each frame they read the raw
// touches and hit-test them against a 2D collider (through the main camera).
//
//   ButtonPhysics        press-and-release: a touch that begins on the collider presses the
//                        button (the content pops to 110 %); the release of that same finger
//                        over the collider clicks it, anywhere else only restores the scale
//   ButtonPhysicsCustom  the same, but never skips touches over UI, finds its collider when first
//                        needed and hands its own node to onClick
//   ButtonPhysicsUI      the same, always scaling; hit only when its collider is the first one
//                        the physics finds at the point, so a collider in front masks it
//   TapPhysics           fires CallBack_Tap as soon as a touch begins on it, once per frame
//
// A cancelled touch does not release a button; the release of a later touch of the same finger
// does. A button whose node is deactivated while pressed is put back to idle and rest scale.
//
// Authored fields: "_buttonCollider2D" (a node with a collider; default the button's own),
// "TR_Content" (the node that scales; default the button's own), "buttonEnabled", "doScale",
// "freeOfUI" (also react to touches over UI), "onClick" / "CallBack_Tap" (lists of calls).
#pragma once

#include "lib/ui/ui_event.h"
#include "platform/core/component.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/physics.h"

namespace WumoLibs {

// The world point under a screen point (pixels, bottom-left) through the main camera, or a
// default camera over the screen when there is none.
engine::Vec3 ScreenToWorld(engine::Vec2 screen);

// What the three press-and-release buttons share.
class SceneButtonBase : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  virtual bool IsTouchColliding(engine::Vec2 screenPoint) = 0;
  virtual void OnClicked() = 0;

  int State() const { return _state; }

  engine::Ref<engine::Node> TR_Content;
  bool buttonEnabled = true;

 protected:
  // The creation step: records the rest scale.
  void Awake() override;
  // The per-frame step.
  void Update() override;
  void OnDisable() override;

  // Whether a touch of this finger is skipped because it lies over the UI.
  virtual bool SkipOverUI(int fingerId) const;
  virtual bool Scales() const { return true; }
  engine::Node* Content() const;
  void Press();
  void Release();

  int _state = 0;
  engine::Vec3 _wp;
  engine::Vec2 _pointerDownPosition;
  engine::Vec2 _pointerUpPosition;  // kept for derived buttons; the release is not recorded
  engine::Vec3 _scale{1, 1, 1};
  engine::Touch _touch;
};

class ButtonPhysics : public SceneButtonBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  bool ButtonEnabled() const { return buttonEnabled; }
  // Also enables or disables the collider.
  void SetButtonEnabled(bool on);
  void SetCollider(engine::Collider2D* collider) { _buttonCollider2D = collider; }
  engine::Collider2D* Collider() const { return _buttonCollider2D.Get(); }

  bool IsTouchColliding(engine::Vec2 screenPoint) override;
  void OnClicked() override;

  ClickEvent onClick;
  bool doScale = true;
  bool freeOfUI = false;

 protected:
  bool SkipOverUI(int fingerId) const override;
  bool Scales() const override { return doScale; }

  engine::Ref<engine::Collider2D> _buttonCollider2D;
};

class ButtonPhysicsCustom : public SceneButtonBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  bool ButtonEnabled() const { return buttonEnabled; }
  void SetButtonEnabled(bool on);
  void SetCollider(engine::Collider2D* collider) { _buttonCollider2D = collider; }

  bool IsTouchColliding(engine::Vec2 screenPoint) override;
  // Passes the button's own node to onClick.
  void OnClicked() override;

  UIEvent<engine::Node*> onClick;
  bool doScale = true;
  bool freeOfUI = false;  // authored for symmetry; touches over UI are never skipped

 protected:
  bool SkipOverUI(int) const override { return false; }
  bool Scales() const override { return doScale; }

  engine::Ref<engine::Collider2D> _buttonCollider2D;
};

class ButtonPhysicsUI : public SceneButtonBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  bool ButtonEnabled() const { return buttonEnabled; }
  // Sets the flag only; the collider stays as it is.
  void SetButtonEnabled(bool on) { buttonEnabled = on; }

  bool IsTouchColliding(engine::Vec2 screenPoint) override;
  void OnClicked() override;

  ClickEvent onClick;

 protected:
  void Awake() override;
  bool SkipOverUI(int) const override { return false; }

 private:
  engine::Ref<engine::Collider2D> _buttonCollider2D;
};

class TapPhysics : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  bool ButtonEnabled() const { return buttonEnabled; }
  // Also enables or disables the collider.
  void SetButtonEnabled(bool on);
  bool IsTouchColliding(engine::Vec2 screenPoint);
  void OnTap();

  ClickEvent CallBack_Tap;
  bool buttonEnabled = true;
  bool freeOfUI = false;

 protected:
  void Update() override;

  engine::Ref<engine::Collider2D> _buttonCollider2D;
};

}  // namespace WumoLibs
