/*
 * Builds each flip or dance as one tween sequence from the nodes' pose at the moment of the call
 * and keeps its handle in _running. The Perform functions of the variants choose the parts, and
 * RunFlip or RunDance does the work. In the flip the base only crouches while the pivot jumps and
 * turns; in the dance the base travels and the pivot only turns. The completion callbacks put the
 * rest pose back and then notify the caller. A flip may also start a landing wobble as a second
 * sequence, so stopping and the playing check deal with two handles.
 */
#include "vehicles/special_animations.h"

#include <utility>

#include "lib/audio/manager_sounds.h"
#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace popride {

using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::RotateMode;
using engine::Vec3;
namespace tw = engine::tw;

// The strings are the keys of the data asset, so a key can be renamed only together with the
// assets that use it.
void SpecialAnimationOptions::Fields(engine::FieldVisitor& f) {
  f("_jumpDuration", _jumpDuration);
  f("_jumpForce", _jumpForce);
  f("_flipDuration", _flipDuration);
  f("_flipStartTime", _flipStartTime);
  f("_jumpEase", _jumpEase);
  f("_onJumpSfxes", _onJumpSfxes);
  f("_onJumpDownSfxes", _onJumpDownSfxes);
  f("_onFlipRotateSfxes", _onFlipRotateSfxes);
  f("_jump1Force", _jump1Force);
  f("_jump1Duration", _jump1Duration);
  f("_jump2Force", _jump2Force);
  f("_jump2Duration", _jump2Duration);
  f("_jump3Force", _jump3Force);
  f("_jump3Duration", _jump3Duration);
  f("_danceJump1Ease", _danceJump1Ease);
  f("_danceJump2Ease", _danceJump2Ease);
  f("_danceJump3Ease", _danceJump3Ease);
  f("_jumpSfxes", _jumpSfxes);
}

std::string SpecialAnimationOptions::FlipJumpSfx() const {
  return WumoLibs::Utils::GetRandomElement(_onJumpSfxes);
}
std::string SpecialAnimationOptions::FlipJumpDownSfx() const {
  return WumoLibs::Utils::GetRandomElement(_onJumpDownSfxes);
}
std::string SpecialAnimationOptions::FlipRotateSfx() const {
  return WumoLibs::Utils::GetRandomElement(_onFlipRotateSfxes);
}
std::string SpecialAnimationOptions::DanceJumpSfx() const {
  return WumoLibs::Utils::GetRandomElement(_jumpSfxes);
}

// --- SpecialAnimations ------------------------------------------------------------------------

SpecialAnimations::SpecialAnimations(const engine::Object* owner, Node* targetObj, Node* baseObj,
                                     Node* shadow, std::shared_ptr<SpecialAnimationOptions> options)
    : _targetObj(targetObj),
      _baseObj(baseObj),
      _shadow(shadow),
      _options(std::move(options)),
      _owner(owner ? owner : baseObj) {
  // A vehicle without its asset still flips and dances, with the default tuning.
  if (!_options) _options = std::make_shared<SpecialAnimationOptions>();
  // Taken once here rather than at each run, because a pivot caught in mid-wobble or mid-turn
  // would give a false rest pose. Without a pivot, scale 1 and rotation 0 remain.
  if (Node* t = _targetObj.Get()) {
    _pivotRestScale = t->LocalScale();
    _pivotRestRotation = t->LocalRotation();
  }
}

// The sequences live in the engine's tween manager, not in this object, and would go on moving the
// nodes after it is gone.
SpecialAnimations::~SpecialAnimations() { Stop(); }

void SpecialAnimations::Stop() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;  // the engine, and every tween with it, is gone already
  e->Tweens().Kill(_running);
  e->Tweens().Kill(*_wobble);
  _running = {};
  *_wobble = {};
}

// The wobble counts as playing, so this stays true for about 0.95 s (0.35 + 0.35 + 0.25) after a
// flip with a wobble has already called onComplete.
bool SpecialAnimations::IsPlaying() const {
  engine::Engine* e = engine::Engine::Current();
  return e && (e->Tweens().IsActive(_running) || e->Tweens().IsActive(*_wobble));
}

// Static, so that sequence callbacks can use it without capturing the player.
void SpecialAnimations::PlaySfx(const std::string& name, float delay) {
  if (name.empty()) return;
  WumoLibs::ManagerSounds::PlayEffect(name, 0, delay);
}

// A wobble killed halfway leaves the pivot's width anywhere between 0.81 and 1.1 of its rest
// value, so the scale is written back explicitly. Position and rotation are not touched.
void SpecialAnimations::SettlePivot() {
  auto& mgr = tw::Manager();
  if (mgr.IsActive(*_wobble)) mgr.Kill(*_wobble);
  *_wobble = {};
  if (Node* t = _targetObj.Get()) t->SetLocalScale(_pivotRestScale);
}

void SpecialAnimations::PerformFlip(Callback onComplete) {
  RunFlip({true, true}, nullptr, std::move(onComplete));
}

void SpecialAnimations::PerformDance(Callback onComplete) {
  // The shadow is looked up at each call, since the node may have gone since construction.
  RunDance(_shadow.Get() != nullptr, std::move(onComplete));
}

// With the default tuning the base crouches from 0 to 0.15 s, the pivot jumps from 0.15 to 1.15,
// turns from 0.3 to 1.1 and squashes from 1.0 to 1.2, which ends the sequence.
void SpecialAnimations::RunFlip(FlipParts parts, Callback beforeEnd, Callback onComplete) {
  Node* pivot = _targetObj.Get();
  Node* base = _baseObj.Get();
  // With a node missing there is nothing to animate, but both callbacks still run, at once and in
  // the usual order, so a caller waiting for the end is not left hanging.
  if (!pivot || !base) {
    if (beforeEnd) beforeEnd();
    if (onComplete) onComplete();
    return;
  }
  SettlePivot();
  const SpecialAnimationOptions& o = *_options;
  // Start and end of the jump: the vehicle lands where it took off, and the completion writes this
  // position once more.
  const Vec3 p0 = pivot->LocalPosition();
  const Vec3 s0 = base->LocalScale();
  const Vec3 rest = _pivotRestScale;
  const float restRotation = _pivotRestRotation;

  auto& seq = tw::Sequence();
  seq.SetTarget(base);
  seq.Insert(0, tw::Scale(base, s0 * kCrouch, kCrouchTime).SetEase(Ease::Linear));
  // The callback shares ownership of the options, so the sound lists outlive the player if need
  // be. The random sound is picked when the callback fires, not when the sequence is built.
  seq.InsertCallback(kCrouchTime, _owner, [o = _options] { PlaySfx(o->FlipJumpSfx(), 0.1f); });
  seq.Insert(kCrouchTime,
             tw::JumpLocal(pivot, p0, o.JumpForce(), 1, o.JumpDuration()).SetEase(o.JumpEase()));
  seq.Insert(kCrouchTime, tw::Scale(base, s0, kUncrouchTime));
  // Two yoyo loops of 0.1 s: down to 90% of the rest scale and back again.
  if (parts.landingSquash) {
    seq.Insert(o.JumpDuration(),
               tw::Scale(pivot, rest * kCrouch, 0.1f).SetLoops(2, LoopType::Yoyo));
  }
  // Relative, so the turn is added to the current angle: from a rest angle of 10 it ends at 370,
  // which the completion sets back to 10.
  seq.Insert(o.FlipstartTime(),
             tw::RotateLocal(pivot, 360.0f, o.FlipDuration(), RotateMode::Beyond360).SetRelative());
  seq.InsertCallback(o.FlipstartTime(), _owner, [o = _options] { PlaySfx(o->FlipRotateSfx(), 0); });

  // The node may be destroyed before the sequence ends, so the completion holds a reference it can
  // test instead of a bare pointer.
  engine::Ref<Node> pivotRef(pivot);
  seq.OnComplete(_owner,
                 [options = _options, wobble = _wobble, pivotRef, p0, rest, restRotation, parts,
                  beforeEnd = std::move(beforeEnd), onComplete = std::move(onComplete)] {
                   if (Node* t = pivotRef.Get()) {
                     // A full turn is no turn: keep the angle small so later turns start from rest.
                     t->SetLocalRotation(restRotation);
                     t->SetLocalPosition(p0);
                   }
                   PlaySfx(options->FlipJumpDownSfx(), 0.05f);
                   // The wobble's handle is stored before the callbacks below run: if onComplete
                   // starts the next flip, SettlePivot must be able to find and kill this wobble.
                   if (parts.landingWobble) {
                     if (Node* t = pivotRef.Get()) {
                       auto& wob = tw::Sequence();
                       wob.SetTarget(t);
                       // The width narrows to 81%, overshoots to 110% and returns to rest. All
                       // three targets derive from the rest scale, so repeated flips add up no
                       // error.
                       wob.Append(tw::ScaleX(t, rest.x * 0.81f, 0.35f))
                           .Append(tw::ScaleX(t, rest.x * 1.1f, 0.35f))
                           .Append(tw::ScaleX(t, rest.x, 0.25f));
                       *wobble = wob;
                     }
                   }
                   if (beforeEnd) beforeEnd();
                   if (onComplete) onComplete();
                 });
  _running = seq;
}

// The hops use world positions: a base at x = 2 goes to 7, then to 14, then back to 2. With the
// default tuning each crouch and hop takes 0.15 + 1.0 s.
void SpecialAnimations::RunDance(bool withShadow, Callback onComplete) {
  Node* pivot = _targetObj.Get();
  Node* base = _baseObj.Get();
  if (!pivot || !base) {
    if (onComplete) onComplete();
    return;
  }
  const SpecialAnimationOptions& o = *_options;
  const Vec3 P0 = base->Position();
  const float y0 = base->LocalScale().y;
  const Vec3 P1{P0.x + kDanceHop1, P0.y, 0};
  const Vec3 P2{P1.x + kDanceHop2, P1.y, 0};
  const float restRotation = _pivotRestRotation;

  auto& seq = tw::Sequence();
  seq.SetTarget(base);
  // Called three times, before each hop. The sound callback is appended after the crouch and
  // therefore fires at take-off. The outer lambda may capture locals by reference because it runs
  // only within this function; the inner one fires later and copies the options.
  auto crouch = [&](auto& s) {
    s.Append(tw::ScaleY(base, y0 * kCrouch, kCrouchTime).SetEase(Ease::Linear));
    s.AppendCallback(_owner, [opt = _options] { PlaySfx(opt->DanceJumpSfx(), 0.1f); });
  };
  crouch(seq);
  seq.Append(tw::Jump(base, P1, o.Jump1Force(), 1, o.Jump1Duration()).SetEase(o.DanceJump1Ease()));
  // Join starts this together with the hop just appended, so the base regains its height while
  // rising.
  seq.Join(tw::ScaleY(base, y0, kUncrouchTime));
  crouch(seq);
  seq.Append(tw::Jump(base, P2, o.Jump2Force(), 1, o.Jump2Duration()).SetEase(o.DanceJump2Ease()));
  seq.Join(tw::ScaleY(base, y0, kUncrouchTime));
  crouch(seq);
  // Read after the third crouch and before the hop is appended, when the sequence's length equals
  // the take-off time: 1.15 + 1.15 + 0.15 = 2.45 s by default. The spin then starts at 2.70. Read
  // any later, it would include the hop itself.
  const float hop3Start = seq.Duration();
  seq.Append(tw::Jump(base, P0, o.Jump3Force(), 1, o.Jump3Duration()).SetEase(o.DanceJump3Ease()));
  seq.Join(tw::ScaleY(base, y0, kUncrouchTime));
  seq.Insert(
      hop3Start + 0.25f,
      tw::RotateLocal(pivot, -360.0f, o.FlipDuration(), RotateMode::Beyond360).SetRelative());

  engine::Ref<Node> pivotRef(pivot);
  // An empty reference switches off both the following and the restoring of the shadow below.
  engine::Ref<Node> shadowRef = withShadow ? _shadow : engine::Ref<Node>();
  Vec3 S0, k0{1, 1, 1};
  float d0 = 0;
  if (Node* sh = shadowRef.Get()) {
    S0 = sh->Position();
    k0 = sh->LocalScale();
    d0 = Vec3::Distance(pivot->Position(), S0);
    // The shadow stays on the ground under the pivot and shrinks as the vehicle rises.
    seq.OnUpdate(_owner, [pivotRef, shadowRef, S0, k0, d0] {
      Node* sn = shadowRef.Get();
      Node* pv = pivotRef.Get();
      if (!sn || !pv) return;
      const Vec3 pp = pv->Position();
      sn->SetPosition({pp.x, S0.y, 0});
      // Measured after the shadow has moved under the pivot, so sideways travel does not count as
      // height.
      const float d = Vec3::Distance(pp, sn->Position());
      // The scale is inversely proportional to the distance: with a rest distance of 2 and a rest
      // scale of 1, a distance of 5 gives 0.4. Near-zero distances keep the rest scale and avoid a
      // division by zero.
      const float k = (d0 > 1e-4f && d > 1e-4f) ? k0.x * d0 / d : k0.x;
      sn->SetLocalScale(Vec3{k, k, k});
    });
  }
  // Removes the full turn from the pivot's angle and returns the shadow to its exact starting
  // place and scale, including y and z scales that the updates had set equal to x.
  seq.OnComplete(_owner,
                 [pivotRef, shadowRef, S0, k0, restRotation, onComplete = std::move(onComplete)] {
                   if (Node* pv = pivotRef.Get()) pv->SetLocalRotation(restRotation);
                   if (Node* sh = shadowRef.Get()) {
                     sh->SetPosition(S0);
                     sh->SetLocalScale(k0);
                   }
                   if (onComplete) onComplete();
                 });
  _running = seq;
}

// --- Variants ----------------------------------------------------------------------------------

AircraftSpecialAnimations::AircraftSpecialAnimations(
    const engine::Object* owner, Node* targetObj, Node* baseObj,
    std::shared_ptr<SpecialAnimationOptions> options)
    : SpecialAnimations(owner, targetObj, baseObj, nullptr, std::move(options)) {}

void AircraftSpecialAnimations::PerformFlip(Callback onComplete) {
  RunFlip({true, true}, nullptr, std::move(onComplete));
}
void AircraftSpecialAnimations::PerformDance(Callback onComplete) {
  RunDance(false, std::move(onComplete));
}

SeaShipSpecialAnimator::SeaShipSpecialAnimator(const engine::Object* owner, Node* targetObj,
                                               Node* baseObj,
                                               std::shared_ptr<SpecialAnimationOptions> options)
    : SpecialAnimations(owner, targetObj, baseObj, nullptr, std::move(options)) {}

void SeaShipSpecialAnimator::PerformFlip(Callback onComplete) {
  // Keeps the landing squash but leaves out the wobble.
  RunFlip({true, false}, nullptr, std::move(onComplete));
}
void SeaShipSpecialAnimator::PerformDance(Callback onComplete) {
  RunDance(false, std::move(onComplete));
}

SubmarineSpecialAnimations::SubmarineSpecialAnimations(
    const engine::Object* owner, Node* targetObj, Node* baseObj,
    std::shared_ptr<SpecialAnimationOptions> options, Callback moveAnim, Callback stopAnim)
    : SpecialAnimations(owner, targetObj, baseObj, nullptr, std::move(options)),
      _moveAnim(std::move(moveAnim)),
      _stopAnim(std::move(stopAnim)) {}

// The vehicle's own movement is stopped before the flip and started again through beforeEnd, ahead
// of onComplete. _moveAnim is passed as a copy because later flips need it too. Neither squash nor
// wobble is used.
void SubmarineSpecialAnimations::PerformFlip(Callback onComplete) {
  if (_stopAnim) _stopAnim();
  RunFlip({false, false}, _moveAnim, std::move(onComplete));
}
void SubmarineSpecialAnimations::PerformDance(Callback onComplete) {
  RunDance(false, std::move(onComplete));
}

}  // namespace popride

ENGINE_REGISTER_RECORD(popride::SpecialAnimationOptions);
