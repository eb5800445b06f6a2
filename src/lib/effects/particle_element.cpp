/*
 * Fires an animator trigger once the effect is both requested and enabled, in whichever order that
 * happens. Play records the request and activates the node, Stop withdraws it and deactivates the
 * node, and an optional timed sequence calls Stop.
 */
#include "lib/effects/particle_element.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::ParticleElement);

namespace WumoLibs {
namespace {
engine::Task StopAfter(engine::Ref<ParticleElement> self, float seconds) {
  co_await engine::Wait(seconds);
  if (self) self->Stop();
}
}  // namespace

void ParticleElement::Fields(engine::FieldVisitor& f) {
  f("anim", anim);
  f("time", time);
}

void ParticleElement::Awake() {
  if (!anim) anim = GetComponent<engine::Animator>();
}

void ParticleElement::Play() {
  _isOn = true;
  _isPlaying = false;
  node()->SetActive(true);
  // Needed when the node was already active and no OnEnable follows. If OnEnable has just started
  // the effect, _isPlaying turns this call into a no-op.
  PlayEffect();
}

void ParticleElement::PlayEffect() {
  if (!_isOn || !_isActive || _isPlaying) return;
  _isPlaying = true;
  // A timer left from an earlier start would cut the new run short.
  CancelSelfStop();
  if (time > 0) _selfStop = engine::StartSequence(this, StopAfter(this, time));
  if (engine::Animator* a = anim.Get()) a->SetTrigger(kTrigger);
}

void ParticleElement::OnEnable() {
  _isActive = true;
  PlayEffect();
}

void ParticleElement::OnDisable() {
  _isActive = false;
  Stop();
}

void ParticleElement::Stop() {
  CancelSelfStop();
  _isOn = false;
  node()->SetActive(false);
}

void ParticleElement::CancelSelfStop() {
  if (_selfStop) engine::StopSequence(_selfStop);
  _selfStop = {};
}

}  // namespace WumoLibs
