/*
 * Plays one weather effect per weather balloon and ends them all together. PlayWeather picks
 * particles, candy or the rainbow by balloon kind and leaves later steps, such as fading a sound,
 * to delays kept in a small ring. StopAll cancels the delays in that ring, then silences and hides
 * the effects. The rainbow runs by itself once activated: a tween sequence moves its node while
 * Update sways the picture inside it, so the two movements add up.
 */
#include "balloons/weather_system.h"

#include <cmath>

#include "balloons/candy_rain.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::ItemRainBow);
ENGINE_REGISTER_COMPONENT(popride::WeatherSystem);

namespace popride {

using SavedConent::BalloonType;
using WumoLibs::ManagerSounds;
using WumoLibs::ManagerTime;

// --- ItemRainBow
// -----------------------------------------------------------------------------------

void ItemRainBow::Fields(engine::FieldVisitor& f) {
  f("TR_Content", TR_Content);
  f("swingPower", swingPower);
  f("swingSpeed", swingSpeed);
}

void ItemRainBow::Activate(engine::Vec3 p) {
  auto& tw = engine::tw::Manager();
  tw.Kill(_flight);  // a second rainbow starts over from the new balloon
  tw.Kill(node());
  node()->SetPosition(p);
  node()->SetActive(true);
  _active = true;
  if (TR_Content) TR_Content->SetLocalPosition({0, 0, 0});
  _timeValue = 0;
  // The side comes from the sign of x: a balloon at x = -3 sends the rainbow to (9, 12), one at x
  // = 2 or exactly 0 to (-9, 12).
  const engine::Vec3 target = p.x < 0 ? engine::Vec3{9, 12, 0} : engine::Vec3{-9, 12, 0};
  engine::Tween& s = tw.Sequence();
  s.SetId(this);
  // For p.y = 3 it sinks to -2 in 0.4 s, then jumps for 1.3 s, so Hide runs about 1.7 s after the
  // start.
  s.Append(tw.MoveY(node(), p.y - 5, 0.4f).SetEase(engine::Ease::OutSine));
  s.Append(tw.Jump(node(), target, 2, 2, 1.3f));
  s.AppendCallback(this, [this] { Hide(); });
  _flight = s;
}

void ItemRainBow::Hide() {
  // The flight goes with it, so a hidden rainbow never moves or hides itself again later.
  engine::tw::Manager().Kill(_flight);
  _flight = {};
  _active = false;
  if (TR_Content) TR_Content->SetLocalPosition({0, 0, 0});
  node()->SetActive(false);
}

void ItemRainBow::Update() {
  if (!_active) return;
  // The phase is in radians: at the default speed of 6 the sway first peaks, 0.3 units up, after
  // about 0.26 s.
  _timeValue += engine::Engine::Current()->Time().deltaTime * swingSpeed;
  if (TR_Content) TR_Content->SetLocalPosition({0, std::sin(_timeValue) * swingPower, 0});
}

// --- WeatherSystem
// ---------------------------------------------------------------------------------

void WeatherSystem::Fields(engine::FieldVisitor& f) {
  f("PS_Weather_Rain", PS_Weather_Rain);
  f("PS_Weather_Snow", PS_Weather_Snow);
  f("SC_RainBow", SC_RainBow);
  f("SC_CandyRain", SC_CandyRain);
  f("PS_Weather_Bubbles", PS_Weather_Bubbles);
}

void WeatherSystem::TrackDelay(WumoLibs::DelayHandle h) {
  _delays[_nextDelay] = h;
  // Slots are filled in turn: after slot 7 comes slot 0 again.
  _nextDelay = (_nextDelay + 1) % kMaxDelays;
}

void WeatherSystem::PlayWeather(BalloonType balloonType, engine::Vec3 p) {
  switch (balloonType) {
    case BalloonType::w_rain:
      if (rainAsBubbles && PS_Weather_Bubbles) {
        ManagerSounds::PlayEffect(kBubblesSfx);
        PS_Weather_Bubbles->Play();
        break;
      }
      // With a rain time of 5 the sound starts at 0.35 s and its fade 5.2 s later, at 5.55 s. The
      // second delay is made only when the first fires, so cancelling the first also prevents the
      // second.
      TrackDelay(ManagerTime::Delay(0.35f, this, [this] {
        ManagerSounds::PlayEffect(kRainSfx);
        float length = 0;
        if (auto* rain = PS_Weather_Rain.Get()) {
          rain->Play();
          length = rain->time;
        }
        TrackDelay(ManagerTime::Delay(length + 0.2f, this,
                                      [] { ManagerSounds::StopSound(kRainSfx, 0.3f); }));
      }));
      break;
    case BalloonType::w_snow: {
      ManagerSounds::PlayEffect(kSnowSfx);
      // Without a snow system the length stays 0, so the sound is told to stop after a delay of
      // zero.
      float length = 0;
      if (auto* snow = PS_Weather_Snow.Get()) {
        snow->Play();
        length = snow->time;
      }
      TrackDelay(
          ManagerTime::Delay(length, this, [] { ManagerSounds::StopSound(kSnowSfx, 0.3f); }));
      break;
    }
    case BalloonType::w_candy:
      if (auto* candy = SC_CandyRain.Get()) candy->Play();
      ManagerSounds::PlayEffect(kCandySfx);
      TrackDelay(ManagerTime::Delay(4, this, [] { ManagerSounds::StopSound(kCandySfx, 0.6f); }));
      break;
    case BalloonType::w_rainbow:
      if (auto* rainbow = SC_RainBow.Get()) rainbow->Activate(p);
      break;
    default:
      break;
  }
}

void WeatherSystem::StopAll() {
  // A rain still waiting for its start must not begin after the ride ended, and the weather's
  // sounds end with the weather instead of running on over the next screen.
  for (auto& h : _delays) {
    ManagerTime::CancelDelay(h);
    h = {};
  }
  ManagerSounds::StopSound(kRainSfx, 0.3f);
  ManagerSounds::StopSound(kSnowSfx, 0.3f);
  ManagerSounds::StopSound(kCandySfx, 0.3f);
  if (auto* rain = PS_Weather_Rain.Get()) rain->Hide();
  if (auto* snow = PS_Weather_Snow.Get()) snow->Hide();
  if (auto* bubbles = PS_Weather_Bubbles.Get()) bubbles->Hide();
  if (auto* rainbow = SC_RainBow.Get()) rainbow->Hide();
  if (auto* candy = SC_CandyRain.Get()) candy->Hide();
}

}  // namespace popride
