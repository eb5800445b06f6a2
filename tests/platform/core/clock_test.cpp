/*
 * Checks the two sources of the engine's clock: game time, which moves with the steps taken, and
 * the device's local time. Each test selects a source through the config and compares readings
 * taken around a run of steps.
 */
#include "platform/core/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/core/engine.h"

namespace engine {
namespace {

EngineConfig WithClock(ClockSource source) {
  EngineConfig c;
  c.seed = 1;
  c.clock = source;
  return c;
}

TEST(Clock, TheGameClockIsAFixedStartPlusGameTimeWhateverTheRealTime) {
  Engine e{WithClock(ClockSource::Game)};
  EXPECT_EQ(e.GetClock().Source(), ClockSource::Game);
  const double start = e.GetClock().NowSeconds();
  EXPECT_EQ(start, Clock::kGameEpochSeconds) << "the same in every run";
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(e.GetClock().NowSeconds(), start) << "real time does not move it";
  for (int i = 0; i < 90; ++i) e.Step(1 / 60.f);
  // 90 steps of 1/60 second make 1.5 seconds; the tolerance absorbs rounding from adding up float
  // steps.
  EXPECT_NEAR(e.GetClock().NowSeconds() - start, 1.5, 1e-5);
  e.Step(5.0f);  // a stall counts as the clamped step the game made
  EXPECT_NEAR(e.GetClock().NowSeconds() - start, 1.5 + e.Config().maxDeltaTime, 1e-5);
}

TEST(Clock, TheSystemClockIsTheDevicesWhateverTheGameTime) {
  Engine e{WithClock(ClockSource::System)};
  EXPECT_EQ(EngineConfig{}.clock, ClockSource::System) << "interactive play by default";
  const double before = SystemLocalSeconds();
  for (int i = 0; i < 600; ++i) e.Step(1 / 60.f);
  const double now = e.GetClock().NowSeconds();
  EXPECT_GE(now, before);
  // The 600 steps add ten game seconds, so the limit of 5 tells the sources apart provided the
  // loop itself runs faster than that.
  EXPECT_LT(now - before, 5.0) << "ten seconds of game time did not pass on the device";
}

}  // namespace
}  // namespace engine
