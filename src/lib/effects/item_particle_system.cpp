#include "lib/effects/item_particle_system.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace WumoLibs {

namespace {

engine::Task StopAfter(engine::Ref<ItemParticleSystem> self, float seconds, bool anim) {
  co_await engine::Wait(seconds);
  if (self) self->Stop(anim);
}

}  // namespace

void ItemParticleSystem::Fields(engine::FieldVisitor& f) {
  f("arrayParticles", arrayParticles);
  f("time", time);
  f("autoStopWithAnimation", autoStopWithAnimation);
}

void ItemParticleSystem::Awake() {
  // Pooled effects first wake mid-ride: one scratch list serves every wake, so only
  // arrayParticles itself is allocated here.
  static thread_local std::vector<engine::ParticleSystem*> found, below;
  if (arrayParticles.empty()) {
    found.clear();
    node()->GetComponentsInChildren<engine::ParticleSystem>(found, true);
    arrayParticles.reserve(found.size());
    for (auto* ps : found) arrayParticles.emplace_back(ps);
  }
  // A system that started on its own would show before anyone asked for the effect. Systems on
  // this node listed before this component have already woken: silence those that did.
  for (auto& ref : arrayParticles) {
    engine::ParticleSystem* ps = ref.Get();
    if (!ps) continue;
    below.clear();
    ps->node()->GetComponentsInChildren<engine::ParticleSystem>(below, true);
    for (auto* s : below) s->settings.playOnAwake = false;
    if (!_isOn) ps->Stop(true, engine::StopBehavior::StopEmittingAndClear);
  }
}

void ItemParticleSystem::Play() {
  _isOn = true;
  _isPlaying = false;
  node()->SetActive(true);  // runs OnEnable when this makes the node active
  PlayEffect();
}

void ItemParticleSystem::PlayEffect() {
  if (!_isOn || !_isActive || _isPlaying) return;
  _isPlaying = true;
  CancelSelfStop();
  if (time > 0)
    _selfStop = engine::StartSequence(this, StopAfter(this, time, autoStopWithAnimation));
  for (auto& ref : arrayParticles) {
    engine::ParticleSystem* ps = ref.Get();
    if (!ps) continue;
    ps->Stop(true, engine::StopBehavior::StopEmittingAndClear);
    ps->Clear(true);
    ps->Play(true);
  }
}

void ItemParticleSystem::OnEnable() {
  _isActive = true;
  PlayEffect();
}

void ItemParticleSystem::OnDisable() {
  _isActive = false;
  Stop(false);
}

void ItemParticleSystem::Stop(bool anim) {
  _isOn = false;
  CancelSelfStop();
  if (!anim) {
    node()->SetActive(false);
    return;
  }
  for (auto& ref : arrayParticles)
    if (engine::ParticleSystem* ps = ref.Get())
      ps->Stop(true, engine::StopBehavior::StopEmitting);
}

void ItemParticleSystem::Hide() {
  CancelSelfStop();
  _isOn = false;
  _isPlaying = false;
  node()->SetActive(false);
}

void ItemParticleSystem::SetColor(engine::Color color) {
  for (auto& ref : arrayParticles)
    if (engine::ParticleSystem* ps = ref.Get()) ps->SetStartColor(color);
}

bool ItemParticleSystem::SelfStopPending() const {
  return _selfStop && engine::Engine::Current() &&
         engine::Engine::Current()->Sequences().IsRunning(_selfStop);
}

void ItemParticleSystem::CancelSelfStop() {
  if (_selfStop) engine::StopSequence(_selfStop);
  _selfStop = {};
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ItemParticleSystem);
