/*
 * Shows the boost effect in two ways. JeepBoost keeps a streak hidden, stretches it along x when a
 * boost begins and shrinks it away towards the end, with both times read from the keys of its
 * boost curve. ParticleBoost plays and stops its particles on request and, for a boost, multiplies
 * their simulation speed by _coeff and later divides it again.
 */
#include "vehicles/vehicle_boost.h"

#include "lib/time/utils.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/particles.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/tween.h"
#include "vehicles/boost_curve.h"

namespace popride {

namespace tw = engine::tw;

// --- JeepBoost ---------------------------------------------------------------------------------

void JeepBoost::Fields(engine::FieldVisitor& f) {
  f("_boostEffect", _boostEffect);
  f("_boostCurve", _boostCurve);
}

float JeepBoost::GrowTime() const {
  if (!_boostCurve) return 0;
  const engine::Curve& c = _boostCurve->curve;
  // The third key marks the end of the growth: keys at 0, 0.2, 0.5, 2 and 2.6 s give 0.5.
  if (c.KeyCount() >= 3) return c.KeyTime(2);
  return WumoLibs::Utils::GetFullTime(c);
}

float JeepBoost::ShrinkTime() const {
  if (!_boostCurve) return 0;
  const engine::Curve& c = _boostCurve->curve;
  if (c.KeyCount() < 2) return 0;
  // The last stretch of the curve, 0.6 s for the same keys. VehicleBase calls DisableEffect at the
  // second to last key of its own curve, so the streak vanishes with the end of the boost only if
  // both fields hold the same curve.
  return WumoLibs::Utils::GetFullTime(c) - c.KeyTime(c.KeyCount() - 2);
}

void JeepBoost::Init() {
  auto* fx = _boostEffect.Get();
  if (!fx) {
    engine::LogWarning("JeepBoost on '" + node()->Name() + "' has no boost effect");
    return;
  }
  if (!_boostCurve || _boostCurve->curve.KeyCount() < 3)
    engine::LogWarning("JeepBoost on '" + node()->Name() +
                       "': the boost curve needs at least three keys; the streak grows over the "
                       "whole boost");
  fx->node()->SetActive(false);
  // Taken before EnableEffect first flattens the streak; this is the size it grows back to.
  _startScale = fx->node()->LocalScale();
}

void JeepBoost::EnableEffect() {
  auto* fx = _boostEffect.Get();
  if (!fx) return;
  engine::Node* n = fx->node();
  // A shrink left from the last boost would otherwise finish later and hide the streak just shown.
  tw::Kill(n);
  n->SetLocalScale(engine::Vec3{0, _startScale.y, 0});
  n->SetActive(true);
  fx->time = _boostCurve ? WumoLibs::Utils::GetFullTime(_boostCurve->curve) : 0;
  engine::Ref<WumoLibs::ParticleElement> fxRef(fx);
  // Play waits until the streak has reached its full length.
  tw::ScaleX(n, _startScale.x, GrowTime()).OnComplete(this, [fxRef] {
    if (auto* e = fxRef.Get()) e->Play();
  });
}

void JeepBoost::DisableEffect() {
  auto* fx = _boostEffect.Get();
  if (!fx) return;
  engine::Node* n = fx->node();
  engine::Ref<engine::Node> nodeRef(n);
  const engine::Vec3 start = _startScale;
  tw::ScaleX(n, 0, ShrinkTime()).OnComplete(this, [nodeRef, start] {
    if (auto* m = nodeRef.Get()) {
      // Hidden first and resized after, so the full-size streak does not flash up at the end.
      m->SetActive(false);
      m->SetLocalScale(start);
    }
  });
}

void JeepBoost::OnDestroy() {
  if (auto* fx = _boostEffect.Get()) tw::Kill(fx->node());
}

// --- Particle boosts ---------------------------------------------------------------------------

void ParticleBoost::Fields(engine::FieldVisitor& f) { f("_boostEffect", _boostEffect); }

void ParticleBoost::EnableEffect() { StartMoveParticles(); }

void ParticleBoost::StartMoveParticles() {
  if (auto* fx = _boostEffect.Get()) fx->Play();
}

void ParticleBoost::DisableEffect() {
  if (auto* fx = _boostEffect.Get()) fx->Stop(true);
}

void ParticleBoost::SpeedUpParticles() {
  auto* fx = _boostEffect.Get();
  if (!fx) return;
  // Scales each system's own speed, so their ratios survive: with a factor of 2, speeds of 1 and
  // 1.5 become 2 and 3. A second call would multiply again, so each speed-up needs one
  // SlowDownParticles to undo it.
  for (auto& ps : fx->arrayParticles)
    if (auto* p = ps.Get()) p->SetSimulationSpeed(p->SimulationSpeed() * _coeff);
}

void ParticleBoost::SlowDownParticles() {
  auto* fx = _boostEffect.Get();
  // A factor of 0 is turned away here because the speeds are divided by it below.
  if (!fx || _coeff == 0) return;
  for (auto& ps : fx->arrayParticles)
    if (auto* p = ps.Get()) p->SetSimulationSpeed(p->SimulationSpeed() / _coeff);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::JeepBoost);
ENGINE_REGISTER_COMPONENT(popride::AircraftBoost);
ENGINE_REGISTER_COMPONENT(popride::SeaShipBoost);
ENGINE_REGISTER_COMPONENT(popride::SubmarineBoost);
