/*
 * Takes a vehicle through its ride: set up hidden, driven in from the left, then started, stopped
 * and sent into actions until its node is destroyed. Each kind's Init finds its animator and boost
 * effect first and then calls VehicleBase::Init, which sets both up. _isMoving gates the wheels
 * and the boost's movement, _isDoingAction keeps a second action out, and _stopRequested stops a
 * finishing flip or dance from setting the vehicle going again. Actions end later, in the
 * animator's callback or in a timed task, and that is where _isDoingAction is cleared.
 */
#include "vehicles/vehicle_base.h"

#include <utility>

#include "lib/audio/manager_sounds.h"
#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/tween.h"
#include "vehicles/boost_curve.h"
#include "vehicles/vehicle_animator.h"
#include "vehicles/vehicle_boost.h"
#include "vehicles/wheel.h"

namespace popride {

using engine::Ease;
using engine::Node;
using engine::Task;
using engine::Vec3;
namespace tw = engine::tw;

namespace {

float DeltaTime() {
  engine::Engine* e = engine::Engine::Current();
  // Without a current engine no time passes, so the boost timer simply stands.
  return e ? e->Time().deltaTime : 0.f;
}

float CurveLength(const std::shared_ptr<BoostCurve>& c) {
  return c ? WumoLibs::Utils::GetFullTime(c->curve) : 0.f;
}

// The time of the key before the last one: where the boost effect starts to wind down.
float SecondToLastKeyTime(const std::shared_ptr<BoostCurve>& c) {
  // For keys at 0, 0.5, 2 and 3 s this gives 2. With fewer than two keys there is no such key, and
  // the whole length is used.
  if (!c || c->curve.KeyCount() < 2) return CurveLength(c);
  return c->curve.KeyTime(c->curve.KeyCount() - 2);
}

}  // namespace

VehicleBase::VehicleBase() = default;
VehicleBase::~VehicleBase() = default;

void VehicleBase::Fields(engine::FieldVisitor& f) {
  f("_xOffset", _xOffset);
  f("_sceneEnterDuration", _sceneEnterDuration);
  f("_sceneEnterEase", _sceneEnterEase);
  f("_boostCurve", _boostCurve);
  f("_endingeVolume", _endingeVolume);
  f("_renderersForWidthCalculation", _renderersForWidthCalculation);
  f("_character", _character);
  f("_beepSfx", _beepSfx);
  f("_frontPoint", _frontPoint);
}

// Expects _customAnimator and _boost to be filled in by the kind's Init. The node stays inactive
// from here until Activate.
void VehicleBase::Init(Vec3 startPos) {
  if (auto* a = _customAnimator.Get()) {
    a->Init();
  } else {
    engine::LogWarning("Vehicle '" + node()->Name() + "' has no animator: it will not move");
  }
  node()->SetActive(false);
  if (auto* c = _character.Get()) c->Init();
  if (auto* b = _boost.Get()) {
    b->Init();
  } else {
    engine::LogWarning("Vehicle '" + node()->Name() + "' has no boost effect");
  }
  if (!_boostCurve)
    engine::LogWarning("Vehicle '" + node()->Name() + "' has no boost curve: boosts end at once");

  _startPos = startPos;
  _curX = startPos.x;
  // Widths are added up as if the parts stood side by side: 3 and 1.5 give 4.5, and overlaps count
  // twice. The sum goes on top of the field's present value, so Init counts on running once per
  // vehicle.
  for (auto& r : _renderersForWidthCalculation)
    if (auto* sr = r.Get()) _objectWidth += sr->GetBounds().Size().x;

  WumoLibs::ManagerSounds::PlayBackground(SfxName::engineSfx, 0, 0, _endingeVolume);
}

void VehicleBase::Activate(Callback onComplete) {
  const engine::Bounds screen = WumoLibs::Utils::ScreenBounds2D();
  // With a screen reaching 9 units to each side of x 0 and a vehicle 4.5 wide, the drive begins at
  // x -13.5. Taking the full width, not half, leaves a gap before the screen edge when the origin
  // is in the middle. The node is placed before it is activated, so it does not show up at its old
  // position.
  node()->SetPosition({-(screen.extents.x + _objectWidth), _startPos.y, 0});
  node()->SetActive(true);

  SetMovingOn();
  if (auto* a = _customAnimator.Get()) a->StartMovingAnimation(nullptr, nullptr);
  PlayDriverAnimation(ItemChar::CharAnimName::idle);

  auto& seq = tw::Sequence();
  seq.SetTarget(node());
  seq.Append(EnterScene(std::move(onComplete)));
  // The pause counts from arrival, so the horn sounds a quarter of a second after the vehicle has
  // reached its place.
  seq.AppendInterval(0.25f);
  seq.AppendCallback(this, [this] { DoBeep(); });
}

engine::Tween& VehicleBase::EnterScene(Callback onComplete) {
  return tw::MoveX(node(), _curX, _sceneEnterDuration)
      .SetEase(_sceneEnterEase)
      .OnComplete(this, [this, onComplete = std::move(onComplete)] {
        // The callback runs while the vehicle still counts as moving, and SetMovingOff follows it.
        // A start therefore belongs after this callback, not inside it.
        if (onComplete) onComplete();
        SetMovingOff();
      });
}

void VehicleBase::Deactivate(Callback onComplete) {
  if (onComplete) onComplete();
  engine::Destroy(node());
}

void VehicleBase::PlayDriverAnimation(ItemChar::CharAnimName animName) {
  if (auto* c = _character.Get()) c->PlayAnim(animName);
}

void VehicleBase::DoBeep() {
  if (_beepSfx.empty()) return;
  if (auto* channel = WumoLibs::ManagerSounds::PlayEffect(_beepSfx)) {
    // Halves whatever level the channel was given, so 0.8 becomes 0.4, and leaves other sounds
    // alone.
    if (auto* out = channel->Source()) out->SetVolume(out->Volume() * 0.5f);
  }
}

// True means the action was accepted, not that it is over; onComplete reports the end. On false
// the callback is dropped without being called. The busy flag is set by the action itself, in
// PerformBoost or PerformSpecial.
bool VehicleBase::TryMakeAction(VehicleAction vehicleAction, Callback onComplete) {
  if (_isDoingAction) return false;
  switch (vehicleAction) {
    case VehicleAction::Dance:
      PerformDance(std::move(onComplete));
      break;
    case VehicleAction::Flip:
      PerformFlip(std::move(onComplete));
      break;
    case VehicleAction::Boost:
      PerformBoost(std::move(onComplete));
      break;
    default:
      return false;
  }
  return true;
}

void VehicleBase::StartVehicle(Callback onComplete) {
  // Withdrawing the request lets a flip or dance that is still running set the vehicle moving when
  // it ends.
  _stopRequested = false;
  SetMovingOn();
  if (onComplete) onComplete();
}

void VehicleBase::StopVehicle(bool anim, Callback onComplete) {
  // Set before any waiting, because the running flip or dance reads it as it ends. Otherwise the
  // vehicle would start moving again for the moment between the action's end and the brake.
  _stopRequested = true;
  if (anim && _isDoingAction) {
    // The vehicle and the callback are parameters, not captures: a coroutine keeps its parameters
    // in its own frame, while captures live in the lambda object, which is gone once StopVehicle
    // returns.
    auto wait = [](engine::Ref<VehicleBase> self, Callback done) -> Task {
      // By reference (see engine::Until): a copied Ref released the vehicle's life token twice.
      co_await engine::Until([&self] { return !self || !self->_isDoingAction; });
      // The wait also ends when the vehicle is destroyed; then there is nothing to brake and the
      // callback is not called.
      if (!self) co_return;
      self->SetMovingOff();
      self->DoBrake(std::move(done));
    };
    engine::StartSequence(this, wait(engine::Ref<VehicleBase>(this), std::move(onComplete)));
    return;
  }
  SetMovingOff();
  DoBrake(std::move(onComplete));
}

void VehicleBase::DoBrake(Callback onComplete) {
  constexpr float kInertiaOffset = 0.23f;
  constexpr float kInertiaDuration = 0.11f;
  constexpr float kBackToNormal = 0.3f;
  constexpr float kBodyRotation = 1.1f;
  Node* n = node();
  // The place to come back to. From x -3 the vehicle slides to -2.77 in 0.11 s and returns to -3
  // in another 0.3 s.
  const float x0 = n->LocalPosition().x;

  auto& move = tw::Sequence();
  move.SetTarget(n);
  move.Append(tw::MoveLocalX(n, x0 + kInertiaOffset, kInertiaDuration).SetEase(Ease::Linear))
      .Append(tw::MoveLocalX(n, x0, kBackToNormal).SetEase(Ease::Linear));

  // The tilt runs alongside the slide with the same two durations, 0.41 s in all. Only this
  // sequence reports completion, so the durations must stay matched for the slide to be over by
  // then. It ends at a rotation of 0, not at the angle it began with.
  auto& turn = tw::Sequence();
  turn.SetTarget(n);
  turn.Append(tw::RotateLocal(n, -kBodyRotation, kInertiaDuration).SetEase(Ease::Linear))
      .Append(tw::RotateLocal(n, 0, kBackToNormal).SetEase(Ease::Linear));
  turn.OnComplete(this, [onComplete = std::move(onComplete)] {
    if (onComplete) onComplete();
  });
}

void VehicleBase::UpdateFrame(float speed) {
  if (auto* a = _customAnimator.Get()) a->UpdateFrame(nullptr);
  if (_isMoving && _isInBoost) MoveDuringBoost();
}

void VehicleBase::MoveDuringBoost() {
  const float value = _boostCurve ? _boostCurve->Evaluate(_curveTimer) : 0.f;
  // Worked out afresh from the start position each frame, so errors do not build up: a curve value
  // of 0.4 with an offset of 2.5 puts a vehicle from x -3 at x -2. The timer advances after the
  // sample, so the first frame shows the curve at 0.
  _curX = _startPos.x + value * _xOffset;
  node()->SetPosition({_curX, _startPos.y, 0});
  _curveTimer += DeltaTime();
}

// Starts two tasks at the same moment: one winds the effect down at the second to last key, the
// other ends the boost at the full length. With keys at 0, 0.5, 2 and 3 s that is at 2 s and 3 s.
// _isMoving is left alone, and since UpdateFrame checks it, a standing vehicle boosts without
// leaving its place.
void VehicleBase::PerformBoost(Callback onComplete) {
  _isInBoost = true;
  _isDoingAction = true;
  _curveTimer = 0;
  _curX = _startPos.x;
  if (auto* a = _customAnimator.Get()) a->SwitchToBoost(nullptr);
  OnBoostStartHandleBoostAnim();
  // The driver shares the thrill; the clip returns to idle by itself.
  PlayDriverAnimation(ItemChar::CharAnimName::wow);

  auto boost = [](engine::Ref<VehicleBase> self, float length, Callback done) -> Task {
    co_await engine::Wait(length);
    VehicleBase* v = self.Get();
    // The vehicle may have been destroyed during the wait; the task then ends without calling
    // back.
    if (!v) co_return;
    if (auto* a = v->_customAnimator.Get()) a->SwitchFromBoost(nullptr);
    v->_curveTimer = 0;
    v->_curX = v->_startPos.x;
    // Frames seldom fall exactly on the end of the curve, so the vehicle is put back on its place
    // here.
    v->node()->SetPosition(v->_startPos);
    // Both flags are cleared before the callback, so it can ask for the next action straight away.
    v->_isDoingAction = false;
    v->_isInBoost = false;
    if (done) done();
  };
  auto effectEnd = [](engine::Ref<VehicleBase> self, float at) -> Task {
    co_await engine::Wait(at);
    if (VehicleBase* v = self.Get()) v->OnBoostEndHandleBoostAnim();
  };
  engine::Ref<VehicleBase> self(this);
  engine::StartSequence(this, boost(self, CurveLength(_boostCurve), std::move(onComplete)));
  engine::StartSequence(this, effectEnd(self, SecondToLastKeyTime(_boostCurve)));
}

void VehicleBase::PerformSpecial(bool flip, Callback onComplete) {
  SetMovingOff();
  _isDoingAction = true;
  PlayDriverAnimation(ItemChar::CharAnimName::happy);
  // Runs when the flip or dance is over. The busy flag is cleared before onComplete, so the
  // callback can request another action, and movement resumes only if no stop came in meanwhile.
  auto done = [this, onComplete = std::move(onComplete)] {
    if (!_stopRequested) SetMovingOn();
    _isDoingAction = false;
    if (onComplete) onComplete();
  };
  VehicleAnimator* a = _customAnimator.Get();
  if (!a) {
    // With no animator the action ends on the spot, so the busy flag does not stay set.
    done();
  } else if (flip) {
    a->PerformFlip(std::move(done));
  } else {
    a->PerformDance(std::move(done));
  }
}

void VehicleBase::PerformDance(Callback onComplete) {
  PerformSpecial(false, std::move(onComplete));
}

void VehicleBase::PerformFlip(Callback onComplete) { PerformSpecial(true, std::move(onComplete)); }

Vec3 VehicleBase::FrontPoint() const {
  // Without an authored front point, the vehicle's origin stands in for it.
  if (Node* f = _frontPoint.Get()) return f->Position();
  return node()->Position();
}

// --- Kinds -------------------------------------------------------------------------------------

void VehicleWithWheels::Fields(engine::FieldVisitor& f) {
  VehicleBase::Fields(f);
  f("_arrayWheels", _arrayWheels);
}

void VehicleWithWheels::Init(Vec3 startPos) {
  // Both lookups come before VehicleBase::Init, which initialises what it finds and logs what is
  // missing.
  _customAnimator = GetComponent<JeepAnimator>();
  _boost = GetComponent<JeepBoost>();
  for (auto& w : _arrayWheels)
    if (auto* wheel = w.Get()) wheel->Init();
  VehicleBase::Init(startPos);
}

void VehicleWithWheels::UpdateFrame(float speed) {
  VehicleBase::UpdateFrame(speed);
  // The base call stays ahead of this check, so the animator gets its frame even while the vehicle
  // stands; only the wheels are held.
  if (!_isMoving) return;
  for (auto& w : _arrayWheels)
    if (auto* wheel = w.Get()) wheel->UpdateFrame(speed);
}

void VehicleWithWheels::SetMovingOn() { _isMoving = true; }
void VehicleWithWheels::SetMovingOff() { _isMoving = false; }
void VehicleWithWheels::OnBoostStartHandleBoostAnim() {
  if (auto* b = _boost.Get()) b->EnableEffect();
}
void VehicleWithWheels::OnBoostEndHandleBoostAnim() {
  if (auto* b = _boost.Get()) b->DisableEffect();
}

void VehicleParticleKind::SetMovingOn() {
  _isMoving = true;
  if (auto* b = _boost.Get()) b->EnableEffect();
}
void VehicleParticleKind::SetMovingOff() {
  _isMoving = false;
  if (auto* b = _boost.Get()) b->DisableEffect();
}
void VehicleParticleKind::OnBoostStartHandleBoostAnim() {
  // The cast gives null both for a missing boost and for one without particle speed control, and
  // the boost then runs without the speed-up.
  if (auto* p = dynamic_cast<IParticleBoost*>(_boost.Get())) p->SpeedUpParticles();
}
void VehicleParticleKind::OnBoostEndHandleBoostAnim() {
  if (auto* p = dynamic_cast<IParticleBoost*>(_boost.Get())) p->SlowDownParticles();
}

void VehiclePlane::Init(Vec3 startPos) {
  _customAnimator = GetComponent<AircraftAnimator>();
  _boost = GetComponent<AircraftBoost>();
  VehicleBase::Init(startPos);
}
void VehicleHelicopter::Init(Vec3 startPos) {
  // Uses the same animator and boost types as VehiclePlane, so a change to either affects both
  // kinds.
  _customAnimator = GetComponent<AircraftAnimator>();
  _boost = GetComponent<AircraftBoost>();
  VehicleBase::Init(startPos);
}
void VehicleShip::Init(Vec3 startPos) {
  _customAnimator = GetComponent<SeaShipsAnimator>();
  _boost = GetComponent<SeaShipBoost>();
  VehicleBase::Init(startPos);
}
void VehicleSubmarine::Init(Vec3 startPos) {
  _customAnimator = GetComponent<SubmarineAnimator>();
  _boost = GetComponent<SubmarineBoost>();
  VehicleBase::Init(startPos);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::VehicleWithWheels);
ENGINE_REGISTER_COMPONENT(popride::VehiclePlane);
ENGINE_REGISTER_COMPONENT(popride::VehicleHelicopter);
ENGINE_REGISTER_COMPONENT(popride::VehicleShip);
ENGINE_REGISTER_COMPONENT(popride::VehicleSubmarine);
