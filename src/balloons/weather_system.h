// The weather player of the balloon system: rain, snow, a bouncing rainbow and a candy rain,
// started by weather balloons. Authored in the template "templates/balloons/fx/Weather" (placed
// once in "templates/balloons/BalloonSystem"; the balloon system's SC_WeatherSystem points at it).
//
//   WeatherSystem::PlayWeather(BalloonType::w_rain, p)   rain after 0.35 s, sound faded out 0.2 s
//                                                        after the rain's own time
//   WeatherSystem::StopAll()                             hides every effect, cancels what is still
//                                                        pending and silences the weather sounds
#pragma once

#include "content/content_types.h"
#include "lib/time/manager_time.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class CandyRain;  // candy_rain.h

// A rainbow that drops a little, then bounces off to the top corner on the other side, swaying
// up and down on the way.
class ItemRainBow : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Activate(engine::Vec3 p);
  void Hide();
  bool IsActive() const { return _active; }

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::Node> TR_Content;  // the picture, which sways
  float swingPower = 0.3f;               // world units
  float swingSpeed = 6.f;                // radians per second

 protected:
  void Update() override;

 private:
  float _timeValue = 0;
  bool _active = false;
  engine::TweenHandle _flight;
};

class WeatherSystem : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Starts the weather of that kind at world point p; other kinds do nothing.
  void PlayWeather(SavedConent::BalloonType balloonType, engine::Vec3 p);
  void StopAll();

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Weather_Rain;  // its `time`: the rain's length
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Weather_Snow;  // its `time`: the snow's length
  engine::Ref<ItemRainBow> SC_RainBow;
  engine::Ref<CandyRain> SC_CandyRain;
  // Rising bubbles: what a rain balloon brings under water. Optional.
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Weather_Bubbles;

  // Set by the balloon system for the ride's world: rain comes as bubbles.
  bool rainAsBubbles = false;

  // Sound names.
  static constexpr const char* kRainSfx = "fx_raining";
  static constexpr const char* kSnowSfx = "fx_snowing";
  static constexpr const char* kCandySfx = "fx_candyrain";
  static constexpr const char* kBubblesSfx = "fx_anim_bubbles";

 private:
  void TrackDelay(WumoLibs::DelayHandle h);

  // Delays started by PlayWeather that StopAll cancels (the oldest is reused when full).
  static constexpr int kMaxDelays = 8;
  WumoLibs::DelayHandle _delays[kMaxDelays];
  int _nextDelay = 0;
};

}  // namespace popride
