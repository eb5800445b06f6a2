// What the ride sees of a vehicle: the boost along its curve, actions refused while another runs,
// a stop that waits for a dance, the brake, the drive-in and the wheels.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "lib/time/utils.h"
#include "platform/core/animation.h"
#include "platform/core/particles.h"
#include "vehicle_fixture.h"
#include "vehicles/boost_curve.h"
#include "vehicles/vehicle_animator.h"
#include "vehicles/vehicle_boost.h"
#include "vehicles/wheel.h"

namespace popride {
namespace {

using testing::kFrame;
using testing::VehicleWorld;

const engine::Vec3 kPlace{-5.5f, -3.0f, 0};
constexpr float kCruise = 5.6f / 60.0f;

// Steps frame by frame as the ride does: the vehicle's UpdateFrame, then the engine's frame.
// `each` sees the time since the start, after the frame.
void Ride(VehicleWorld& w, VehicleBase* v, float seconds, float speed,
          const std::function<void(double)>& each = nullptr) {
  const double t0 = w.Now();
  const int frames = int(seconds / kFrame + 0.5f);
  for (int i = 0; i < frames; ++i) {
    v->UpdateFrame(speed);
    w.Step();
    if (each) each(w.Now() - t0);
  }
}

float PlaneParticleSpeed(VehicleBase* v) {
  auto* boost = dynamic_cast<ParticleBoost*>(v->Boost());
  return boost->Effect()->arrayParticles.front()->SimulationSpeed();
}

TEST(VehicleBoost, FollowsTheCurveForItsLengthAndSnapsBack) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/plane_edge", kPlace);  // keys 0, 1.5, 2 s; offset 2
  ASSERT_NE(v, nullptr);
  const float authored = PlaneParticleSpeed(v);
  const BoostCurve& curve = *v->GetBoostCurve();

  bool done = false;
  double doneAt = -1;
  const double t0 = w.Now();
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, [&] {
    done = true;
    doneAt = w.Now() - t0;
  }));
  double slowedAt = -1;
  int frame = 0;
  Ride(w, v, 2.5f, kCruise, [&](double t) {
    if (t < 2.0 - 1e-3) {
      // Each frame the vehicle stands where the curve puts it, and stays busy.
      EXPECT_NEAR(v->node()->Position().x, kPlace.x + 2 * curve.Evaluate(frame * kFrame), 1e-4)
          << "at " << t;
      EXPECT_TRUE(v->IsDoingAction()) << "at " << t;
      EXPECT_TRUE(v->IsInBoost());
    }
    if (slowedAt < 0 && PlaneParticleSpeed(v) < authored * 1.2f) slowedAt = t;
    ++frame;
  });
  EXPECT_TRUE(done);
  EXPECT_NEAR(doneAt, 2.0, 1.5 * kFrame);
  EXPECT_NEAR(slowedAt, 1.5, 1.5 * kFrame) << "the effect's end hook comes at the key before last";
  EXPECT_FALSE(v->IsDoingAction());
  EXPECT_NEAR(v->node()->Position().x, kPlace.x, 1e-5);
  EXPECT_NEAR(v->node()->Position().y, kPlace.y, 1e-5);
  EXPECT_NEAR(PlaneParticleSpeed(v), authored, 1e-5);
}

TEST(VehicleBoost, WhileStandingLastsTheCurveAndBlocksOtherActions) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/jeep_edge", kPlace);
  ASSERT_NE(v, nullptr);
  v->StopVehicle(false, nullptr);
  Ride(w, v, 1.0f, 0);
  ASSERT_FALSE(v->IsMoving());

  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, nullptr));
  Ride(w, v, 1.0f, 0, [&](double) { EXPECT_NEAR(v->node()->Position().x, kPlace.x, 1e-5); });
  EXPECT_TRUE(v->IsDoingAction());
  EXPECT_FALSE(v->TryMakeAction(VehicleAction::Flip, nullptr));
  EXPECT_FALSE(v->TryMakeAction(VehicleAction::Dance, nullptr));
  EXPECT_FALSE(v->TryMakeAction(VehicleAction::Boost, nullptr));
  // Refused: nothing started, the pivot stands still.
  EXPECT_NEAR(v->Animator()->VisualPivot()->LocalRotation(), 0, 1e-5);
  Ride(w, v, 1.1f, 0);
  EXPECT_FALSE(v->IsDoingAction());
  EXPECT_TRUE(v->TryMakeAction(VehicleAction::Flip, nullptr));
}

TEST(VehicleBoost, TwoPlaneBoostsBringTheParticlesBackToTheirSpeed) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/plane_edge", kPlace);
  ASSERT_NE(v, nullptr);
  const float authored = PlaneParticleSpeed(v);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, nullptr));
    Ride(w, v, 0.5f, kCruise);
    EXPECT_NEAR(PlaneParticleSpeed(v), authored * 1.5f, 1e-4);
    Ride(w, v, 1.7f, kCruise);
    EXPECT_NEAR(PlaneParticleSpeed(v), authored, 1e-4);
  }
}

TEST(VehicleStop, DuringADanceWaitsForItThenBrakes) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/jeep_edge", kPlace);  // dance ends at 3.5 s
  ASSERT_NE(v, nullptr);
  double danceEnd = -1, stopped = -1;
  const double t0 = w.Now();
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Dance, [&] { danceEnd = w.Now() - t0; }));
  Ride(w, v, 1.0f, kCruise);
  v->StopVehicle(true, [&] { stopped = w.Now() - t0; });
  float lowest = 0;
  Ride(w, v, 4.0f, kCruise, [&](double t) {
    if (danceEnd < 0) {
      EXPECT_LT(stopped, 0) << "stopped before the dance ended, at " << t;
    }
    lowest = std::min(lowest, v->node()->LocalRotation());
  });
  EXPECT_NEAR(danceEnd, 3.5, 1.5 * kFrame);
  EXPECT_NEAR(stopped - danceEnd, 0.41, 2.5 * kFrame);
  EXPECT_NEAR(lowest, -1.1f, 0.05f) << "the nose dips while braking";
  EXPECT_FALSE(v->IsMoving());
  EXPECT_NEAR(v->node()->LocalRotation(), 0, 1e-4);

  // The wait for the dance held the vehicle by a Ref; once it is over the vehicle's life token
  // must be intact: a Ref taken and dropped now, then the vehicle destroyed, as a ride's clear
  // does.
  { engine::Ref<VehicleBase> r(v); }
  engine::Ref<VehicleBase> after(v);
  engine::Destroy(v->node());
  w.Step();
  EXPECT_FALSE(after) << "a Ref reads empty once its vehicle is gone";
}

TEST(VehicleStop, BrakesWithALurchAndSettles) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/jeep_edge", kPlace);
  ASSERT_NE(v, nullptr);
  const float x0 = v->node()->LocalPosition().x;
  double stopped = -1;
  const double t0 = w.Now();
  v->StopVehicle(true, [&] { stopped = w.Now() - t0; });  // nothing running: at once
  EXPECT_FALSE(v->IsMoving());
  float farthest = x0;
  Ride(w, v, 0.6f, 0, [&](double) { farthest = std::max(farthest, v->node()->LocalPosition().x); });
  EXPECT_NEAR(farthest - x0, 0.23f, 0.01f);
  EXPECT_NEAR(stopped, 0.41, 1.5 * kFrame);
  EXPECT_NEAR(v->node()->LocalPosition().x, x0, 1e-4);
  v->StartVehicle(nullptr);
  EXPECT_TRUE(v->IsMoving());
}

TEST(VehicleEnter, StartsWhollyOffScreenAndArrivesStanding) {
  VehicleWorld w;
  VehicleBase* v = w.Spawn("jeep", kPlace);
  ASSERT_NE(v, nullptr);
  v->Init(kPlace);
  bool arrived = false;
  v->Activate([&] { arrived = true; });
  const float half = WumoLibs::Utils::ScreenBounds2D().extents.x;
  EXPECT_NEAR(v->node()->Position().x, -(half + v->ObjectWidth()), 1e-4);
  EXPECT_NEAR(v->node()->Position().y, kPlace.y, 1e-4);
  EXPECT_TRUE(v->IsMoving()) << "it drives in with its wheels turning";
  w.StepSeconds(1.0f);
  EXPECT_FALSE(arrived);
  w.StepSeconds(1.5f);
  EXPECT_TRUE(arrived);
  EXPECT_FALSE(v->IsMoving());
  EXPECT_NEAR(v->node()->Position().x, kPlace.x, 1e-4);
}

TEST(VehicleWheel, TurnsBy80PercentOfRolling) {
  engine::Node n("Wheel");
  auto* wheel = n.AddComponent<Wheel>();
  wheel->r = 0.5f;
  wheel->UpdateFrame(0.1f);
  EXPECT_NEAR(n.LocalRotation(), -9.1673f, 1e-3);  // clockwise
  wheel->UpdateFrame(0.1f);
  EXPECT_NEAR(n.LocalRotation(), -18.3346f, 1e-3);
  wheel->r = 0;  // no size: stands rather than spinning without end
  wheel->UpdateFrame(0.1f);
  EXPECT_NEAR(n.LocalRotation(), -18.3346f, 1e-3);
}

TEST(VehicleWheel, TurnsOnlyWhileMoving) {
  VehicleWorld w;
  VehicleBase* v = w.Ready("vehicles/jeep", kPlace);
  ASSERT_NE(v, nullptr);
  Wheel* wheel = static_cast<VehicleWithWheels*>(v)->Wheels().front().Get();
  // Half the height of the tyre sprite.
  EXPECT_NEAR(wheel->r, 0.56f, 0.01f);
  const float a0 = wheel->node()->LocalRotation();
  Ride(w, v, 0.5f, kCruise);
  EXPECT_NEAR(a0 - wheel->node()->LocalRotation(),
              30 * kCruise * 180.0f / (wheel->r * 3.14159265f) * 0.8f, 1e-2);
  v->StopVehicle(false, nullptr);
  const float a1 = wheel->node()->LocalRotation();
  Ride(w, v, 0.5f, kCruise);
  EXPECT_EQ(wheel->node()->LocalRotation(), a1);
}

}  // namespace
}  // namespace popride

namespace popride {
namespace {

// A stop that does not wait brakes at once; the dance still finishes, and leaves it standing.
TEST(VehicleStop, AtOnceDuringADanceLeavesItStandingAfterwards) {
  testing::VehicleWorld w;
  VehicleBase* v = w.Ready("testvehicles/jeep_edge", {-5.5f, -3.0f, 0});
  ASSERT_NE(v, nullptr);
  bool danced = false, stopped = false;
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Dance, [&] { danced = true; }));
  w.StepSeconds(1.0f);
  v->StopVehicle(false, [&] { stopped = true; });
  w.StepSeconds(0.5f);
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(danced);
  w.StepSeconds(2.5f);
  EXPECT_TRUE(danced);
  EXPECT_FALSE(v->IsDoingAction());
  EXPECT_FALSE(v->IsMoving()) << "the dance's end must not undo the stop";
  v->StartVehicle(nullptr);
  EXPECT_TRUE(v->IsMoving());
}

}  // namespace
}  // namespace popride

namespace popride {
namespace {

// The driver cheers at a boost ("wow") and at a flip or dance ("happy"), then settles to "idle";
// a clip number outside the three does nothing.
TEST(VehicleDriver, ReactsToActionsAndSettles) {
  testing::VehicleWorld w;
  VehicleBase* v = w.Ready("vehicles/jeep", {-5.5f, -3.0f, 0});
  ASSERT_NE(v, nullptr);
  engine::Animator* face = v->Character()->GetAnimator();
  ASSERT_NE(face, nullptr);
  EXPECT_TRUE(face->IsInState("idle"));

  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, nullptr));
  w.Step(2);
  EXPECT_TRUE(face->IsInState("wow"));
  w.StepSeconds(2.2f);
  EXPECT_TRUE(face->IsInState("idle"));

  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Flip, nullptr));
  w.Step(2);
  EXPECT_TRUE(face->IsInState("happy"));
  w.StepSeconds(2.0f);
  EXPECT_TRUE(face->IsInState("idle"));

  v->Character()->PlayAnim(ItemChar::CharAnimName(7));
  w.Step(2);
  EXPECT_TRUE(face->IsInState("idle"));
  EXPECT_EQ(ItemChar::TriggerName(ItemChar::CharAnimName(7)), nullptr);
}

}  // namespace
}  // namespace popride

namespace popride {
namespace {

// A template that lost its pivot says so in the log; its actions end at once instead of hanging.
TEST(VehicleAuthoring, AMissingPivotIsLoggedAndActionsStillEnd) {
  testing::VehicleWorld w;
  VehicleBase* v = w.SpawnPath("testvehicles/jeep_nopivot", {-5.5f, -3.0f, 0});
  ASSERT_NE(v, nullptr);
  v->Init({-5.5f, -3.0f, 0});
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 2);
  v->Activate(nullptr);
  w.StepSeconds(3);
  v->StartVehicle(nullptr);
  bool flipped = false, danced = false;
  EXPECT_TRUE(v->TryMakeAction(VehicleAction::Flip, [&] { flipped = true; }));
  EXPECT_TRUE(flipped);
  EXPECT_TRUE(v->TryMakeAction(VehicleAction::Dance, [&] { danced = true; }));
  EXPECT_TRUE(danced);
  EXPECT_FALSE(v->IsDoingAction());
  EXPECT_TRUE(v->IsMoving());
}

}  // namespace
}  // namespace popride
