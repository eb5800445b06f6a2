// The weather player: rain, snow, candy rain and the bouncing rainbow, from the real template.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "balloons/candy_rain.h"
#include "balloons/fx_fixture.h"
#include "balloons/weather_system.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/particles.h"

namespace popride {
namespace {

using SavedConent::BalloonType;
using testing::FxTest;

struct WeatherTest : FxTest {
  WeatherSystem* weather = nullptr;
  CandyRain* candy = nullptr;
  void SetUp() override {
    FxTest::SetUp();
    weather = Place("templates/balloons/fx/Weather")->GetComponent<WeatherSystem>();
    ASSERT_NE(weather, nullptr);
    ASSERT_TRUE(weather->PS_Weather_Rain && weather->PS_Weather_Snow && weather->SC_RainBow &&
                weather->SC_CandyRain);
    candy = weather->SC_CandyRain.Get();
    ASSERT_GT(candy->arrayItemCandy.size(), 4u);
    ASSERT_FALSE(candy->arraySprites.empty());
  }
  static int Particles(WumoLibs::ItemParticleSystem* ps) {
    int n = 0;
    for (auto& s : ps->arrayParticles)
      if (s) n += s->ParticleCount();
    return n;
  }
  int ActiveCandies() const {
    int n = 0;
    for (auto& c : candy->arrayItemCandy) n += c->active ? 1 : 0;
    return n;
  }
  // Every candy back in the pool: inactive, node hidden.
  void ExpectCandiesPooled() const {
    for (auto& c : candy->arrayItemCandy) {
      EXPECT_FALSE(c->active);
      EXPECT_FALSE(c->node()->ActiveInHierarchy());
    }
  }
};

TEST_F(WeatherTest, RainStartsAfterAPauseAndItsSoundFadesAfterTheRain) {
  auto* rain = weather->PS_Weather_Rain.Get();
  rain->time = 5;
  const double t0 = Now();
  weather->PlayWeather(BalloonType::w_rain, {0, 0, 0});
  StepSeconds(0.3f);
  EXPECT_TRUE(Times("fx_raining").empty());
  EXPECT_FALSE(rain->IsOn());
  StepSeconds(0.1f);
  ASSERT_EQ(Times("fx_raining").size(), 1u);
  EXPECT_NEAR(Times("fx_raining")[0] - t0, 0.35, 0.02);
  StepSeconds(1);
  EXPECT_GT(Particles(rain), 50);  // it really rains

  // The sound fades over 0.3 s from 0.35 + 5 + 0.2 = 5.55 s after the pop.
  while (Now() - t0 < 5.5) Step();
  const float full = Volume("fx_raining");
  ASSERT_GT(full, 0);
  while (Now() - t0 < 5.62) Step();
  EXPECT_LT(Volume("fx_raining"), full);
  StepSeconds(0.5f);
  EXPECT_LT(Volume("fx_raining"), 0.01f);
  // The effect ended by itself and its drops fall out.
  StepSeconds(2);
  EXPECT_EQ(Particles(rain), 0);
}

TEST_F(WeatherTest, SnowAndCandyStartAtOnceAndTheirSoundsFadeOnTime) {
  struct Case {
    BalloonType type;
    const char* sfx;
    float soundFor;  // seconds until the fade starts
  };
  const float snowTime = weather->PS_Weather_Snow->time;
  for (Case c : {Case{BalloonType::w_snow, "fx_snowing", snowTime},
                 Case{BalloonType::w_candy, "fx_candyrain", 4.f}}) {
    SCOPED_TRACE(c.sfx);
    const double t0 = Now();
    weather->PlayWeather(c.type, {0, 0, 0});
    ASSERT_EQ(Times(c.sfx).size(), 1u);
    EXPECT_NEAR(Times(c.sfx)[0], t0, 0.001);
    if (c.type == BalloonType::w_snow) {
      EXPECT_TRUE(weather->PS_Weather_Snow->IsOn());
    }
    if (c.type == BalloonType::w_candy) {
      EXPECT_EQ(candy->State(), 1);
    }
    while (Now() - t0 < c.soundFor - 0.05) Step();
    const float full = Volume(c.sfx);
    if (full < 0) continue;  // the clip is shorter than the weather: nothing left to fade
    StepSeconds(0.12f);
    EXPECT_LT(Volume(c.sfx), full);
    weather->StopAll();
    StepSeconds(1);
  }
}

TEST_F(WeatherTest, OtherKindsPlayNoWeather) {
  for (BalloonType t : {BalloonType::value, BalloonType::p_gift, BalloonType::v_boost}) {
    weather->PlayWeather(t, {0, 0, 0});
    StepSeconds(0.5f);
  }
  EXPECT_TRUE(sounds.empty());
  EXPECT_FALSE(weather->PS_Weather_Rain->IsOn());
  EXPECT_FALSE(weather->SC_RainBow->IsActive());
  EXPECT_EQ(candy->State(), 0);
}

TEST_F(WeatherTest, RainbowDropsThenBouncesToTheFarTopCorner) {
  ItemRainBow* rb = weather->SC_RainBow.Get();
  struct Case {
    float x;
    float endX;
  };
  for (Case c : {Case{-3, 9}, Case{0, -9}, Case{4, -9}}) {
    SCOPED_TRACE(c.x);
    weather->PlayWeather(BalloonType::w_rainbow, {c.x, 1, 0});
    EXPECT_TRUE(rb->IsActive());
    const double t0 = Now();
    StepUntil(t0, 0.39);
    EXPECT_NEAR(rb->node()->Position().y, 1 - 5, 0.05f);
    EXPECT_NEAR(rb->node()->Position().x, c.x, 0.001f);
    // It sways while it flies.
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 40; ++i) {
      Step();
      lo = std::min(lo, rb->TR_Content->LocalPosition().y);
      hi = std::max(hi, rb->TR_Content->LocalPosition().y);
    }
    EXPECT_GT(hi - lo, rb->swingPower);
    while (rb->IsActive() && Now() < 100) {
      const engine::Vec3 p = rb->node()->Position();
      Step();
      if (!rb->IsActive()) {
        EXPECT_NEAR(p.x, c.endX, 0.3f);
        EXPECT_NEAR(p.y, 12, 0.3f);
      }
    }
    EXPECT_FALSE(rb->node()->ActiveSelf());
    EXPECT_EQ(rb->TR_Content->LocalPosition().y, 0);
  }
}

TEST_F(WeatherTest, CandyColumnsSpanTheScreen) {
  candy->Play();
  const auto& cols = candy->Columns();
  ASSERT_EQ(cols.size(), 11u);  // right edge at 10.24
  for (size_t i = 0; i < cols.size(); ++i)
    EXPECT_NEAR(cols[i].p1.x, -8.64f + 1.6f * float(i), 1e-4f) << i;
  EXPECT_NEAR(cols.back().p1.x, 7.36f, 1e-4f);
}

TEST_F(WeatherTest, CandyRainStopsStartingCandiesAndHidesWhenTheLastHasFallen) {
  candy->candyTime = 3;
  const double t0 = Now();
  candy->Play();
  std::vector<bool> was(candy->arrayItemCandy.size(), false);
  double lastStart = -1;
  int started = 0;
  float lowestStart = 100;
  while (candy->State() != 0 && Now() - t0 < 20) {
    Step();
    for (size_t i = 0; i < was.size(); ++i) {
      ItemCandy* c = candy->arrayItemCandy[i].Get();
      if (c->active && !was[i]) {
        ++started;
        lastStart = Now() - t0;
        lowestStart = std::min(lowestStart, c->node()->Position().y);
      }
      was[i] = c->active;
    }
    if (candy->State() != 0) {
      // While it rains no candy is below the bottom line.
      for (auto& c : candy->arrayItemCandy)
        if (c->active) {
          EXPECT_GT(c->node()->Position().y, CandyRain::kBottom);
        }
    }
  }
  EXPECT_EQ(candy->State(), 0);
  EXPECT_GT(started, 8);
  EXPECT_LE(lastStart, 3.0 + 1e-6);
  EXPECT_NEAR(lowestStart, CandyRain::kTop, 0.2f);
  EXPECT_FALSE(candy->node()->ActiveSelf());
  ExpectCandiesPooled();
}

TEST_F(WeatherTest, CandyRainWaitsForAFreeCandy) {
  // A pool of one: the next candy starts only once the first has fallen out.
  for (size_t i = 1; i < candy->arrayItemCandy.size(); ++i) candy->arrayItemCandy[i]->Hide();
  candy->arrayItemCandy.resize(1);
  candy->candyTime = 5;
  candy->Play();
  // A candy that falls out is hidden and can start again in the same frame: count the restarts
  // by its jumps back to the top.
  int starts = 0;
  float prevY = -100;
  for (int i = 0; i < 64 * 5; ++i) {
    Step();
    ItemCandy* c = candy->arrayItemCandy[0].Get();
    const float y = c->active ? c->node()->Position().y : -100;
    if (y > prevY + 1) ++starts;
    prevY = y;
  }
  EXPECT_GE(starts, 2);
  EXPECT_LE(starts, 4);
}

TEST_F(WeatherTest, StopAllEndsEveryWeatherAndNothingStartsLater) {
  weather->PlayWeather(BalloonType::w_rain, {0, 0, 0});  // still waiting for its 0.35 s
  weather->PlayWeather(BalloonType::w_snow, {0, 0, 0});
  weather->PlayWeather(BalloonType::w_candy, {0, 0, 0});
  weather->PlayWeather(BalloonType::w_rainbow, {2, 0, 0});
  StepSeconds(0.3f);
  ASSERT_GT(ActiveCandies(), 0);
  weather->StopAll();
  EXPECT_FALSE(weather->PS_Weather_Snow->node()->ActiveSelf());
  EXPECT_FALSE(weather->SC_RainBow->IsActive());
  EXPECT_EQ(candy->State(), 0);
  ExpectCandiesPooled();
  StepSeconds(8);
  EXPECT_TRUE(Times("fx_raining").empty());  // the pending rain never came
  EXPECT_FALSE(weather->PS_Weather_Rain->IsOn());
  EXPECT_FALSE(weather->SC_RainBow->node()->ActiveSelf());
  EXPECT_LT(Volume("fx_snowing"), 0.01f);
  EXPECT_LT(Volume("fx_candyrain"), 0.01f);

  // And everything plays again afterwards, from a clean start.
  weather->PlayWeather(BalloonType::w_candy, {0, 0, 0});
  StepSeconds(0.5f);
  for (auto& c : candy->arrayItemCandy)
    if (c->active) {
      EXPECT_GT(c->node()->Position().y, 5);
    }
  weather->PlayWeather(BalloonType::w_rain, {0, 0, 0});
  StepSeconds(0.5f);
  EXPECT_EQ(Times("fx_raining").size(), 1u);
}

}  // namespace
}  // namespace popride

namespace popride {
namespace {

TEST_F(WeatherTest, ClearingTheRideMidWeatherLeavesNothingBehind) {
  // The ride's clear: every tween and delay goes, then the balloon system hides the weather.
  ItemRainBow* rb = weather->SC_RainBow.Get();
  weather->PlayWeather(BalloonType::w_rainbow, {-2, 0, 0});
  weather->PlayWeather(BalloonType::w_snow, {0, 0, 0});
  weather->PlayWeather(BalloonType::w_rain, {0, 0, 0});
  StepSeconds(0.6f);
  engine::tw::KillAll();
  WumoLibs::ManagerTime::StopAll();
  weather->StopAll();
  StepSeconds(10);
  EXPECT_FALSE(rb->node()->ActiveSelf());
  EXPECT_FALSE(weather->PS_Weather_Snow->IsOn());
  EXPECT_FALSE(weather->PS_Weather_Rain->IsOn());
  EXPECT_EQ(Particles(weather->PS_Weather_Snow.Get()) + Particles(weather->PS_Weather_Rain.Get()),
            0);
  for (const char* sfx : {"fx_raining", "fx_snowing"}) EXPECT_LT(Volume(sfx), 0.01f) << sfx;

  // The next ride's rainbow flies its whole way again.
  weather->PlayWeather(BalloonType::w_rainbow, {3, 0, 0});
  StepSeconds(1);
  EXPECT_TRUE(rb->IsActive());
  StepSeconds(1);
  EXPECT_FALSE(rb->IsActive());
}

}  // namespace
}  // namespace popride
