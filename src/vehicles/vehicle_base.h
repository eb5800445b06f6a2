// The ride's vehicle: drives in from the left, then stays at its place while the scenery scrolls
// past; brakes for a minigame, starts again, and performs the boost, flip and dance that
// vehicle-action balloons ask for. The kinds differ only in their animator and boost effect and,
// for wheeled ones, in turning their wheels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/easing.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"
#include "vehicles/item_char.h"

namespace engine {
class Tween;
}

namespace popride {

struct BoostCurve;
class VehicleAnimator;
class VehicleBoost;
class Wheel;

// What a vehicle-action balloon asks the vehicle to do (also VehicleBase::VehicleAction).
enum class VehicleAction : int { Boost = 0, Flip = 1, Dance = 2 };

class VehicleBase : public engine::Component {
 public:
  using VehicleAction = popride::VehicleAction;

  struct SfxName {
    static constexpr const char* engineSfx = "fx_car_loop1";
  };

  using Callback = std::function<void()>;

  VehicleBase();
  ~VehicleBase() override;

  void Fields(engine::FieldVisitor& f) override;

  // --- Overridable operations, in slot order ---------------------------------------------------
  virtual void Init(engine::Vec3 startPos);
  // Drives into the scene from just outside the left edge; onComplete when it has arrived.
  virtual void Activate(Callback onComplete);
  // onComplete (when given), then the vehicle's node is destroyed.
  virtual void Deactivate(Callback onComplete);
  virtual void PlayDriverAnimation(ItemChar::CharAnimName animName);
  // False (and nothing happens) while another action runs.
  virtual bool TryMakeAction(VehicleAction vehicleAction, Callback onComplete);
  virtual void StartVehicle(Callback onComplete);
  // anim true: waits for a running action before braking.
  virtual void StopVehicle(bool anim, Callback onComplete);
  // speed: the scenery's displacement in this frame, world units.
  virtual void UpdateFrame(float speed);

  // --- Queries ---------------------------------------------------------------------------------
  engine::Vec3 FrontPoint() const;
  bool IsDoingAction() const { return _isDoingAction; }
  bool IsMoving() const { return _isMoving; }
  bool IsInBoost() const { return _isInBoost; }
  float ObjectWidth() const { return _objectWidth; }
  engine::Vec3 StartPos() const { return _startPos; }
  VehicleAnimator* Animator() const { return _customAnimator.Get(); }
  VehicleBoost* Boost() const { return _boost.Get(); }
  ItemChar* Character() const { return _character.Get(); }
  const std::shared_ptr<BoostCurve>& GetBoostCurve() const { return _boostCurve; }
  const std::string& BeepSfx() const { return _beepSfx; }

 protected:
  virtual void PerformDance(Callback onComplete);
  virtual void PerformFlip(Callback onComplete);
  virtual void SetMovingOn() = 0;
  virtual void SetMovingOff() = 0;
  virtual void OnBoostStartHandleBoostAnim() = 0;
  virtual void OnBoostEndHandleBoostAnim() = 0;

  // The drive to its place; the caller may place the returned tween in a sequence.
  engine::Tween& EnterScene(Callback onComplete);
  void PerformBoost(Callback onComplete);
  void MoveDuringBoost();
  void DoBrake(Callback onComplete);
  void DoBeep();
  // A flip or a dance by the animator: the vehicle stands still for it, the driver is happy.
  void PerformSpecial(bool flip, Callback onComplete);

  // Authored.
  float _xOffset = 2.5f;
  float _sceneEnterDuration = 2.0f;
  engine::Ease _sceneEnterEase = engine::Ease::OutQuad;
  std::shared_ptr<BoostCurve> _boostCurve;
  float _endingeVolume = 0.35f;
  std::vector<engine::Ref<engine::SpriteRenderer>> _renderersForWidthCalculation;
  engine::Ref<ItemChar> _character;
  std::string _beepSfx;
  engine::Ref<engine::Node> _frontPoint;

  // Set by the kind's Init.
  engine::Ref<VehicleAnimator> _customAnimator;
  engine::Ref<VehicleBoost> _boost;

  engine::Vec3 _startPos;
  float _curX = 0;
  float _curveTimer = 0;
  float _objectWidth = 0;
  bool _isMoving = false;
  bool _isInBoost = false;
  bool _isDoingAction = false;
  // A stop asked for while an action runs: the action's end must not set the vehicle going again.
  bool _stopRequested = false;
};

// Jeeps and the tractor: boost effect shown only during a boost; wheels turn while moving.
class VehicleWithWheels : public VehicleBase {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Init(engine::Vec3 startPos) override;
  void UpdateFrame(float speed) override;
  const std::vector<engine::Ref<Wheel>>& Wheels() const { return _arrayWheels; }

 protected:
  void SetMovingOn() override;
  void SetMovingOff() override;
  void OnBoostStartHandleBoostAnim() override;
  void OnBoostEndHandleBoostAnim() override;

  std::vector<engine::Ref<Wheel>> _arrayWheels;
};

// Vehicles whose particle effect runs whenever they move and speeds up during a boost.
class VehicleParticleKind : public VehicleBase {
 protected:
  void SetMovingOn() override;
  void SetMovingOff() override;
  void OnBoostStartHandleBoostAnim() override;
  void OnBoostEndHandleBoostAnim() override;
};

class VehiclePlane : public VehicleParticleKind {
 public:
  void Init(engine::Vec3 startPos) override;
};

class VehicleHelicopter : public VehicleParticleKind {
 public:
  void Init(engine::Vec3 startPos) override;
};

class VehicleShip : public VehicleParticleKind {
 public:
  void Init(engine::Vec3 startPos) override;
};

class VehicleSubmarine : public VehicleParticleKind {
 public:
  void Init(engine::Vec3 startPos) override;
};

}  // namespace popride
