#include "ride/game_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "balloons/progress_indicator.h"
#include "lib/time/utils.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "ride/exit_system2.h"
#include "ride_fixture.h"

ENGINE_REGISTER_COMPONENT_AS(popride::ridetest::TestLevel, "RideTestLevel");
ENGINE_REGISTER_COMPONENT_AS(popride::ridetest::FakeVehicle, "RideFakeVehicle");
ENGINE_REGISTER_COMPONENT_AS(popride::ridetest::FakeMinigame, "RideFakeMinigame");

namespace popride::ridetest {
namespace {

constexpr float kDt = 1 / 60.f;

// --- The boost curve asset
// ---------------------------------------------------------------------------

TEST(BoostCurveAsset, LoadsAsRecordAndAsPlainCurveWithTheSameShape) {
  engine::Engine e;
  auto bc = BoostCurve::Load();
  ASSERT_NE(bc, nullptr);
  auto plain = e.GetResources().Load<engine::Curve>(BoostCurve::kPath);
  ASSERT_NE(plain, nullptr);
  ASSERT_GE(bc->curve.KeyCount(), 4u);
  EXPECT_EQ(plain->KeyCount(), bc->curve.KeyCount());
  EXPECT_FLOAT_EQ(bc->Duration(), 2.0f);
  EXPECT_FLOAT_EQ(bc->Evaluate(0), 0.0f);
  EXPECT_FLOAT_EQ(bc->Evaluate(1.0f), 1.0f);  // the plateau: full boost
  EXPECT_FLOAT_EQ(bc->Evaluate(2.0f), 0.0f);
  for (float t = 0; t <= 2.0f; t += 0.05f) {
    EXPECT_GE(bc->Evaluate(t), -0.001f) << t;
    EXPECT_LE(bc->Evaluate(t), 1.001f) << t;
    EXPECT_FLOAT_EQ(plain->Evaluate(t), bc->Evaluate(t)) << t;
  }
}

// --- The speed model
// ---------------------------------------------------------------------------------

using RideSpeed = RideFixture;

TEST_F(RideSpeed, CruisingDistanceIsPassedUnchangedToLevelVehicleAndBalloons) {
  StartRide();
  ASSERT_TRUE(gc->IsActivated());
  Level()->speeds.clear();
  Vehicle()->speeds.clear();
  Step(3);
  ASSERT_EQ(Level()->speeds.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(Level()->speeds[i], 5.6f / 60.f, 1e-6f);
    EXPECT_FLOAT_EQ(Vehicle()->speeds[i], Level()->speeds[i]);
  }
  EXPECT_FLOAT_EQ(GameController::SpeedScale(), 1.0f);
}

TEST_F(RideSpeed, SpeedScaleTable) {
  StartRide();
  struct Case {
    const char* what;
    int escapes;
    int movingFrames;
    float expectScale;
  } cases[] = {
      {"one escape", 1, 0, 0.9f},
      {"ten escapes floor at 0.5", 10, 0, 0.5f},
      {"twelve escapes still 0.5", 12, 0, 0.5f},
      {"ten escapes then 250 frames", 10, 250, 0.75f},
      {"ten escapes then 500 frames back to 1", 10, 500, 1.0f},
      {"ten escapes then 800 frames capped at 1", 10, 800, 1.0f},
  };
  for (const Case& c : cases) {
    GameController::SetSpeedScale(1.0f);
    for (int i = 0; i < c.escapes; ++i) GameController::SubTractSpeedScale(0.1f);
    Step(c.movingFrames);
    EXPECT_NEAR(GameController::SpeedScale(), c.expectScale, 2e-3f) << c.what;
    // This frame's distance is the cruising speed times the scale as it stood before recovering.
    float before = GameController::SpeedScale();
    Step();
    EXPECT_NEAR(gc->Speed(), 5.6f * kDt * before, 1e-5f) << c.what;
  }
}

TEST_F(RideSpeed, BoostFollowsTheCurveAndEndsAtItsLastKey) {
  StartRide();
  const BoostCurve* curve = gc->GetBoostCurve();
  ASSERT_NE(curve, nullptr);
  gc->TryMakeAction(VehicleAction::Boost);
  EXPECT_TRUE(GameController::IsInBoost());
  ASSERT_EQ(Vehicle()->actions.size(), 1u);
  EXPECT_EQ(Vehicle()->actions[0], VehicleAction::Boost);
  EXPECT_EQ(Level()->boosts, 1);

  float t = 0;
  float top = 0;
  int frames = 0;
  while (GameController::IsInBoost() && frames < 300) {
    Step();
    ++frames;
    t = std::min(t + kDt, curve->Duration());
    float v = curve->Evaluate(t) * 24.4f + 5.6f;
    EXPECT_NEAR(gc->Speed(), v * kDt * 1.0f, 1e-4f) << "frame " << frames;
    top = std::max(top, gc->Speed() / kDt);
  }
  EXPECT_NEAR(frames, 120, 1);     // 2 s of boost
  EXPECT_NEAR(top, 30.0f, 0.01f);  // full boost: 30 units per second at full scale
  EXPECT_FLOAT_EQ(gc->CurveTime(), curve->Duration());
  Step();
  EXPECT_NEAR(gc->Speed(), 5.6f * kDt, 1e-6f);
}

TEST_F(RideSpeed, NoBoostWhileTheVehicleIsBusyAndNoRecoveryWhileStanding) {
  StartRide();
  Vehicle()->SetDoingAction(true);
  gc->TryMakeAction(VehicleAction::Boost);
  EXPECT_FALSE(GameController::IsInBoost());
  EXPECT_TRUE(Vehicle()->actions.empty());
  Vehicle()->SetDoingAction(false);

  // A minigame stop: the ride stands, the scale does not recover, nothing moves.
  GameController::SetSpeedScale(0.6f);
  gc->OnStatus(SetElements(2), BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_FALSE(gc->GameIsMoving());
  float scale = GameController::SpeedScale();
  Step(100);
  EXPECT_FLOAT_EQ(GameController::SpeedScale(), scale);
  EXPECT_FLOAT_EQ(gc->Speed(), 0.0f);
  EXPECT_FLOAT_EQ(Level()->speeds.back(), 0.0f);
}

// --- The balloon system's link to the ride
// ------------------------------------------------------------------

// The balloon system reaches the ride only through the link the controller hands it: each call
// must land where the controller's own handler would, and a controller that goes takes it back.
TEST_F(RideFixture, TheBalloonSystemsLinkReachesTheRideAndGoesWithIt) {
  StartRide();
  IRideLink* link = Balloons()->RideLink();
  ASSERT_NE(link, nullptr);

  GameController::SetSpeedScale(1);
  link->SubtractSpeedScale(0.6f);
  EXPECT_FLOAT_EQ(link->SpeedScale(), GameController::kMinSpeedScale) << "the ride's floor";
  EXPECT_FLOAT_EQ(GameController::SpeedScale(), GameController::kMinSpeedScale);

  link->OnActionBalloonPop(SavedConent::BalloonType::v_flip);
  EXPECT_EQ(Vehicle()->actions, (std::vector<VehicleAction>{VehicleAction::Flip}));

  link->OnStatus(SetElements(2), BS_Status::MG_TIME);
  EXPECT_TRUE(gc->MinigameRunInProgress());

  link->OnExit();
  EXPECT_EQ(exits.size(), 1u);

  ModifiedBalloonSystem* bs = Balloons();
  engine::Destroy(gc);
  Step();
  EXPECT_EQ(bs->RideLink(), nullptr) << "no link to a controller that is gone";
}

// --- Loading
// -----------------------------------------------------------------------------------------

using RideLoad = RideFixture;

TEST_F(RideLoad, VehicleIsPlacedAtTheLevelPointAndDrivesInAfterASecond) {
  bool loaded = false;
  gc->LoadLevel("RideTestLand", VehicleTemplate(), [&] { loaded = true; });
  EXPECT_FALSE(gc->ExitSystem()->node()->ActiveSelf());
  Step(3);
  ASSERT_NE(Vehicle(), nullptr);
  EXPECT_EQ(gc->GetBalloonMode(), BalloonMode::ANGLE);
  EXPECT_EQ(Level()->inits, 1);
  EXPECT_EQ(Vehicle()->node()->Parent(), gc->node());
  EXPECT_FLOAT_EQ(Vehicle()->initPos.x, -6);
  EXPECT_FLOAT_EQ(Vehicle()->node()->Position().y, -3);
  EXPECT_EQ(Vehicle()->activations, 0);
  Seconds(1.05f);
  EXPECT_EQ(Vehicle()->activations, 1);
  EXPECT_TRUE(loaded);

  gc->LoadBalloons("ridetest", "");
  EXPECT_TRUE(gc->ExitSystem()->node()->ActiveSelf());
  EXPECT_EQ(Vehicle()->starts, 1);
  EXPECT_EQ(gc->MiniGameManagers().size(), 2u);
  auto starts = EventsOf("ride_start");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0]["world"], "RideTestLand");
  EXPECT_EQ(starts[0]["set"], "ridetest");
}

TEST_F(RideLoad, ClassicWorldHasNoVehicleAndCompletesAtOnce) {
  StartRide("RideTestClassic", "ridetest");
  EXPECT_EQ(gc->GetBalloonMode(), BalloonMode::VERTICAL);
  EXPECT_EQ(gc->Vehicle(), nullptr);
  EXPECT_TRUE(gc->IsActivated());
}

TEST_F(RideLoad, WorldWithoutVehicleTemplateRidesWithoutOne) {
  StartRide("RideTestLand", "ridetest", /*withVehicle=*/false);
  EXPECT_EQ(gc->GetBalloonMode(), BalloonMode::ANGLE);
  EXPECT_EQ(gc->Vehicle(), nullptr);
  gc->TryMakeAction(VehicleAction::Boost);  // nothing to boost
  EXPECT_FALSE(GameController::IsInBoost());
  // A stop still happens and ends.
  gc->OnStatus(SetElements(2), BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  Minigame()->Finish();
  Seconds(1.6f);
  EXPECT_TRUE(gc->GameIsMoving());
  EXPECT_FALSE(gc->MinigameRunInProgress());
  EXPECT_EQ(Balloons()->State(), 3);
}

TEST_F(RideLoad, SceneWithoutLevelManagerGoesBackToTheLobby) {
  int errors = engine::LogCount(engine::LogLevel::Error);
  bool loaded = false;
  gc->LoadLevel("RideTestNoLevel", VehicleTemplate(), [&] { loaded = true; });
  Seconds(2);
  EXPECT_FALSE(loaded);
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].second, "");
  EXPECT_GT(engine::LogCount(engine::LogLevel::Error), errors);
  EXPECT_EQ(gc->Vehicle(), nullptr);
}

// --- Status reports and minigames
// --------------------------------------------------------------------

using RideStatus = RideFixture;

TEST_F(RideStatus, MinigameStopRunsInOrderAndTheRideGoesOn) {
  StartRide();
  gc->OnStatus(SetElements(2), BS_Status::MG_TIME);
  EXPECT_EQ(Balloons()->State(), 2);  // no new balloons
  EXPECT_TRUE(gc->GameIsMoving());
  Seconds(1.02f);
  EXPECT_FALSE(gc->GameIsMoving());
  EXPECT_EQ(Vehicle()->stops, 1);
  EXPECT_EQ(Balloons()->State(), 1);  // frozen
  EXPECT_EQ(Minigame(), nullptr);
  Seconds(1.02f);
  FakeMinigame* m = Minigame();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->levelIsAirborne);
  EXPECT_TRUE(m->node()->ActiveSelf());
  EXPECT_EQ(m->node()->Parent(), scene->Root());
  // Two reported, topped up to the three the template needs, without repeats.
  ASSERT_EQ(m->data.size(), 3u);
  EXPECT_NE(m->data[2].elementID, m->data[0].elementID);
  EXPECT_NE(m->data[2].elementID, m->data[1].elementID);
  // Free area: from the vehicle's front to 0.5 short of the right edge, floor -5 to the bar.
  engine::Bounds expected = GameController::GetMinigameBounds({0, -5, 0}, Vehicle()->FrontPoint(),
                                                              Balloons()->IndicatorPos());
  EXPECT_FLOAT_EQ(m->bounds.center.x, expected.center.x);
  EXPECT_FLOAT_EQ(m->bounds.extents.y, expected.extents.y);
  ASSERT_EQ(EventsOf("ride_minigame_started").size(), 1u);

  m->Finish();
  EXPECT_EQ(EventsOf("ride_minigame_finished").size(), 1u);
  Seconds(1.45f);
  EXPECT_FALSE(gc->GameIsMoving());
  Seconds(0.1f);
  EXPECT_TRUE(gc->GameIsMoving());
  EXPECT_EQ(Vehicle()->starts, 2);
  EXPECT_EQ(Balloons()->State(), 3);
  EXPECT_FALSE(gc->MinigameRunInProgress());
}

TEST_F(RideStatus, ReportDuringABoostWaitsForItsEnd) {
  StartRide();
  gc->TryMakeAction(VehicleAction::Boost);
  Seconds(0.5f);
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(1.2f);
  EXPECT_TRUE(GameController::IsInBoost());
  EXPECT_EQ(Vehicle()->stops, 0);
  EXPECT_TRUE(gc->GameIsMoving());
  Seconds(0.4f);  // the boost has ended (2 s)
  EXPECT_FALSE(GameController::IsInBoost());
  Seconds(1.1f);
  EXPECT_EQ(Vehicle()->stops, 1);
  Seconds(1.0f);
  EXPECT_NE(Minigame(), nullptr);
}

TEST_F(RideStatus, ShortReportIsToppedUpWithTheNewestPopsThenUnpoppedElements) {
  StartRide("RideTestLand", "ridetestpop");  // pops here never report a minigame themselves
  // Pop E4 then E5 (E5 is the newest); the report hands over only E5.
  auto* holder = scene->Root()->CreateChild("Popped");
  auto* b = holder->AddComponent<ItemBalloon>();
  for (int i : {4, 5}) {
    b->balloonType = SavedConent::BalloonType::value;
    b->SetBalloonValue(Balloons()->Elements()[size_t(i)]);
    Balloons()->ProcessBalloon(b);
  }
  ASSERT_EQ(Balloons()->PoppedElements().size(), 2u);
  GameController::ElementList one{*Balloons()->Elements()[5]};
  gc->OnStatus(one, BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  std::vector<std::string> ids;
  for (const auto& e : Minigame()->data) ids.push_back(e.elementID);
  // E5 reported, E4 the other pop, then the first element of the set not popped yet.
  EXPECT_EQ(ids, (std::vector<std::string>{"E5", "E4", "E0"}));
}

// A minigame that sorts by colour gets elements of as many different colours as it needs.
TEST_F(RideStatus, ColourGamesAreToppedUpWithNewColoursOnly) {
  StartRide("RideTestLand", "ridetestcolors");
  GameController::ElementList reds;
  for (auto* e : Balloons()->Elements())
    if (e->colorSprite == SavedConent::ColorType::red) reds.push_back(*e);
  ASSERT_EQ(reds.size(), 2u);
  gc->OnStatus(reds, BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  const auto& data = Minigame()->data;
  // The two reds as reported, then one element each of two colours not there yet (the set also
  // holds a second blue, which must not come in as a third "new" colour).
  ASSERT_EQ(data.size(), 4u);
  EXPECT_EQ(data[0].elementID, reds[0].elementID);
  EXPECT_EQ(data[1].elementID, reds[1].elementID);
  std::set<int> colours;
  for (const auto& e : data) colours.insert(int(e.colorSprite));
  EXPECT_EQ(colours.size(), 3u);
}

TEST_F(RideStatus, SizesPlaysAtEveryStop) {
  StartRide("RideTestLand", "ridetestsizes");
  for (int stop = 0; stop < 3; ++stop) {
    gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
    Seconds(2.1f);
    ASSERT_NE(Minigame(), nullptr) << stop;
    EXPECT_EQ(Minigame()->minigameID, "Sizes") << stop;
    Minigame()->Finish();
    Seconds(1.6f);
  }
  EXPECT_EQ(gc->IndexMiniGame(), 3);
}

TEST_F(RideStatus, MinigamesRotateThroughTheShuffledList) {
  StartRide();
  std::vector<std::string> ids;
  for (int stop = 0; stop < 3; ++stop) {
    gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
    Seconds(2.1f);
    ASSERT_NE(Minigame(), nullptr);
    ids.push_back(Minigame()->minigameID);
    Minigame()->Finish();
    Seconds(1.6f);
  }
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_EQ(ids[0], ids[2]);  // back to the start of the list
}

// Reports during a run never open a second minigame over the first; the stop they asked for (one,
// however many came) follows after the vehicle has ridden on for a while.
TEST_F(RideStatus, ReportsDuringARunAreHeldForOneLaterStop) {
  StartRide();
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(1.0f);
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(2.5f);
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);  // while the minigame is on screen
  Seconds(2.5f);
  EXPECT_EQ(MinigamesOnScreen().size(), 1u);
  EXPECT_EQ(EventsOf("ride_minigame_started").size(), 1u);
  Minigame()->Finish();
  Seconds(1.6f);  // the vehicle is on its way again
  EXPECT_TRUE(gc->GameIsMoving());
  Seconds(GameController::kPendingMinigameCruise - 0.1f);
  EXPECT_EQ(EventsOf("ride_minigame_started").size(), 1u) << "it rides on first";
  EXPECT_TRUE(gc->GameIsMoving());
  Seconds(2.2f);
  EXPECT_EQ(EventsOf("ride_minigame_started").size(), 2u);
  ASSERT_NE(Minigame(), nullptr);
  Minigame()->Finish();
  Seconds(1.6f + GameController::kPendingMinigameCruise + 2.5f);
  EXPECT_EQ(EventsOf("ride_minigame_started").size(), 2u) << "the held stop was played once";
}

TEST_F(RideStatus, FinishDuringARunIsHeldThenRunsTheLastMinigame) {
  StartRide();
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  gc->OnStatus(SetElements(3), BS_Status::FINISH);
  gc->OnStatus(SetElements(3), BS_Status::FINISH);  // a repeat counts for nothing
  Seconds(1.0f);
  EXPECT_EQ(MinigamesOnScreen().size(), 1u);
  Minigame()->Finish();
  Seconds(1.6f + 2.1f);  // restart, then the last run's stop
  ASSERT_EQ(EventsOf("ride_minigame_started").size(), 2u);
  ASSERT_NE(Minigame(), nullptr);
  EXPECT_TRUE(finishes.empty());
  int starts = Vehicle()->starts;
  Minigame()->Finish();
  Seconds(2.4f);
  EXPECT_TRUE(finishes.empty());
  Seconds(0.15f);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_EQ(Vehicle()->starts, starts);  // the vehicle is not started again
  EXPECT_EQ(Balloons()->State(), 0);     // balloons hidden
}

TEST_F(RideStatus, ClassicWorldNeverStopsAndFinishesAfterOneAndAHalfSeconds) {
  StartRide("RideTestClassic", "ridetest");
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(3);
  EXPECT_TRUE(gc->GameIsMoving());
  EXPECT_EQ(Minigame(), nullptr);
  gc->OnStatus(SetElements(3), BS_Status::FINISH);
  Seconds(1.45f);
  EXPECT_TRUE(finishes.empty());
  Seconds(0.1f);
  ASSERT_EQ(finishes.size(), 1u);
  EXPECT_FLOAT_EQ(finishes[0], 0.0f);
  EXPECT_TRUE(EventsOf("ride_minigame_started").empty());
}

TEST_F(RideStatus, SetWithoutMinigamesMakesNoStopAndFinishesLikeClassic) {
  StartRide("RideTestLand", "ridetestnone");
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(3);
  EXPECT_TRUE(gc->GameIsMoving());
  EXPECT_EQ(Vehicle()->stops, 0);
  gc->OnStatus(SetElements(3), BS_Status::FINISH);
  Seconds(1.55f);
  EXPECT_EQ(finishes.size(), 1u);
}

TEST_F(RideStatus, ActionBalloonsTurnIntoVehicleActions) {
  StartRide();
  auto* holder = scene->Root()->CreateChild("ActionBalloon");
  auto* b = holder->AddComponent<ItemBalloon>();
  struct Case {
    SavedConent::BalloonType type;
    VehicleAction action;
  } cases[] = {{SavedConent::BalloonType::v_flip, VehicleAction::Flip},
               {SavedConent::BalloonType::v_dance, VehicleAction::Dance},
               {SavedConent::BalloonType::p_gift, VehicleAction::Dance},
               {SavedConent::BalloonType::v_boost, VehicleAction::Boost}};
  for (const Case& c : cases) {
    b->balloonType = c.type;
    gc->OnActionBalloonPop(b);
    ASSERT_FALSE(Vehicle()->actions.empty());
    EXPECT_EQ(Vehicle()->actions.back(), c.action) << int(c.type);
  }
  EXPECT_TRUE(GameController::IsInBoost());
}

// Once the ride stops for a minigame no trick starts (a dance would carry the vehicle out of the
// place the minigame is laid out from), and one already under way ends before the stop.
TEST_F(RideStatus, NoTrickWhileTheRideStopsAndABusyVehicleFinishesFirst) {
  StartRide();
  auto* b = scene->Root()->CreateChild("ActionBalloon")->AddComponent<ItemBalloon>();
  b->balloonType = SavedConent::BalloonType::v_dance;
  Vehicle()->SetDoingAction(true);
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Vehicle()->SetDoingAction(false);
  const size_t actions = Vehicle()->actions.size();
  gc->OnActionBalloonPop(b);
  EXPECT_EQ(Vehicle()->actions.size(), actions);
  Vehicle()->SetDoingAction(true);
  Seconds(3.0f);
  EXPECT_EQ(Vehicle()->stops, 0) << "the trick under way ends before the vehicle stops";
  EXPECT_EQ(Minigame(), nullptr);
  Vehicle()->SetDoingAction(false);
  Seconds(2.1f);
  EXPECT_EQ(Vehicle()->stops, 1);
  EXPECT_NE(Minigame(), nullptr);
}

TEST_F(RideStatus, EveryReportIsLogged) {
  StartRide();
  gc->OnStatus(SetElements(2), BS_Status::MG_TIME);
  auto reports = EventsOf("ride_status");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0]["status"], "MG_TIME");
  EXPECT_EQ(reports[0]["elements"].size(), 2u);
}

// --- Bounds
// ------------------------------------------------------------------------------------------

TEST(MinigameBounds, FreeAreaTable) {
  test::EnvOptions o = TestOptions();
  o.scene = "Main";
  o.camera = "Cam";
  test::GameEnv env(o);
  env.Step();
  float right = WumoLibs::Utils::ScreenBounds2D().extents.x - 0.5f;  // 10.24 - 0.5 at 4:3
  ASSERT_NEAR(right, 9.74f, 1e-3f);
  struct Case {
    float frontX, bottomY, indicatorY;
    float cx, cy, w, h;
  } cases[] = {
      {-2.0f, -5.0f, 6.0f, -2.0f + 11.74f / 2, 0.5f, 11.74f, 11.0f},
      {9.74f, -5.0f, 6.0f, 9.74f, 0.5f, 0.0f, 11.0f},   // no room in front
      {12.0f, -5.0f, 6.0f, 13.13f, 0.5f, 0.0f, 11.0f},  // beyond the edge: empty, not negative
      {0.0f, 6.0f, 6.0f, 4.87f, 6.0f, 9.74f, 0.0f},     // floor at the bar
      {0.0f, 6.0f, 4.0f, 4.87f, 7.0f, 9.74f, 2.0f},     // bar below the floor
  };
  for (const Case& c : cases) {
    engine::Bounds b = GameController::GetMinigameBounds({0, c.bottomY, 0}, {c.frontX, 0, 0},
                                                         {0, c.indicatorY, 0});
    EXPECT_NEAR(b.center.x, c.cx, 1e-3f) << c.frontX;
    EXPECT_NEAR(b.center.y, c.cy, 1e-3f) << c.frontX;
    EXPECT_NEAR(b.Size().x, c.w, 1e-3f) << c.frontX;
    EXPECT_NEAR(b.Size().y, c.h, 1e-3f) << c.frontX;
    EXPECT_GE(b.Size().x, 0);
    EXPECT_GE(b.Size().y, 0);
    EXPECT_EQ(b.center.z, 0);
  }
}

// --- Leaving and clearing
// ----------------------------------------------------------------------------

using RideExit = RideFixture;

TEST_F(RideExit, LeavingDuringAMinigameReportsItsNodeNameAndRemovesIt) {
  StartRide();
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(2.1f);
  FakeMinigame* m = Minigame();
  ASSERT_NE(m, nullptr);
  std::string name = m->node()->Name();
  bool minigameStillThereInCallback = false;
  gc->callBack_Exit = [&](int, const std::string& n) {
    exits.emplace_back(0, n);
    minigameStillThereInCallback = gc->LoadedMinigame() != nullptr;
  };
  gc->OnExit();
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].second, name);
  EXPECT_TRUE(minigameStillThereInCallback);
  EXPECT_TRUE(m->hidden);
  EXPECT_EQ(gc->LoadedMinigame(), nullptr);
  Step();
  EXPECT_TRUE(MinigamesOnScreen().empty());
  auto logged = EventsOf("ride_exit");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0]["minigame"], name);
}

TEST_F(RideExit, LeavingWhileRidingReportsNoMinigame) {
  StartRide();
  gc->OnExit();
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].second, "");
  EXPECT_EQ(exits[0].first, Balloons()->IndexValue());
}

TEST_F(RideExit, ClearGameLeavesNothingBehind) {
  StartRide();
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  FakeMinigame* m = Minigame();
  // Something a minigame detached to the scene root (its celebration) and a pending restart.
  engine::Node* leftover = scene->Root()->CreateChild("Celebration");
  m->Finish();  // the restart sequence is now pending
  engine::Ref<engine::Node> vehicleNode(Vehicle()->node());
  engine::Ref<engine::Node> leftoverRef(leftover);

  gc->Hide(0);
  EXPECT_FALSE(gc->IsActivated());
  EXPECT_FALSE(GameController::IsInBoost());
  EXPECT_FALSE(gc->ExitSystem()->node()->ActiveSelf());
  EXPECT_EQ(gc->Vehicle(), nullptr);
  EXPECT_EQ(gc->LevelID(), "");
  EXPECT_TRUE(m->hidden);
  Seconds(3);
  EXPECT_FALSE(vehicleNode);
  EXPECT_FALSE(leftoverRef);
  EXPECT_TRUE(MinigamesOnScreen().empty());
  EXPECT_FALSE(engine.Scenes().IsLoaded("RideTestLand"));
  // The pending restart never ran.
  EXPECT_FALSE(gc->GameIsMoving());
  EXPECT_EQ(engine.Sequences().Count(), 0u) << "timed sequences survived the ride";
  // The authored scene stays.
  EXPECT_NE(scene->Root()->FindChild("Content"), nullptr);
  EXPECT_NE(scene->Root()->FindChild("Main Camera"), nullptr);
  EXPECT_EQ(EventsOf("ride_cleared").size(), 1u);

  // A new ride starts from a clean state.
  gc->Activate(0);
  StartRide();
  EXPECT_TRUE(gc->IsActivated());
  EXPECT_EQ(gc->IndexMiniGame(), 0);
}

TEST_F(RideExit, ClearingAgainFromInsideAClearIsHarmless) {
  StartRide();
  gc->OnStatus(SetElements(3), BS_Status::MG_TIME);
  Seconds(2.1f);
  ASSERT_NE(Minigame(), nullptr);
  // Something hidden by the clear switches scenes, which clears the ride again.
  Minigame()->onHide = [this] { gc->Hide(0); };
  gc->Hide(0);
  Seconds(1);
  EXPECT_EQ(EventsOf("ride_cleared").size(), 1u);
  EXPECT_EQ(gc->Vehicle(), nullptr);
  EXPECT_TRUE(MinigamesOnScreen().empty());
  EXPECT_FALSE(engine.Scenes().IsLoaded("RideTestLand"));
  gc->Activate(0);
  StartRide();  // and the next ride is fine
  EXPECT_TRUE(gc->IsActivated());
}

TEST_F(RideExit, HideWithMinusOneOnlyHides) {
  StartRide();
  gc->Hide(-1);
  EXPECT_TRUE(gc->IsActivated());
  EXPECT_NE(gc->Vehicle(), nullptr);
}

}  // namespace
}  // namespace popride::ridetest
