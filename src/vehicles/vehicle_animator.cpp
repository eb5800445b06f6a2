/*
 * Plays each kind's idle motion while it drives and hands its flips and dances to a player object.
 * Init comes first: it checks the authored references, records the rest values a kind needs and
 * builds the player, and only then does StartMovingAnimation have something to work from. Jeep,
 * ship and submarine swing their body in two stages, one tween from rest to an end of the swing,
 * whose completion starts an endless yoyo between both ends; aircraft switch on an authored clip
 * instead. A missing reference costs only the motion that needs it.
 */
#include "vehicles/vehicle_animator.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ease;
using engine::LoopType;
using engine::RotateMode;
namespace tw = engine::tw;

namespace {

// Authoring slips show up in the log once, when the vehicle is set up; the vehicle still rides.
void WarnIfMissing(const engine::Component* c, bool present, const char* what) {
  // The reference arrives already turned into a bool, so one helper serves references to nodes,
  // options and clip animators alike.
  if (present) return;
  engine::LogWarning(std::string(c->TypeName()) + " on '" + c->node()->Name() + "' has no " + what);
}

void CheckCommon(const VehicleAnimator* a, bool pivot, bool options) {
  WarnIfMissing(a, pivot, "_visualPivot: it cannot flip or dance");
  WarnIfMissing(a, options, "_specialAnimationOptions: the flip and dance use the defaults");
}

}  // namespace

void VehicleAnimator::Fields(engine::FieldVisitor& f) {
  f("_specialAnimationOptions", _specialAnimationOptions);
  f("_visualPivot", _visualPivot);
}

// Without a player, as before Init, the callback runs at once. VehicleBase::PerformSpecial clears
// its busy flag in that callback, so swallowing it would leave the vehicle refusing every later
// action.
void VehicleAnimator::PerformFlip(Callback onComplete) {
  if (_specialAnimations) {
    _specialAnimations->PerformFlip(std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

// A destroyed animator takes its flip or dance along: their callbacks are its own.
void VehicleAnimator::OnDestroy() {
  if (_specialAnimations) _specialAnimations->Stop();
}

void VehicleAnimator::PerformDance(Callback onComplete) {
  if (_specialAnimations) {
    _specialAnimations->PerformDance(std::move(onComplete));
  } else if (onComplete) {
    onComplete();
  }
}

// --- JeepAnimator ------------------------------------------------------------------------------

void JeepAnimator::Fields(engine::FieldVisitor& f) {
  VehicleAnimator::Fields(f);
  f("_vehicleBody", _vehicleBody);
  f("_shakeSpeed", _shakeSpeed);
  f("_shakePower", _shakePower);
  f("_boostShakePowerMultiplier", _boostShakePowerMultiplier);
  f("_boostShakeSpeedMultiplier", _boostShakeSpeedMultiplier);
  f("_shadow", _shadow);
}

void JeepAnimator::Init() {
  CheckCommon(this, bool(_visualPivot), bool(_specialAnimationOptions));
  WarnIfMissing(this, bool(_vehicleBody), "_vehicleBody: the body will not bounce");
  if (auto* body = _vehicleBody.Get()) _defaultSCale = body->LocalScale();
  _defaultShakeSpeed = _shakeSpeed;
  _defaultShakePower = _shakePower;
  _inBoostShake = _shakePower * _boostShakePowerMultiplier;
  _inBoostShakeSpeed = _shakeSpeed * _boostShakeSpeedMultiplier;
  InitSpecialAnimations();
}

void JeepAnimator::InitSpecialAnimations() {
  // Pivot and shadow are resolved to plain pointers here, once, so a reference assigned after Init
  // does not reach the player. Either can be null, in which case Init has only logged the missing
  // pivot.
  _specialAnimations = std::make_unique<SpecialAnimations>(this, _visualPivot.Get(), node(),
                                                           _shadow.Get(), _specialAnimationOptions);
}

void JeepAnimator::StartMovingAnimation(Callback, Callback) {
  engine::Node* body = _vehicleBody.Get();
  if (!body) return;
  // The current height is taken as the rest height, so this should be called with the body at
  // rest. Neither callback is used.
  const float y0 = body->LocalPosition().y;
  // The closure keeps a Ref and copies of the numbers, and looks the body up again when the rise
  // is over; a body destroyed by then is skipped.
  engine::Ref<engine::Node> bodyRef(body);
  const float power = _shakePower;
  const float speed = _shakeSpeed;
  auto& seq = tw::Sequence();
  seq.SetId(idleId).SetTarget(body);
  // With the default fields and a body at y 1.0, this rises to 1.03 in 0.25 s. The yoyo then runs
  // between 1.03 and 0.97, covering 0.06 in each 0.25 s leg.
  seq.Append(tw::MoveLocalY(body, y0 + power, speed));
  seq.OnComplete(this, [bodyRef, y0, power, speed] {
    if (auto* b = bodyRef.Get()) tw::MoveLocalY(b, y0 - power, speed).SetLoops(-1, LoopType::Yoyo);
  });
}

void JeepAnimator::StopMovingAnimation(Callback) { tw::KillId(idleId); }
void JeepAnimator::SwitchToBoost(Callback) { StopMovingAnimation(nullptr); }
void JeepAnimator::SwitchFromBoost(Callback) { StopMovingAnimation(nullptr); }

void JeepAnimator::OnDestroy() {
  VehicleAnimator::OnDestroy();
  // The yoyo loops without end, so it is killed through its node, after the base class has stopped
  // the flip or dance.
  if (auto* b = _vehicleBody.Get()) tw::Kill(b);
}

// --- AircraftAnimator --------------------------------------------------------------------------

void AircraftAnimator::Fields(engine::FieldVisitor& f) {
  VehicleAnimator::Fields(f);
  f("_animator", _animator);
}

void AircraftAnimator::Init() {
  CheckCommon(this, bool(_visualPivot), bool(_specialAnimationOptions));
  WarnIfMissing(this, bool(_animator), "_animator: its rotor or propeller will stand still");
  // The clip is held until StartMovingAnimation enables it. This class has no step that disables
  // it again, so the component stays enabled while the vehicle brakes or stands.
  if (auto* a = _animator.Get()) a->SetEnabled(false);
  InitSpecialAnimations();
}

void AircraftAnimator::InitSpecialAnimations() {
  _specialAnimations = std::make_unique<AircraftSpecialAnimations>(this, _visualPivot.Get(), node(),
                                                                   _specialAnimationOptions);
}

void AircraftAnimator::StartMovingAnimation(Callback, Callback) {
  if (auto* a = _animator.Get()) a->SetEnabled(true);
}

// --- SeaShipsAnimator --------------------------------------------------------------------------

void SeaShipsAnimator::Fields(engine::FieldVisitor& f) {
  VehicleAnimator::Fields(f);
  f("_body", _body);
  f("_steer", _steer);
  f("_steerRotationRate", _steerRotationRate);
  f("_shakePower", _shakePower);
  f("_shakeTime", _shakeTime);
  f("_rotatePower", _rotatePower);
  f("_rotateSpeed", _rotateSpeed);
}

void SeaShipsAnimator::Init() {
  CheckCommon(this, bool(_visualPivot), bool(_specialAnimationOptions));
  WarnIfMissing(this, bool(_body), "_body: the hull will not rock");
  InitSpecialAnimations();
}

void SeaShipsAnimator::InitSpecialAnimations() {
  _specialAnimations = std::make_unique<SeaShipSpecialAnimator>(this, _visualPivot.Get(), node(),
                                                                _specialAnimationOptions);
}

void SeaShipsAnimator::StartMovingAnimation(Callback, Callback) {
  engine::Node* body = _body.Get();
  if (body) {
    // The tremble works on scale and the rocking below on rotation, so both run on the same body
    // side by side, and one kill by node in OnDestroy covers them.
    tw::Manager()
        .ShakeScale(body, _shakeTime, _shakePower, 10, 90, true)
        .SetLoops(-1, LoopType::Restart);
    engine::Ref<engine::Node> bodyRef(body);
    const float power = _rotatePower;
    const float speed = _rotateSpeed;
    // The first leg covers half the arc and so gets half the time. By default the hull turns from
    // 0 to 8 degrees in 1 s, then swings the 16 degrees between 8 and -8 in 2 s a leg.
    tw::RotateLocal(body, power, speed * 0.5f).OnComplete(this, [bodyRef, power, speed] {
      if (auto* b = bodyRef.Get()) tw::RotateLocal(b, -power, speed).SetLoops(-1, LoopType::Yoyo);
    });
  }
  if (auto* steer = _steer.Get()) {
    // A rate of 0 or less would make an endless turn in no time: the wheel then stands.
    if (_steerRotationRate > 0) {
      // The rate is in turns per second: 0.3 gives 1 / 0.3, about 3.3 s a turn. Linear easing and
      // incremental loops let each turn carry on from the last without a visible pause.
      tw::RotateLocal(steer, -360.0f, 1.0f / _steerRotationRate, RotateMode::Beyond360)
          .SetRelative()
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Incremental);
    }
  }
}

void SeaShipsAnimator::OnDestroy() {
  VehicleAnimator::OnDestroy();
  // Hull and wheel are separate tween targets with endless loops, so each needs its own kill.
  if (auto* b = _body.Get()) tw::Kill(b);
  if (auto* s = _steer.Get()) tw::Kill(s);
}

// --- SubmarineAnimator -------------------------------------------------------------------------

void SubmarineAnimator::Fields(engine::FieldVisitor& f) {
  VehicleAnimator::Fields(f);
  f("_body", _body);
  f("_yOffset", _yOffset);
  f("_moveDuration", _moveDuration);
  f("_scaleValue", _scaleValue);
  f("_scalingSpeed", _scalingSpeed);
}

void SubmarineAnimator::Init() {
  CheckCommon(this, bool(_visualPivot), bool(_specialAnimationOptions));
  WarnIfMissing(this, bool(_body), "_body: the hull will not bob");
  if (auto* body = _body.Get()) {
    _yUp = body->Position().y + _yOffset;
    _yDown = body->Position().y - _yOffset;
    // The ends are fixed around the authored height: a local y of 0.2 with the default offset of
    // 0.5 gives 0.7 and -0.3. The scale is recorded here too, before any tremble can distort it,
    // because StopAnim puts it back.
    _localUp = body->LocalPosition().y + _yOffset;
    _localDown = body->LocalPosition().y - _yOffset;
    _restScale = body->LocalScale();
  }
  InitSpecialAnimations();
}

void SubmarineAnimator::InitSpecialAnimations() {
  // The player gets the bob's start and stop as callbacks, so it can halt the bob and resume it.
  // They capture a plain this, which holds because the animator owns the player.
  _specialAnimations = std::make_unique<SubmarineSpecialAnimations>(
      this, _visualPivot.Get(), node(), _specialAnimationOptions, [this] { MoveAnim(); },
      [this] { StopAnim(); });
}

void SubmarineAnimator::StartMovingAnimation(Callback, Callback) { MoveAnim(); }

// Swings between the ends stored by Init, not around the current height, so it can resume from
// wherever StopAnim left the hull. It does not end a bob already running: call StopAnim before
// calling it again, or two sets of loops will work on one body.
void SubmarineAnimator::MoveAnim() {
  engine::Node* body = _body.Get();
  if (!body) return;
  tw::Manager()
      .ShakeScale(body, _scalingSpeed, _scaleValue, 10, 90, true)
      .SetLoops(-1, LoopType::Restart);
  // In local space, so the bob rides along when the whole vehicle hops in the dance; with the
  // vehicle standing at its place this is the same as bobbing between _yDown and _yUp.
  engine::Ref<engine::Node> bodyRef(body);
  const float down = _localDown;
  const float duration = _moveDuration;
  // From rest the hull has only half the way to go, hence half the time: 0.5 up in 0.5 s by
  // default, then 1.0 in 1 s for each full leg.
  tw::MoveLocalY(body, _localUp, duration * 0.5f).OnComplete(this, [bodyRef, down, duration] {
    if (auto* b = bodyRef.Get()) tw::MoveLocalY(b, down, duration).SetLoops(-1, LoopType::Yoyo);
  });
}

void SubmarineAnimator::StopAnim() {
  if (auto* b = _body.Get()) {
    // The kill comes before the scale is reset, since a live tremble would overwrite it. The
    // height is left as it is; MoveAnim continues from there.
    tw::Kill(b);
    // A tremble cut short would leave the hull squashed for the whole flip.
    b->SetLocalScale(_restScale);
  }
}

void SubmarineAnimator::OnDestroy() {
  VehicleAnimator::OnDestroy();
  StopAnim();
}

}  // namespace popride

// VehicleAnimator is abstract, so only its four concrete kinds are registered.
ENGINE_REGISTER_COMPONENT(popride::JeepAnimator);
ENGINE_REGISTER_COMPONENT(popride::AircraftAnimator);
ENGINE_REGISTER_COMPONENT(popride::SeaShipsAnimator);
ENGINE_REGISTER_COMPONENT(popride::SubmarineAnimator);
