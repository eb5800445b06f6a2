// Test doubles and a fixture for the ride controller: a level manager, a vehicle and a minigame
// that record what the ride asks of them, and a small "GameScene" (tests/ride/data) with the real
// balloon system, exit control and progress bar.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balloons/item_balloon.h"
#include "balloons/modified_balloon_system.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scenes.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "ride/game_controller.h"
#include "ride/level_manager.h"
#include "support/game_env.h"
#include "vehicles/vehicle_base.h"

namespace popride::ridetest {

// Its points and airborne flag are plain values that a scene or a test can set, and they hold
// before Init, unlike those of SimpleLevelManager.
class TestLevel : public LevelManager {
 public:
  // The base's fields are visited as well; without that call the visitor would not see them on
  // this class.
  void Fields(engine::FieldVisitor& f) override {
    LevelManager::Fields(f);
    f("_vehiclePoint", vehiclePoint);
    f("_bottom", bottom);
    f("_isAirborne", airborne);
  }
  engine::Vec3 VehiclePoint() const override { return vehiclePoint; }
  engine::Vec3 MinigameBottomPoint() const override { return bottom; }
  bool IsAirborne() const override { return airborne; }
  // Runs the real Init before counting, so the state the base keeps about its start stays right.
  void Init() override {
    LevelManager::Init();
    ++inits;
  }
  // Drops the callback, as the managers under test in the level manager tests do.
  void PerformBoost(std::function<void()>) override { ++boosts; }
  // Does not call the base, so no scenery moves; the vector gets one entry per call, in order.
  void UpdateFrame(float speed) override { speeds.push_back(speed); }

  engine::Vec3 vehiclePoint;
  engine::Vec3 bottom;
  bool airborne = false;
  int inits = 0;
  int boosts = 0;
  std::vector<float> speeds;
};

// Activating, starting and stopping finish at once: the callback runs inside the call, before it
// returns. The ride therefore goes through its next step nested in the current one, with no frames
// in between. Counters go up first, so a callback already sees the new value.
class FakeVehicle : public VehicleBase {
 public:
  void Init(engine::Vec3 startPos) override { initPos = startPos; }
  void Activate(Callback onComplete) override {
    ++activations;
    if (onComplete) onComplete();
  }
  // Accepts every action but neither runs the callback nor marks an action as under way; a test
  // that needs that state sets it with SetDoingAction.
  bool TryMakeAction(VehicleAction a, Callback) override {
    actions.push_back(a);
    return true;
  }
  void StartVehicle(Callback onComplete) override {
    ++starts;
    if (onComplete) onComplete();
  }
  // The flag is ignored, so both kinds of stop land in one counter.
  void StopVehicle(bool, Callback onComplete) override {
    ++stops;
    if (onComplete) onComplete();
  }
  void UpdateFrame(float speed) override { speeds.push_back(speed); }
  void SetDoingAction(bool b) { _isDoingAction = b; }

  engine::Vec3 initPos;
  int activations = 0, starts = 0, stops = 0;
  std::vector<VehicleAction> actions;
  std::vector<float> speeds;

 protected:
  void SetMovingOn() override {}
  void SetMovingOff() override {}
  void OnBoostStartHandleBoostAnim() override {}
  void OnBoostEndHandleBoostAnim() override {}
};

class FakeMinigame : public MinigameManager {
 public:
  // Stays hidden until Activate switches the node on again.
  void Init(bool airborne) override {
    levelIsAirborne = airborne;
    node()->SetActive(false);
  }
  // The callback passed in is not kept. Finish() runs the inherited callback_finish instead, so
  // that is the one that must be set for a win to reach the ride.
  void Activate(engine::Bounds b, std::function<void()>) override {
    bounds = b;
    node()->SetActive(true);
  }
  void SetData(const Elements& e) override { data = e; }
  // Leaves the node active and only records the call. The flag is set before onHide runs, so the
  // hook can rely on it.
  void Hide() override {
    hidden = true;
    if (onHide) onHide();
  }
  // What the minigame's closing sequence does when it is won.
  void Finish() {
    if (callback_finish) callback_finish();
  }

  bool levelIsAirborne = false;
  engine::Bounds bounds;
  Elements data;
  bool hidden = false;
  std::function<void()> onHide;

 protected:
  void Deactivate() override {}
};

// The ride's fixture folder first, then the game's assets.
inline test::EnvOptions TestOptions() {
  // The frame length has to agree with the 60 frames per second that RideFixture::Seconds counts
  // with.
  return {.roots = {POPRIDE_TEST_DATA},
          .frame = 1 / 60.f,
          .scene = "",
          .camera = "",
          .recordAudio = false,
          .store = false,
          .capture = false};
}
inline engine::EngineConfig TestConfig() { return test::ConfigOf(TestOptions()); }

struct RideFixture : test::GameTest {
  engine::Engine& engine = env.Boot(Options());
  engine::Scene* scene = nullptr;
  GameController* gc = nullptr;
  // A reference to the live journal, so later events show up in it. It stands after `engine`
  // because members initialise in order of declaration, and the engine is to be booted first.
  const std::vector<nlohmann::json>& events = env.Log().Events();
  std::vector<std::pair<int, std::string>> exits;
  std::vector<float> finishes;

  // With the journal of every event.
  static test::EnvOptions Options() {
    test::EnvOptions o = TestOptions();
    o.capture = true;
    return o;
  }

  // Done here and not in a constructor because ASSERT_ macros need a function returning void; a
  // fatal failure here also keeps the test body from running.
  void SetUp() override {
    scene = engine.Scenes().LoadSceneNow("RideTest");
    ASSERT_NE(scene, nullptr);
    gc = scene->FindComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    gc->Init();
    gc->callBack_Exit = [this](int i, const std::string& n) { exits.emplace_back(i, n); };
    gc->callBack_Finish = [this](float d) { finishes.push_back(d); };
    Step();
  }

  void Step(int n = 1) { env.Step(n); }
  // Rounds to the nearest whole frame: 1.02 s gives 61.2 + 0.5, cut to 61 frames. Without the
  // half, a product just under a whole number would lose a frame.
  void Seconds(float s) { Step(int(s * 60 + 0.5f)); }

  // The template takes ownership of the node. Read the counters through Vehicle(), which asks the
  // ride for the vehicle it is using.
  static std::shared_ptr<engine::Template> VehicleTemplate() {
    auto root = std::make_unique<engine::Node>("TestCar");
    root->AddComponent<FakeVehicle>();
    return std::make_shared<engine::Template>("test/TestCar", std::move(root));
  }

  // Loads the landscape (and the vehicle), then starts the balloons with `set`.
  void StartRide(const std::string& land = "RideTestLand", const std::string& set = "ridetest",
                 bool withVehicle = true) {
    bool loaded = false;
    gc->LoadLevel(land, withVehicle ? VehicleTemplate() : nullptr, [&loaded] { loaded = true; });
    // Loading may need frames to complete, so this steps until the callback has fired, for at most
    // 200 frames (about 3.3 s). If it fires inside LoadLevel, no frame is stepped.
    for (int i = 0; i < 200 && !loaded; ++i) Step();
    ASSERT_TRUE(loaded);
    gc->LoadBalloons(set, "");
    Step();
  }

  // These casts give null when the ride has no such object or one of another class, so a test can
  // also use them to check for absence.
  FakeVehicle* Vehicle() const { return dynamic_cast<FakeVehicle*>(gc->Vehicle()); }
  TestLevel* Level() const { return dynamic_cast<TestLevel*>(gc->CurrentLevel()); }
  FakeMinigame* Minigame() const { return dynamic_cast<FakeMinigame*>(gc->LoadedMinigame()); }
  ModifiedBalloonSystem* Balloons() const { return gc->BalloonSystem(); }

  // Copies the first n elements of the loaded set, in its order, or all of them if it has fewer.
  GameController::ElementList SetElements(size_t n) const {
    GameController::ElementList out;
    for (auto* e : Balloons()->Elements())
      if (out.size() < n) out.push_back(*e);
    return out;
  }

  // Returns copies taken at the time of the call; call it again to see events logged since.
  std::vector<nlohmann::json> EventsOf(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }

  // All minigames on screen (at the scene root).
  std::vector<FakeMinigame*> MinigamesOnScreen() const {
    std::vector<FakeMinigame*> out;
    scene->FindComponents<FakeMinigame>(out, false);
    // The search can still return minigames already marked as destroyed, which no longer count as
    // on screen.
    std::erase_if(out, [](FakeMinigame* m) { return m->IsDestroyed(); });
    return out;
  }
};

}  // namespace popride::ridetest
