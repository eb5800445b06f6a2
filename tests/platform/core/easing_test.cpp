#include "platform/core/easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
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

// The curves written out independently of the table, in double precision: each family as its
// "in" curve, "out" as its mirror 1 - in(1 - t), "in-out" as the two halves scaled into 0..1.
double InPow(double u, int n) { return std::pow(u, n); }
double InSine(double u) { return 1 - std::cos(u * std::numbers::pi / 2); }
double InExpo(double u) { return std::pow(2.0, 10 * (u - 1)); }
double InCirc(double u) { return 1 - std::sqrt(1 - u * u); }
// Amplitude 1, period p (of the whole), a quarter period of lag so it leaves 0 going down.
double InElastic(double u, double p) {
  return -std::pow(2.0, 10 * (u - 1)) * std::sin((u - 1 - p / 4) * 2 * std::numbers::pi / p);
}
double InBack(double u, double s) { return u * u * ((s + 1) * u - s); }
// Four parabolas of the same width-squared 121/16: a fall to 1 at 4/11, then bounces of height
// 1/4, 1/16 and 1/64 centred at 6/11, 9/11 and 21/22.
double OutBounce(double t) {
  const double k = 121.0 / 16;
  if (t < 4.0 / 11) return k * t * t;
  if (t < 8.0 / 11) return 1 - 1.0 / 4 + k * (t - 6.0 / 11) * (t - 6.0 / 11);
  if (t < 10.0 / 11) return 1 - 1.0 / 16 + k * (t - 9.0 / 11) * (t - 9.0 / 11);
  return 1 - 1.0 / 64 + k * (t - 21.0 / 22) * (t - 21.0 / 22);
}
double InBounce(double u) { return 1 - OutBounce(1 - u); }

template <class In>
double Out(In in, double t) {
  return 1 - in(1 - t);
}
template <class In>
double InOut(In in, double t) {
  return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

// NaN for a curve this switch does not know, so a new enum value fails until it is written here.
double Formula(Ease e, double t) {
  auto pow = [](int n) { return [n](double u) { return InPow(u, n); }; };
  auto elastic = [](double p) { return [p](double u) { return InElastic(u, p); }; };
  auto back = [](double s) { return [s](double u) { return InBack(u, s); }; };
  const double s = 1.70158, p = 0.3;  // about 10 % overshoot; three tenths of the whole
  switch (e) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return Out(InSine, t);
    case Ease::InOutSine:
      return InOut(InSine, t);
    case Ease::InQuad:
      return pow(2)(t);
    case Ease::Default:  // evaluates as out-quad
    case Ease::OutQuad:
      return Out(pow(2), t);
    case Ease::InOutQuad:
      return InOut(pow(2), t);
    case Ease::InCubic:
      return pow(3)(t);
    case Ease::OutCubic:
      return Out(pow(3), t);
    case Ease::InOutCubic:
      return InOut(pow(3), t);
    case Ease::InQuart:
      return pow(4)(t);
    case Ease::OutQuart:
      return Out(pow(4), t);
    case Ease::InOutQuart:
      return InOut(pow(4), t);
    case Ease::InQuint:
      return pow(5)(t);
    case Ease::OutQuint:
      return Out(pow(5), t);
    case Ease::InOutQuint:
      return InOut(pow(5), t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return Out(InExpo, t);
    case Ease::InOutExpo:
      return InOut(InExpo, t);
    case Ease::InCirc:
      return InCirc(t);
    case Ease::OutCirc:
      return Out(InCirc, t);
    case Ease::InOutCirc:
      return InOut(InCirc, t);
    case Ease::InElastic:
      return elastic(p)(t);
    case Ease::OutElastic:
      return Out(elastic(p), t);
    case Ease::InOutElastic:
      return InOut(elastic(p * 1.5), t);  // the halves swing slower
    case Ease::InBack:
      return back(s)(t);
    case Ease::OutBack:
      return Out(back(s), t);
    case Ease::InOutBack:
      return InOut(back(s * 1.525), t);
    case Ease::InBounce:
      return InBounce(t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return InOut(InBounce, t);
  }
  return NAN;
}

TEST(EasingTest, EveryCurveMatchesItsFormula) {
  // Both ends, both sides of the in-out seam, the overshoot peaks, and every bounce segment of the
  // in, out and in-out bounces.
  const float points[] = {0,     0.02f, 0.1f,  0.2f, 0.25f, 0.3f,  0.4f,  0.45f, 0.5f,
                          0.55f, 0.6f,  0.75f, 0.8f, 0.9f,  0.95f, 0.98f, 1};
  for (int i = 0; i < kEaseCount; ++i) {
    Ease e = Ease(i);
    SCOPED_TRACE(EaseName(e));
    for (float t : points) {
      // Exact at the ends (the expo formulas miss 0 and 1 by 2^-10; the curve snaps them).
      double want = t == 0 ? 0 : t == 1 ? 1 : Formula(e, t);
      EXPECT_NEAR(EaseValue(e, t), want, 2e-6) << "at " << t;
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
