#include "platform/core/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/math.h"

namespace engine {
namespace {

TEST(EasingTest, EveryCurveStartsAtZeroEndsAtOneAndClampsOutside) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = Ease(i);
    SCOPED_TRACE(EaseName(e));
    EXPECT_EQ(EaseValue(e, 0), 0.0f);
    EXPECT_EQ(EaseValue(e, 1), 1.0f);
    EXPECT_EQ(EaseValue(e, -0.5f), 0.0f);
    EXPECT_EQ(EaseValue(e, 2), 1.0f);
    EXPECT_EQ(EaseValue(e, NAN), 0.0f);
  }
}

TEST(EasingTest, SamplesAndShape) {
  struct Case {
    Ease ease;
    float at25, at50, at75;
    bool monotonic;
  };
  const float h = std::sqrt(0.5f);
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.5f, 0.75f, true},
      {Ease::Default, 0.4375f, 0.75f, 0.9375f, true},  // the same as OutQuad
      {Ease::InQuad, 0.0625f, 0.25f, 0.5625f, true},
      {Ease::OutQuad, 0.4375f, 0.75f, 0.9375f, true},
      {Ease::InOutQuad, 0.125f, 0.5f, 0.875f, true},
      {Ease::InCubic, 0.015625f, 0.125f, 0.421875f, true},
      {Ease::InQuint, 0.0009765625f, 0.03125f, 0.2373046875f, true},
      {Ease::OutQuint, 0.7626953125f, 0.96875f, 0.9990234375f, true},
      {Ease::InSine, 1 - std::cos(kPi / 8), 1 - h, 1 - std::cos(3 * kPi / 8), true},
      {Ease::OutSine, std::sin(kPi / 8), h, std::sin(3 * kPi / 8), true},
      {Ease::InOutSine, (1 - h) / 2, 0.5f, (1 + h) / 2, true},
      {Ease::OutBounce, 0.47265625f, 0.765625f, 0.97265625f, false},
      {Ease::InBounce, 0.02734375f, 0.234375f, 0.52734375f, false},
      {Ease::OutExpo, 1 - std::pow(2.0f, -2.5f), 1 - 1 / 32.0f, 1 - std::pow(2.0f, -7.5f), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EaseName(c.ease));
    EXPECT_NEAR(EaseValue(c.ease, 0.25f), c.at25, 1e-5);
    EXPECT_NEAR(EaseValue(c.ease, 0.5f), c.at50, 1e-5);
    EXPECT_NEAR(EaseValue(c.ease, 0.75f), c.at75, 1e-5);
    if (!c.monotonic) continue;
    float last = 0;
    for (int i = 1; i <= 100; ++i) {
      float v = EaseValue(c.ease, i / 100.0f);
      EXPECT_GE(v, last) << "at " << i / 100.0f;
      last = v;
    }
  }
}

TEST(EasingTest, BackAndElasticOvershoot) {
  auto range = [](Ease e) {
    float lo = 0, hi = 1;
    for (int i = 1; i < 100; ++i) {
      float v = EaseValue(e, i / 100.0f);
      lo = std::min(lo, v);
      hi = std::max(hi, v);
    }
    return std::pair{lo, hi};
  };
  EXPECT_GT(range(Ease::OutBack).second, 1.05f);
  EXPECT_LT(range(Ease::InBack).first, -0.05f);
  EXPECT_GT(range(Ease::OutElastic).second, 1.1f);
  EXPECT_LT(range(Ease::InElastic).first, -0.1f);
  // Bounces stay inside 0..1.
  EXPECT_GE(range(Ease::OutBounce).first, 0.0f);
  EXPECT_LE(range(Ease::OutBounce).second, 1.0f);
}

TEST(EasingTest, NamesRoundTrip) {
  for (int i = 0; i < kEaseCount; ++i) {
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(ParseEase(EaseName(Ease(i)), parsed)) << i;
    EXPECT_EQ(parsed, Ease(i));
  }
  Ease untouched = Ease::InSine;
  EXPECT_FALSE(ParseEase("outquad", untouched));
  EXPECT_FALSE(ParseEase("", untouched));
  EXPECT_EQ(untouched, Ease::InSine);
  EXPECT_STREQ(EnumNames<Ease>::names[int(Ease::OutBack)], "OutBack");
}

}  // namespace
}  // namespace engine
