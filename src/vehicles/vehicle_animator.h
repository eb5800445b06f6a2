// A vehicle's idle motion while it drives (a bouncing body, a rocking hull, a bobbing submarine, an
// authored clip for aircraft) and the owner of its flip and dance player. Lives on the vehicle's
// own node, next to the vehicle kind.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "vehicles/special_animations.h"

namespace popride {

class VehicleAnimator : public engine::Component {
 public:
  using Callback = std::function<void()>;

  void Fields(engine::FieldVisitor& f) override;

  virtual void Init() = 0;
  virtual void StartMovingAnimation(Callback onDistincCycle, Callback onComplete) = 0;
  // Kinds without a moving-state animation leave these as they are.
  virtual void UpdateFrame(Callback additiveAction) {}
  virtual void SwitchToBoost(Callback onComplete) {}
  virtual void SwitchFromBoost(Callback onComplete) {}
  virtual void StopMovingAnimation(Callback onComplete) {}
  virtual void PerformFlip(Callback onComplete);
  virtual void PerformDance(Callback onComplete);

  SpecialAnimations* GetSpecialAnimations() const { return _specialAnimations.get(); }
  const std::shared_ptr<SpecialAnimationOptions>& Options() const {
    return _specialAnimationOptions;
  }
  virtual engine::Node* VisualPivot() const { return _visualPivot.Get(); }

 protected:
  // Every animator makes its own player; the base has none to make.
  virtual void InitSpecialAnimations() = 0;
  void OnDestroy() override;

  std::unique_ptr<SpecialAnimations> _specialAnimations;
  std::shared_ptr<SpecialAnimationOptions> _specialAnimationOptions;
  engine::Ref<engine::Node> _visualPivot;
};

// Wheeled vehicles: the body bounces up and down.
class JeepAnimator : public VehicleAnimator {
 public:
  static constexpr const char* idleId = "idleId";

  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void StartMovingAnimation(Callback onDistinctCycle, Callback onComplete) override;
  void SwitchToBoost(Callback onComplete) override;
  void SwitchFromBoost(Callback onComplete) override;
  void StopMovingAnimation(Callback onComplete) override;

  engine::Node* Body() const { return _vehicleBody.Get(); }
  engine::Node* ShadowNode() const { return _shadow.Get(); }
  float InBoostShake() const { return _inBoostShake; }
  float InBoostShakeSpeed() const { return _inBoostShakeSpeed; }

 protected:
  void InitSpecialAnimations() override;
  void OnDestroy() override;

  engine::Ref<engine::Node> _vehicleBody;
  float _shakeSpeed = 0.25f;
  float _shakePower = 0.03f;
  float _boostShakePowerMultiplier = 1.5f;
  float _boostShakeSpeedMultiplier = 0.6f;
  engine::Ref<engine::Node> _shadow;

  engine::Vec3 _defaultSCale{1, 1, 1};
  float _defaultShakeSpeed = 0;
  float _defaultShakePower = 0;
  float _inBoostShake = 0;
  float _inBoostShakeSpeed = 0;
};

// Plane and helicopter: their own clip (rotor, propeller, a little sway) runs once they move.
class AircraftAnimator : public VehicleAnimator {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void StartMovingAnimation(Callback onDistincCycle, Callback onComplete) override;

  engine::Animator* ClipAnimator() const { return _animator.Get(); }

 protected:
  void InitSpecialAnimations() override;

  engine::Ref<engine::Animator> _animator;
};

// The ship: the hull trembles and rocks, the steering wheel spins.
class SeaShipsAnimator : public VehicleAnimator {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void StartMovingAnimation(Callback onDistincCycle, Callback onComplete) override;

  engine::Node* Body() const { return _body.Get(); }
  engine::Node* Steer() const { return _steer.Get(); }

 protected:
  void InitSpecialAnimations() override;
  void OnDestroy() override;

  engine::Ref<engine::Node> _body;
  engine::Ref<engine::Node> _steer;
  float _steerRotationRate = 0.3f;
  float _shakePower = 0.05f;
  float _shakeTime = 0.5f;
  float _rotatePower = 8.0f;
  float _rotateSpeed = 2.0f;
};

// The submarine: the hull bobs up and down and trembles; the bob pauses for a flip.
class SubmarineAnimator : public VehicleAnimator {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void StartMovingAnimation(Callback onDistincCycle, Callback onComplete) override;

  void MoveAnim();
  void StopAnim();

  engine::Node* Body() const { return _body.Get(); }
  float YUp() const { return _yUp; }
  float YDown() const { return _yDown; }

 protected:
  void InitSpecialAnimations() override;
  void OnDestroy() override;

  engine::Ref<engine::Node> _body;
  float _yOffset = 0.5f;
  float _moveDuration = 1.0f;
  float _scaleValue = 0.05f;
  float _scalingSpeed = 0.5f;
  float _yUp = 0;
  float _yDown = 0;
  // The bob runs in the body's local space (see MoveAnim); these are its local ends.
  float _localUp = 0;
  float _localDown = 0;
  engine::Vec3 _restScale{1, 1, 1};
};

}  // namespace popride
