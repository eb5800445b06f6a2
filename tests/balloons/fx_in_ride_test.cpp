// The effects as the balloon system plays them, from the authored balloon system template: every
// weather, gift and fun pop reaches its effect, and the ride's end hides them and hands every
// instance back.
#include <gtest/gtest.h>

#include "balloons/balloon_ride_fixture.h"
#include "balloons/candy_rain.h"
#include "balloons/item_anim.h"
#include "balloons/item_correct.h"
#include "balloons/item_present.h"
#include "balloons/weather_system.h"
#include "lib/effects/item_particle_system.h"

namespace popride {
namespace {

using SavedConent::BalloonType;
using testing::BalloonRide;

struct FxInRide : BalloonRide {
  void Start() {
    Ride("colors", "", BalloonMode::VERTICAL);
    sys->SetState(2);  // balloons move, nothing spawns by itself
  }
  // Pops a balloon of that kind raised at p; false when the kind is not in the pools.
  bool Pop(BalloonType type, engine::Vec2 p) {
    ItemBalloon* b = Raise(type, p);
    if (!b) return false;
    Down(p);
    Frames(1);
    Up(p);
    Frames(1);
    return b->State() == ItemBalloon::kBursting;
  }
  WeatherSystem* Weather() const { return sys->SC_WeatherSystem.Get(); }
  int BusyPresents() const {
    int n = 0;
    for (auto& p : sys->arrayPresents) n += p->node()->ActiveSelf() ? 1 : 0;
    return n;
  }
};

TEST_F(FxInRide, WeatherPopsPlayTheirWeatherAndTheSpecialMarkFlies) {
  Start();
  WeatherSystem* w = Weather();
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(Pop(BalloonType::w_snow, {-4, 0}));
  EXPECT_TRUE(w->PS_Weather_Snow->IsOn());
  EXPECT_TRUE(sys->SC_ItemCorrectSecond->IsFlying());
  EXPECT_FALSE(sys->SC_ItemCorrect->IsFlying());
  Seconds(2.1f);  // the burst ends and the pool has the balloon back
  ASSERT_TRUE(Pop(BalloonType::w_candy, {4, 0}));
  EXPECT_EQ(w->SC_CandyRain->State(), 1);
  Seconds(2.1f);
  ASSERT_TRUE(Pop(BalloonType::w_rain, {0, -2}));
  Seconds(0.5f);
  EXPECT_TRUE(w->PS_Weather_Rain->IsOn());
  EXPECT_TRUE(WasPlayed("fx_raining"));
}

TEST_F(FxInRide, GiftAndFunPopsStartABoxOrAnAnimation) {
  Start();
  ASSERT_FALSE(sys->arrayPresents.empty());
  ASSERT_FALSE(sys->arrayItemAnims.empty());
  // More gift pops than boxes: the extra ones show nothing and take nothing.
  for (size_t i = 0; i < sys->arrayPresents.size() + 2; ++i) {
    if (!Pop(BalloonType::p_gift, {float(i) * 2 - 5, -3})) {
      Seconds(2.1f);
      ASSERT_TRUE(Pop(BalloonType::p_gift, {float(i) * 2 - 5, -3}));
    }
  }
  EXPECT_EQ(size_t(BusyPresents()), sys->arrayPresents.size());
  ASSERT_TRUE(Pop(BalloonType::p_anim, {3, 1}));
  int running = 0;
  for (auto& a : sys->arrayItemAnims) running += a->State() != 0 ? 1 : 0;
  EXPECT_EQ(running, 1);
  // They all leave the screen by themselves and are idle again.
  Seconds(15);
  EXPECT_EQ(BusyPresents(), 0);
  for (auto& p : sys->arrayPresents) EXPECT_EQ(p->State(), 0);
  for (auto& a : sys->arrayItemAnims) EXPECT_EQ(a->State(), 0);
}

TEST_F(FxInRide, TheRideEndingHidesEveryEffect) {
  Start();
  ASSERT_TRUE(Pop(BalloonType::w_rain, {-3, 0}));  // its rain still waits for 0.35 s
  ASSERT_TRUE(Pop(BalloonType::w_candy, {3, 0}));
  ASSERT_TRUE(Pop(BalloonType::p_gift, {0, -3}));
  Seconds(0.1f);
  sys->Hide(false);
  WeatherSystem* w = Weather();
  EXPECT_FALSE(w->PS_Weather_Rain->IsOn());
  EXPECT_EQ(w->SC_CandyRain->State(), 0);
  EXPECT_EQ(BusyPresents(), 0);
  EXPECT_FALSE(sys->SC_ItemCorrectSecond->node()->ActiveSelf());
  size_t from = events.size();
  Seconds(6);
  EXPECT_FALSE(WasPlayed("fx_raining", from));  // the waiting rain never started
  EXPECT_FALSE(w->PS_Weather_Rain->IsOn());
  for (auto& p : sys->arrayPresents) EXPECT_EQ(p->State(), 0);
  for (auto& c : w->SC_CandyRain->arrayItemCandy) EXPECT_FALSE(c->active);
}

}  // namespace
}  // namespace popride
