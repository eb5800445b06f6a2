// An item the child picks up with a finger and drops on a place. Every item tests the frame's
// touches itself, so several fingers can drag several items at once. It matches a place when its
// objectID equals the place's placeID.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/physics.h"
#include "platform/core/tween.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine

namespace popride {

// Scales r's node so the sprite's longest side is fit units (pictures come in many pixel sizes).
// Never the owner's own node: that scale belongs to the item.
void FitToSquare(engine::SpriteRenderer* r, const std::shared_ptr<engine::Sprite>& sprite,
                 float fit, const engine::Node* owner);

class ItemDrag : public engine::Component {
 public:
  enum State : int { Idle = 0, Ready = 1, Dragging = 2, Returning = 4, Released = 100 };

  void Fields(engine::FieldVisitor& f) override;

  virtual void Init();
  virtual void Spawn();
  virtual void Hide();
  virtual void PlaySound() {}
  // Called by a place while it pulls the item in.
  virtual void OnPlaceEnter();
  virtual void SetState(int s) { state = s; }
  // Wrong drop: try-again voice, red tint, shake, then back to where it came on screen.
  virtual void ShakeAndBack();
  // Back to where it came on screen without feedback.
  virtual void ToBack();
  // Where the hint hand starts.
  virtual engine::Vec2 HelpPoint() const;

  // Half the collider's width in its own units (box: half width, circle: radius).
  float ObjectWidthExtents() const;
  void SetRendererDefaultColors();
  engine::Vec3 DefaultPosition() const { return {_defaultPosition.x, _defaultPosition.y, 0}; }
  void StartFloating();
  void StopFloating();

  // The try-again voice on every other wrong drop of the process.
  static void PlayTryAgain();

  engine::Collider2D* Collider() const { return colliderProduct.Get(); }

  std::string objectID;
  int state = Idle;
  float defaultScale = 1;
  engine::Ref<engine::Collider2D> colliderProduct;

 protected:
  void Update() override;
  // The drop test, once per release.
  virtual void CheckConditions();
  // Grab feedback.
  virtual void TouchDown();
  virtual void IncreaseSortingOrder();
  virtual void DecreaseSortingOrder();

  // The spawn: grows from nothing where it stands with a spawn sound, then floats, ready;
  // spawned (may be empty) runs last.
  void GrowIn(std::function<void()> spawned);
  // Entering a place that masks it: the base's entering, then drawn only outside the mask.
  void SinkIntoPlace();
  void KillScaleTween();
  void FinishReturn();
  static engine::Touch ReleasedTouch() {
    engine::Touch t;
    t.fingerId = -1;
    return t;
  }

  std::vector<engine::Ref<engine::SpriteRenderer>> _renderers;
  engine::Ref<engine::Node> _visualBody;
  std::vector<std::string> _spawnSfxes;
  engine::Vec2 _defaultPosition;
  std::vector<engine::Color> _rendererDefaultColors;
  float _autoScaleTime = 0.1f;
  float _autoScaleValue = 1.1f;
  // The grabbing touch; finger id -1 while no finger holds the item.
  engine::Touch _touch = ReleasedTouch();
  engine::Vec3 _previousMousePos;
  engine::TweenHandle _scaleTween;
};

}  // namespace popride
