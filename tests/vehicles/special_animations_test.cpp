// The flip and the dance of every player, timed frame by frame, and the boost effects' timelines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/tween.h"
#include "vehicle_fixture.h"
#include "vehicles/vehicle_animator.h"
#include "vehicles/vehicle_boost.h"

namespace popride {
namespace {

using testing::kFrame;
using testing::VehicleWorld;

const engine::Vec3 kPlace{-6.0f, -2.0f, 0};
// State is only seen at the end of a frame, so an event can show up to one frame late; the extra
// half covers rounding.
constexpr double kTol = 1.5 * kFrame;

// Drives the vehicle and then the world for a rounded number of frames. `each` runs after both, so
// it sees the finished frame, and its time counts from this call and not from the start of an
// action.
void Frames(VehicleWorld& w, VehicleBase* v, float seconds,
            const std::function<void(double)>& each) {
  const double t0 = w.Now();
  const int n = int(seconds / kFrame + 0.5f);
  for (int i = 0; i < n; ++i) {
    v->UpdateFrame(5.6f / 60.0f);
    w.Step();
    each(w.Now() - t0);
  }
}

struct FlipCase {
  const char* path;
  // With the squash the flip ends when the squash does, at 1.2 s; without it, at the landing, 0.15
  // + 1 = 1.15 s.
  double end;        // when the flip reports completion
  bool squash;       // the pivot's landing squash from the jump's end - 0.15 s
  double wobbleEnd;  // when the landing wobble settles; < 0: none
};

// gtest finds this by argument lookup and prints the path for a failing case instead of the raw
// bytes of the struct.
void PrintTo(const FlipCase& c, std::ostream* os) { *os << c.path; }

class FlipTimeline : public ::testing::TestWithParam<FlipCase> {};

// Tuning 1 s jump, turn from 0.3 s for 0.8 s: crouch to 0.15, jump to 1.15, squash 1.0 - 1.2.
TEST_P(FlipTimeline, RunsItsStepsAndEndsAtRest) {
  const FlipCase& c = GetParam();
  VehicleWorld w;
  VehicleBase* v = w.Ready(c.path, kPlace);
  ASSERT_NE(v, nullptr);
  engine::Node* pivot = v->Animator()->VisualPivot();
  engine::Node* base = v->node();
  // The resting pose is taken before the action, because later checks compare against it. Two
  // nodes are involved: the crouch scales the base, while the jump, turn and squash act on the
  // pivot.
  const engine::Vec3 p0 = pivot->LocalPosition();
  const engine::Vec3 s0 = base->LocalScale();
  const engine::Vec3 k0 = pivot->LocalScale();
  // Null for every vehicle but the submarine, which switches off the checks on the bob.
  auto* sub = dynamic_cast<SubmarineAnimator*>(v->Animator());

  // A negative time means "not seen", so an event that never happens fails its comparison below.
  // The two scale minimums start at 1, which is full size.
  double end = -1, lastWobble = -1, squashLow = 1, turnStart = -1, peak = -1e9;
  float crouch = 1;
  bool bobDuring = false;
  const double t0 = w.Now();
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Flip, [&] { end = w.Now() - t0; }));
  EXPECT_FALSE(v->IsMoving()) << "a flip stands the vehicle";
  // 2.6 s outlasts the latest expected event, the wobble's end at 2.15 s, and leaves time to see
  // the vehicle at rest.
  Frames(w, v, 2.6f, [&](double t) {
    if (t < 0.15 - 1e-3) crouch = std::min(crouch, base->LocalScale().y / s0.y);
    if (turnStart < 0 && std::fabs(pivot->LocalRotation()) > 1e-3 && end < 0) turnStart = t;
    if (end < 0) peak = std::max(peak, double(pivot->LocalPosition().y - p0.y));
    // The margins keep the edges of the squash out of the window. A vehicle without a squash has
    // to stay at full height throughout it.
    if (t > 1.0 + 1e-3 && t < 1.2 - 1e-3)
      squashLow = std::min(squashLow, double(pivot->LocalScale().y / k0.y));
    // Overwritten on each frame that is still off scale, so it ends up as the time the wobble was
    // last visible. Frames before completion do not count, which keeps the squash out.
    if (end >= 0 && std::fabs(pivot->LocalScale().x - k0.x) > 1e-4) lastWobble = t;
    if (sub && end < 0 && sub->Body() && engine::tw::Manager().IsTweening(sub->Body()))
      bobDuring = true;
  });
  EXPECT_NEAR(end, c.end, kTol);
  EXPECT_NEAR(crouch, 0.9, 0.02);
  // The turn starts at 0.3 s and lasts 0.8 s, so it is complete at 1.1 s, just before the landing
  // at 1.15 s.
  EXPECT_NEAR(turnStart, 0.3, kTol);
  EXPECT_NEAR(peak, 3.0, 0.05) << "jump height";
  if (c.squash)
    EXPECT_NEAR(squashLow, 0.9, 0.02);
  else
    EXPECT_NEAR(squashLow, 1.0, 1e-4);
  if (c.wobbleEnd > 0)
    EXPECT_NEAR(lastWobble, c.wobbleEnd, kTol);
  else
    EXPECT_LT(lastWobble, 0) << "no landing wobble";
  if (sub) {
    EXPECT_FALSE(bobDuring) << "the bob pauses for the flip";
    EXPECT_TRUE(engine::tw::Manager().IsTweening(sub->Body())) << "and starts again after it";
  }
  // At rest: a whole turn, back on its spot, scales restored, moving again.
  EXPECT_NEAR(std::fmod(std::fabs(pivot->LocalRotation()), 360.0f), 0, 1e-3);
  EXPECT_NEAR(pivot->LocalPosition().y, p0.y, 1e-4);
  EXPECT_NEAR(pivot->LocalScale().x, k0.x, 1e-4);
  EXPECT_NEAR(base->LocalScale().y, s0.y, 1e-4);
  EXPECT_TRUE(v->IsMoving());
  EXPECT_FALSE(v->IsDoingAction());
}

INSTANTIATE_TEST_SUITE_P(Players, FlipTimeline,
                         ::testing::Values(FlipCase{"testvehicles/jeep_edge", 1.2, true, 2.15},
                                           FlipCase{"testvehicles/plane_edge", 1.2, true, 2.15},
                                           FlipCase{"testvehicles/ship_edge", 1.2, true, -1},
                                           FlipCase{"testvehicles/submarine_edge", 1.15, false,
                                                    -1}),
                         [](const auto& tp) {
                           // Test names in gtest cannot hold a slash, so "testvehicles/jeep_edge"
                           // becomes "jeep_edge". A path without a slash would stay whole, since
                           // npos + 1 is 0.
                           std::string s = tp.param.path;
                           return s.substr(s.find('/') + 1);
                         });

struct DanceCase {
  const char* path;
  // The closing turn starts at 2.7 s. A turn of 1 s therefore ends at 3.7 s and sets the end,
  // while one of 0.7 s is over at 3.4 s and the last hop decides, at 3.45 s.
  double end;
};
void PrintTo(const DanceCase& c, std::ostream* os) { *os << c.path; }

class DanceTimeline : public ::testing::TestWithParam<DanceCase> {};

// Default hops (5 and 7 units forward, 3.5 high, 1 s each; back 5 high): 3.45 s, or later when
// the closing turn outlasts the last hop.
TEST_P(DanceTimeline, HopsForwardTwiceAndComesBackSpinning) {
  const DanceCase& c = GetParam();
  VehicleWorld w;
  VehicleBase* v = w.Ready(c.path, kPlace);
  ASSERT_NE(v, nullptr);
  engine::Node* pivot = v->Animator()->VisualPivot();
  engine::Node* base = v->node();
  auto* jeep = dynamic_cast<JeepAnimator*>(v->Animator());
  // Only the jeep's animator offers a shadow; for the others this is null and the placeholder
  // values below go unused.
  engine::Node* shadow = jeep ? jeep->ShadowNode() : nullptr;
  const engine::Vec3 S0 = shadow ? shadow->Position() : engine::Vec3{};
  const engine::Vec3 k0 = shadow ? shadow->LocalScale() : engine::Vec3{1, 1, 1};

  double end = -1, farthest = -1e9, spinStart = -1, highest = -1e9;
  const double t0 = w.Now();
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Dance, [&] { end = w.Now() - t0; }));
  Frames(w, v, 4.2f, [&](double t) {
    // Sampling stops at completion, so that ordinary movement afterwards cannot add to the
    // extremes.
    if (end >= 0) return;
    farthest = std::max(farthest, double(base->Position().x - kPlace.x));
    highest = std::max(highest, double(base->Position().y - kPlace.y));
    if (spinStart < 0 && std::fabs(pivot->LocalRotation()) > 1e-3) spinStart = t;
    // This span lies inside the first hop, when the vehicle is clearly off the ground. Nearer its
    // ends the shadow could still be close to full size.
    if (shadow && t > 0.3 && t < 1.0) {
      // On the ground under the vehicle, smaller while it is up.
      EXPECT_NEAR(shadow->Position().y, S0.y, 1e-4);
      EXPECT_NEAR(shadow->Position().x, pivot->Position().x, 1e-4);
      EXPECT_LT(shadow->LocalScale().x, k0.x);
    }
  });
  EXPECT_NEAR(end, c.end, kTol);
  // The two forward hops add up: 5 + 7 = 12 units from the start.
  EXPECT_NEAR(farthest, 12.0, 1e-3);
  // The hop back, 5 high, beats the forward ones at 3.5. The slack is there because a frame need
  // not fall exactly on the top.
  EXPECT_NEAR(highest, 5.0, 0.1);
  // The last hop takes 1 s and ends at 3.45 s, so it starts at 2.45 s, and the spin follows 0.25 s
  // into it.
  EXPECT_NEAR(spinStart, 2.45 + 0.25, kTol);
  EXPECT_NEAR(base->Position().x, kPlace.x, 1e-4);
  EXPECT_NEAR(base->Position().y, kPlace.y, 1e-4);
  EXPECT_NEAR(std::fmod(std::fabs(pivot->LocalRotation()), 360.0f), 0, 1e-3);
  if (shadow) {
    EXPECT_NEAR(shadow->Position().x, S0.x, 1e-4);
    EXPECT_NEAR(shadow->LocalScale().x, k0.x, 1e-4);
  }
  EXPECT_FALSE(v->IsDoingAction());
}

INSTANTIATE_TEST_SUITE_P(Players, DanceTimeline,
                         ::testing::Values(DanceCase{"testvehicles/jeep_turn07", 3.45},
                                           DanceCase{"testvehicles/jeep_edge", 3.5},
                                           DanceCase{"testvehicles/jeep_turn1", 3.7},
                                           DanceCase{"testvehicles/plane_turn1", 3.7},
                                           DanceCase{"testvehicles/ship_turn07", 3.45},
                                           DanceCase{"testvehicles/submarine_turn1", 3.7}),
                         [](const auto& tp) {
                           std::string s = tp.param.path;
                           return s.substr(s.find('/') + 1);
                         });

struct StreakCase {
  const char* path;
  double grown;  // the time of the curve's third key
};
void PrintTo(const StreakCase& c, std::ostream* os) { *os << c.path; }

class JeepBoostEffect : public ::testing::TestWithParam<StreakCase> {};

// The streak grows until the curve's third key, plays, shrinks over the last segment (from 1.5 s)
// and is hidden at 2 s with its scale restored.
TEST_P(JeepBoostEffect, GrowsPlaysShrinksAndHides) {
  const StreakCase& c = GetParam();
  VehicleWorld w;
  VehicleBase* v = w.Ready(c.path, kPlace);
  ASSERT_NE(v, nullptr);
  auto* boost = dynamic_cast<JeepBoost*>(v->Boost());
  ASSERT_NE(boost, nullptr);
  EXPECT_NEAR(boost->GrowTime(), c.grown, 1e-5);
  // The last segment of the curve runs from 1.5 s to 2 s.
  EXPECT_NEAR(boost->ShrinkTime(), 0.5, 1e-5);
  engine::Node* fx = boost->Effect()->node();
  // Read while the effect is still hidden, as the full size that growing must reach and hiding
  // must restore.
  const engine::Vec3 full = boost->StartScale();
  EXPECT_FALSE(fx->ActiveSelf()) << "hidden until a boost";
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, nullptr));
  float last = 0;
  // The branches leave a gap around each switch, where a frame may fall on either side. When the
  // streak is grown at 1.5 s the second branch is never entered, so only the case grown at 0.3 s
  // checks the plateau.
  Frames(w, v, 2.3f, [&](double t) {
    const float sx = fx->LocalScale().x;
    if (t < c.grown - kTol) {
      EXPECT_TRUE(fx->ActiveSelf());
      EXPECT_GT(sx, last) << "growing at " << t;
      EXPECT_LT(sx, full.x) << "still growing at " << t;
      EXPECT_FALSE(boost->Effect()->IsOn());
    } else if (t > c.grown + kTol && t < 1.5) {
      EXPECT_NEAR(sx, full.x, 1e-4) << "at " << t;
      EXPECT_TRUE(boost->Effect()->IsOn()) << "playing once grown, at " << t;
    } else if (t > 1.5 + kTol && t < 2.0 - kTol) {
      EXPECT_LT(sx, last) << "shrinking at " << t;
      EXPECT_TRUE(fx->ActiveSelf());
    } else if (t > 2.0 + kTol) {
      EXPECT_FALSE(fx->ActiveSelf()) << "hidden at the end, at " << t;
      EXPECT_NEAR(sx, full.x, 1e-4) << "with its scale restored";
    }
    // Updated in the gaps too, so that growing and shrinking are judged against the frame just
    // before.
    last = sx;
  });
}

// Keys 0, 0.3, 1.5, 2: the third key is the plateau's end, so the streak grows until 1.5 s;
// with a key inside the surge (0, 0.15, 0.3, 1.5, 2) it is grown at 0.3 s.
INSTANTIATE_TEST_SUITE_P(Curves, JeepBoostEffect,
                         ::testing::Values(StreakCase{"testvehicles/jeep_curve4", 1.5},
                                           StreakCase{"testvehicles/jeep_curve5", 0.3}),
                         [](const auto& tp) {
                           std::string s = tp.param.path;
                           // Cuts after the first underscore, so "testvehicles/jeep_curve4" is
                           // named "curve4".
                           return s.substr(s.find('_') + 1);
                         });

TEST(SubmarineBob, BobsHalfAUnitAroundItsHeight) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/submarine_bob", {-5.0f, 2.0f, 0});
  ASSERT_NE(v, nullptr);
  auto* sub = dynamic_cast<SubmarineAnimator*>(v->Animator());
  ASSERT_NE(sub, nullptr);
  // The limits lie half a unit to either side of the starting height: 2.0 + 0.5 and 2.0 - 0.5.
  EXPECT_NEAR(sub->YUp(), 2.5f, 1e-4);
  EXPECT_NEAR(sub->YDown(), 1.5f, 1e-4);
  float lo = 1e9f, hi = -1e9f;
  // The run has to cover both ends of the bob, or one of the extremes would fall short of its
  // limit.
  Frames(w, v, 3.0f, [&](double) {
    lo = std::min(lo, sub->Body()->Position().y);
    hi = std::max(hi, sub->Body()->Position().y);
  });
  EXPECT_NEAR(lo, 1.5f, 0.01f);
  EXPECT_NEAR(hi, 2.5f, 0.01f);
}

TEST(ShipIdle, RocksAndTremblesWithoutASteeringWheel) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/ship_nosteer", kPlace);
  ASSERT_NE(v, nullptr);
  auto* ship = dynamic_cast<SeaShipsAnimator*>(v->Animator());
  ASSERT_NE(ship, nullptr);
  // Confirms that this vehicle really has no wheel; the rocking and the error count below are then
  // checked without one.
  EXPECT_EQ(ship->Steer(), nullptr);
  float lo = 1e9f, hi = -1e9f;
  Frames(w, v, 5.0f, [&](double) {
    lo = std::min(lo, ship->Body()->LocalRotation());
    hi = std::max(hi, ship->Body()->LocalRotation());
  });
  EXPECT_NEAR(hi, 4.0f, 0.05f);  // the authored rocking angle
  EXPECT_NEAR(lo, -4.0f, 0.05f);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// An animator destroyed mid-flip or mid-dance takes its player's sequences along: nothing of them
// plays on, their steps and completion never run, and no callback is left to be dropped.
TEST(SpecialAnimationsLife, ADestroyedAnimatorLeavesNoFlipOrDanceBehind) {
  // The times stop different stages: 0.2 s falls between the flip's crouch and its turn, 0.5 s in
  // the jump, 1.0 s in the first dance hop, and 2.0 s before the last hop has begun.
  const struct {
    const char* path;
    VehicleAction action;
    float after;  // seconds in, with a step or the completion still to come
  } cases[] = {
      {"testvehicles/jeep_edge", VehicleAction::Flip, 0.5f},
      {"testvehicles/jeep_edge", VehicleAction::Dance, 1.0f},
      {"testvehicles/submarine_edge", VehicleAction::Flip, 0.2f},
      {"testvehicles/plane_edge", VehicleAction::Dance, 2.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.action == VehicleAction::Flip ? " flip" : " dance"));
    VehicleWorld w;
    VehicleBase* v = w.Ready(c.path, kPlace);
    ASSERT_NE(v, nullptr);
    engine::Node* pivot = v->Animator()->VisualPivot();
    bool ended = false;
    ASSERT_TRUE(v->TryMakeAction(c.action, [&] { ended = true; }));
    w.StepSeconds(c.after);
    // Proves that there is something to cut short; without it the checks below would pass on an
    // idle animator.
    ASSERT_TRUE(v->Animator()->GetSpecialAnimations()->IsPlaying());
    // Counted before the destruction, so that a warning about a dropped callback shows up as a
    // difference.
    const int warnings = engine::LogCount(engine::LogLevel::Warning);
    // Only the animator goes. The vehicle and its node stay, so the node can still be watched for
    // leftover movement.
    engine::Destroy(v->Animator());
    w.Step();
    EXPECT_FALSE(engine::tw::Manager().IsTweening(pivot));
    EXPECT_FALSE(engine::tw::Manager().IsTweening(v->node()));
    const engine::Vec3 at = v->node()->Position();
    // 4 s is longer than the longest dance, 3.7 s, so any step or completion left behind would
    // have come due. UpdateFrame is not called here, which is why the position can be compared
    // exactly.
    w.StepSeconds(4);
    EXPECT_FALSE(ended);
    EXPECT_EQ(v->node()->Position(), at);
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), warnings);
  }
}

}  // namespace
}  // namespace popride
