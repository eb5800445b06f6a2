/*
 * Plays a list of timed steps once, from first to last. Update adds up the frame time and hands
 * every step that has come due to Run, which matches the action name and calls the effect it
 * belongs to. An effect that is not assigned in the scene is passed over silently.
 */
#include "balloons/fx_showcase.h"

#include "balloons/item_anim.h"
#include "balloons/item_correct.h"
#include "balloons/item_present.h"
#include "balloons/laughing_sun.h"
#include "balloons/weather_system.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::FxShowcase);

namespace popride {

using SavedConent::BalloonType;

void FxShowcase::Step::Fields(engine::FieldVisitor& f) {
  f("time", time);
  f("action", action);
  f("position", position);
  f("target", target);
  f("index", index);
}

void FxShowcase::Fields(engine::FieldVisitor& f) {
  f("weather", weather);
  f("presents", presents);
  f("anims", anims);
  f("mark", mark);
  f("sun", sun);
  f("giftSprite", giftSprite);
  f("markSprite", markSprite);
  f("markColor", markColor);
  f("steps", steps);
}

void FxShowcase::Update() {
  // Steps run strictly in list order, so they must be sorted by time: a step at 1 s listed after
  // one at 2 s waits until 2 s. A long frame may run several at once.
  _time += engine::Engine::Current()->Time().deltaTime;
  while (_next < steps.size() && steps[_next].time <= _time) Run(steps[_next++]);
}

void FxShowcase::Run(const Step& s) {
  const std::string& a = s.action;
  if (a == "rain" || a == "snow" || a == "candy" || a == "rainbow") {
    const BalloonType t = a == "rain"   ? BalloonType::w_rain
                          : a == "snow" ? BalloonType::w_snow
                          : a == "candy" ? BalloonType::w_candy
                                         : BalloonType::w_rainbow;
    if (weather) weather->PlayWeather(t, s.position);
  } else if (a == "stop") {
    if (weather) weather->StopAll();
  } else if (a == "gift") {
    // Takes the first idle present; with none idle the step does nothing.
    for (auto& p : presents)
      if (p && p->State() == 0) {
        p->Activate(s.position, giftSprite);
        break;
      }
  } else if (a == "anim") {
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (s.index >= 0 && size_t(s.index) < anims.size() && anims[size_t(s.index)])
      anims[size_t(s.index)]->Activate(s.position);
  } else if (a == "mark") {
    // The simple form shows the sprite white first and fades it to markColor in flight; "mark2" is
    // tinted from the start and ignores the target.
    if (mark) mark->Activate(s.position, s.target, markSprite, markColor, true, nullptr);
  } else if (a == "mark2") {
    if (mark) mark->Activate2(s.position, s.target, markSprite, markColor, false, nullptr);
  } else if (a == "sun") {
    if (sun) sun->Init();
  } else {
    engine::LogWarning("FxShowcase: unknown action \"" + a + "\"");
  }
}

}  // namespace popride
