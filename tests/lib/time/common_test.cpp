#include "lib/time/common.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <numeric>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace WumoLibs {
namespace {

engine::EngineConfig Seeded(uint64_t seed) {
  engine::EngineConfig c;
  c.seed = seed;
  return c;
}

// Sets TZ for the life of the object.
struct ScopedTimeZone {
  std::string old;
  bool had;
  explicit ScopedTimeZone(const char* tz) {
    const char* o = std::getenv("TZ");
    had = o != nullptr;
    if (had) old = o;
    setenv("TZ", tz, 1);
    tzset();
  }
  ~ScopedTimeZone() {
    if (had)
      setenv("TZ", old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};

TEST(CommonTime, ReadsTheLocalClockAsIfItWereUniversalTime) {
  struct Case {
    const char* tz;  // POSIX form: the sign is west-positive
    double offsetSeconds;
  };
  for (Case c : {Case{"UTC0", 0}, Case{"IST-5:30", 5.5 * 3600}, Case{"PST8", -8 * 3600}}) {
    ScopedTimeZone zone(c.tz);
    double utc = double(std::time(nullptr));
    double s = Common::TimeNow_Seconds();
    EXPECT_NEAR(s - utc, c.offsetSeconds, 2.0) << c.tz;
    EXPECT_NEAR(Common::TimeNow_Milliseconds() / 1000.0, s, 2.0) << c.tz;
    EXPECT_NEAR(Common::TimeNow_Minutes() * 60.0, s, 2.0) << c.tz;
    EXPECT_NEAR(Common::TimeNow_Hours() * 3600.0, s, 2.0) << c.tz;
  }
}

TEST(CommonTime, HasAFractionOfASecond) {
  // Two readings within one second differ, or a reading is not a whole number.
  bool sawFraction = false;
  for (int i = 0; i < 100 && !sawFraction; ++i) {
    double s = Common::TimeNow_Seconds();
    sawFraction = s != double(int64_t(s));
  }
  EXPECT_TRUE(sawFraction);
}

// Every reading goes through the app's clock service: on the game clock a reading moves only
// with game time, in each unit.
TEST(CommonTime, ReadsTheEnginesClockWhileAnAppRuns) {
  engine::EngineConfig c = Seeded(1);
  c.clock = engine::ClockSource::Game;
  engine::Engine e{c};
  const double s = Common::TimeNow_Seconds(), ms = Common::TimeNow_Milliseconds();
  EXPECT_EQ(s, engine::Clock::kGameEpochSeconds);
  for (int i = 0; i < 18; ++i) e.Step(1 / 60.f);
  EXPECT_NEAR(Common::TimeNow_Seconds() - s, 0.3, 1e-5);
  EXPECT_NEAR(Common::TimeNow_Milliseconds() - ms, 300.0, 1e-2);
  EXPECT_NEAR(Common::TimeNow_Minutes() * 60.0 - s, 0.3, 1e-5);
}

std::vector<int> Iota(int n) {
  std::vector<int> v(static_cast<size_t>(n));
  std::iota(v.begin(), v.end(), 0);
  return v;
}

TEST(CommonShuffle, EveryOrderOfThreeIsEquallyLikely) {
  // A biased shuffle (swapping each position with any position) is off by 1/9 for some orders.
  engine::Engine e{Seeded(3)};
  std::map<std::vector<int>, int> seen;
  const int kRuns = 60000;
  for (int i = 0; i < kRuns; ++i) {
    auto v = Iota(3);
    Common::Shuffle(v);
    ++seen[v];
  }
  ASSERT_EQ(seen.size(), 6u);
  for (auto& [order, count] : seen)
    EXPECT_NEAR(count, kRuns / 6, 400);  // about 4 standard deviations
}

TEST(CommonShuffle, OneElementDrawsNothingAndEachEngineStartsTheSameWay) {
  std::vector<int> first;
  {
    engine::Engine e{Seeded(9)};
    first = Iota(8);
    Common::Shuffle(first);
    auto again = Iota(8);
    Common::Shuffle(again);
    EXPECT_NE(again, first) << "the generator goes on within one engine";
  }
  engine::Engine e{Seeded(9)};
  std::vector<int> one{42}, none;
  Common::Shuffle(one);
  Common::Shuffle(none);
  EXPECT_EQ(one, std::vector<int>{42});
  auto v = Iota(8);
  Common::Shuffle(v);
  EXPECT_EQ(v, first) << "a fresh engine with the same seed, and no draws for the short lists";
  auto sorted = v;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, Iota(8));
}

}  // namespace
}  // namespace WumoLibs
