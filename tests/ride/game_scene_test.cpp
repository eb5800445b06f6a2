// The authored "GameScene" with the real balloon system: wiring, and a classic ride end to end.
#include <gtest/gtest.h>

#include "balloons/modified_balloon_system.h"
#include "balloons/progress_indicator.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "ride/game_controller.h"
#include "support/game_env.h"

namespace popride {
namespace {

// Boots an engine on the real assets and loads the authored scene before each test, leaving the
// controller initialised and hidden with no ride started. Tests then call the controller directly,
// advance game time in fixed frames of 1/60 s, and check the outcome on the controller, the scene
// tree and the event log.
struct GameSceneTest : test::GameTest {
  // The real asset folders, the clock's seed.
  engine::Engine& engine = env.Boot(
      {.seed = 0, .frame = 1 / 60.f, .camera = "Cam", .recordAudio = false, .store = false});
  engine::Scene* scene = nullptr;
  GameController* gc = nullptr;
  // A reference to the log's own list, so events logged during a test show up in Count without
  // fetching the list again.
  const std::vector<nlohmann::json>& events = env.Log().Events();

  void SetUp() override {
    // Counted just before the load, so errors logged earlier, while booting, are not blamed on the
    // scene.
    int errors = engine::LogCount(engine::LogLevel::Error);
    scene = engine.Scenes().LoadSceneNow("GameScene");
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), errors);
    gc = scene->FindComponent<GameController>();
    ASSERT_NE(gc, nullptr);
    gc->Init();
    gc->Hide(-1);
    engine.Step(1 / 60.f);
  }
  // Adding 0.5 makes the cast round to the nearest frame instead of dropping one when the float
  // product lands just under a whole number: 2.2 s gives 132 frames.
  void Seconds(float s) { env.Step(int(s * 60 + 0.5f)); }
  // An event without a "type" reads as an empty string and is not counted, rather than throwing.
  size_t Count(const std::string& type) const {
    size_t n = 0;
    for (const auto& e : events) n += e.value("type", "") == type;
    return n;
  }
};

TEST_F(GameSceneTest, IsWiredTogether) {
  EXPECT_EQ(gc->sceneID, app::AppScenes::GAME);
  ASSERT_NE(gc->BalloonSystem(), nullptr);
  ASSERT_NE(gc->ExitSystem(), nullptr);
  ASSERT_NE(gc->GetBoostCurve(), nullptr);
  ProgressIndicator* bar = gc->BalloonSystem()->SC_ProgressIndicator.Get();
  ASSERT_NE(bar, nullptr);
  // The letters ride below fills 26 places, so the bar must be authored with at least that many.
  EXPECT_GE(bar->Elements().size(), 26u);
  EXPECT_FALSE(gc->GO_Content->ActiveSelf());  // hidden until a ride
}

TEST_F(GameSceneTest, ClassicLettersRideShowsTheBarAndTheExitAndClearsAway) {
  gc->Activate(0);
  bool loaded = false;
  // With no vehicle to drive in, loading completes within the 12 frames stepped next.
  gc->LoadLevel("Classic", nullptr, [&] { loaded = true; });
  Seconds(0.2f);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(gc->GetBalloonMode(), BalloonMode::VERTICAL);
  gc->LoadBalloons("letters", "Classic");
  Seconds(3);
  ProgressIndicator* bar = gc->BalloonSystem()->SC_ProgressIndicator.Get();
  EXPECT_TRUE(bar->node()->ActiveInHierarchy());
  EXPECT_EQ(bar->Count(), 26);
  EXPECT_NEAR(bar->node()->Position().y, ProgressIndicator::kShownY, 1e-3f);
  EXPECT_TRUE(gc->ExitSystem()->node()->ActiveInHierarchy());
  EXPECT_TRUE(ExitSystem2::IsInteractive());
  EXPECT_EQ(Count("ride_start"), 1u);

  // Index 0 clears the ride, whereas the -1 used in SetUp only hides; the half second after it
  // lets the level scene unload.
  gc->Hide(0);
  Seconds(0.5f);
  EXPECT_FALSE(engine.Scenes().IsLoaded("Classic"));
  EXPECT_FALSE(ExitSystem2::IsInteractive());
  EXPECT_FALSE(gc->IsActivated());
  EXPECT_EQ(Count("ride_cleared"), 1u);
}

// The real pieces together: Safari, the jeep, the pictures set and the sizes minigame.
TEST_F(GameSceneTest, SafariJeepRideStopsForSizesAndLeavesThroughTheExit) {
  auto jeep = engine.GetResources().Load<engine::Template>("vehicles/jeep");
  ASSERT_NE(jeep, nullptr);
  gc->Activate(0);
  bool loaded = false;
  gc->LoadLevel("Safari", jeep, [&] { loaded = true; });
  // Polls for at most 480 frames, 8 s of game time, so a load that never completes fails the
  // assertion below instead of hanging.
  for (int i = 0; i < 60 * 8 && !loaded; ++i) engine.Step(1 / 60.f);
  ASSERT_TRUE(loaded);
  ASSERT_NE(gc->Vehicle(), nullptr);
  EXPECT_EQ(gc->GetBalloonMode(), BalloonMode::ANGLE);
  gc->LoadBalloons("pictures", "Safari");  // the pictures set plays sizes at every stop
  Seconds(2);
  ASSERT_FALSE(gc->MiniGameManagers().empty());
  EXPECT_GT(gc->Speed(), 0.0f);

  // Two pictures popped: the sizes minigame gets three distinct elements.
  GameController::ElementList two;
  for (auto* e : gc->BalloonSystem()->Elements())
    if (two.size() < 2) two.push_back(*e);
  gc->OnStatus(two, BS_Status::MG_TIME);
  // The ride takes about one second to halt and another to bring up the minigame; 2.2 s leaves
  // some 12 frames to spare.
  Seconds(2.2f);
  MinigameManager* m = gc->LoadedMinigame();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->minigameID, "Sizes");
  EXPECT_FALSE(gc->GameIsMoving());
  EXPECT_GT(gc->MinigameBounds().Size().x, 0.0f);
  Seconds(1);

  std::vector<std::pair<int, std::string>> exits;
  gc->callBack_Exit = [&](int i, const std::string& n) { exits.emplace_back(i, n); };
  // Copied before OnExit, which removes the minigame, so m must not be used after that call.
  std::string name = m->node()->Name();
  gc->OnExit();
  ASSERT_EQ(exits.size(), 1u);
  EXPECT_EQ(exits[0].second, name);
  // OnExit reports the exit and removes the minigame; the level and the vehicle go only with this
  // clear.
  gc->Hide(0);
  Seconds(6);  // past every step of a closing sequence
  std::vector<MinigameManager*> left;
  scene->FindComponents<MinigameManager>(left);
  std::erase_if(left, [](MinigameManager* x) { return x->IsDestroyed(); });
  EXPECT_TRUE(left.empty());
  EXPECT_FALSE(engine.Scenes().IsLoaded("Safari"));
  // An exact count also catches nodes that a minigame detached to the scene root and left there.
  EXPECT_EQ(scene->Root()->ChildCount(),
            3u);  // GameController, Content and ChildHelper, as authored
}

}  // namespace
}  // namespace popride
