/*
 * Gives a sun its moods: Update counts up to a random pause, then flips a coin between two
 * animator triggers and draws the next pause. Clip events come in through OnAnimationEvent and
 * call methods by name, so Init or UpdateTimer from a clip also restarts the count.
 */
#include "balloons/laughing_sun.h"

#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::ItemSun_BeesAndFlowers);

namespace popride {

void ItemSun_BeesAndFlowers::Fields(engine::FieldVisitor& f) {
  f("_animator", _animator);
  f("_minTimer", _minTimer);
  f("_maxTimer", _maxTimer);
}

void ItemSun_BeesAndFlowers::Awake() {
  if (!_animator) _animator = node()->GetComponentInChildren<engine::Animator>(true);
}

void ItemSun_BeesAndFlowers::Fire(std::string_view trigger) {
  if (auto* a = _animator.Get()) a->SetTrigger(trigger);
}

void ItemSun_BeesAndFlowers::Update() {
  _counter += engine::Engine::Current()->Time().deltaTime;
  // The first pause is the 5 s default of _timer unless Init or UpdateTimer runs earlier.
  if (_counter < _timer) return;
  Fire(WumoLibs::Utils::FlipCoin() ? _satisfyName : _laughName);
  UpdateTimer();
}

void ItemSun_BeesAndFlowers::Init() {
  Fire(_zoomingName);
  UpdateTimer();
}

void ItemSun_BeesAndFlowers::GoZooming() { Fire(_zoomingName); }
void ItemSun_BeesAndFlowers::GoIdle() { Fire(_idleName); }

void ItemSun_BeesAndFlowers::UpdateTimer() {
  _counter = 0;
  _timer = engine::Engine::Current()->GetRandom().Range(_minTimer, _maxTimer);
}

bool ItemSun_BeesAndFlowers::OnAnimationEvent(std::string_view function,
                                              const engine::AnimEventArg&) {
  // Eighteen is the length of the prefix: "Trigger_Animation_GoIdle" becomes "GoIdle", and a bare
  // "GoIdle" works too.
  if (function.starts_with("Trigger_Animation_")) function.remove_prefix(18);
  if (function == "Init") Init();
  else if (function == "GoZooming") GoZooming();
  else if (function == "GoIdle") GoIdle();
  else if (function == "UpdateTimer") UpdateTimer();
  else return false;
  return true;
}

}  // namespace popride
