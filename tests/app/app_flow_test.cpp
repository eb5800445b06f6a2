// The app's scene flow through the real main scene: splash, lobby, the background load of
// "GameScene", and the roads into a ride and back, with a stand-in ride controller (data/stub) or
// the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/app_controller.h"
#include "app/loader.h"
#include "app/scene_controller.h"
#include "app/scene_splash.h"
#include "content/app_links.h"
#include "content/ride_port.h"
#include "lib/audio/manager_sounds.h"
#include "lib/ui/popups.h"
#include "lib/ui/screen_buttons.h"
#include "lobby/popup_select.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"
#include "ride/game_controller.h"
#include "support/game_env.h"

namespace app {

// Records what the app asks of the ride and answers when the test says so.
class StubRide : public SceneBase, public RidePort {
 public:
  engine::Component* RideComponent() override { return this; }
  SceneBase* AsScene() override { return this; }
  void Init() override { ++inits; }
  void Activate(int animType) override {
    // The base class runs first, so the real scene switching still happens; the stub only adds a
    // record of the animation type.
    SceneBase::Activate(animType);
    shows.push_back(animType);
  }
  void Hide(int animType) override {
    SceneBase::Hide(animType);
    hides.push_back(animType);
  }
  void SetCallBacks(ExitCallBack e, FinishCallBack f) override {
    // The app's callbacks are kept so that a test can play the ride's part and report an exit or a
    // finish itself.
    exit = std::move(e);
    finish = std::move(f);
  }
  void LoadLevel(const std::string& id, std::shared_ptr<engine::Template> vehicle,
                 std::function<void()> ready) override {
    levels.push_back(id);
    hadVehicle.push_back(vehicle != nullptr);
    // The ready callback is stored, not run: the level stays "loading" until the test calls it,
    // which lets a test act in between or answer too late.
    onReady = std::move(ready);
  }
  void LoadBalloons(const std::string& a, const std::string& b) override {
    // Both arguments go into one string, so a single comparison checks the set and the world, as
    // in "letters/Safari".
    balloons.push_back(a + "/" + b);
  }

  int inits = 0;
  std::vector<int> shows, hides;
  std::vector<std::string> levels, balloons;
  // Runs parallel to levels: entry i tells whether load i came with a vehicle template.
  std::vector<bool> hadVehicle;
  std::function<void()> onReady;
  ExitCallBack exit;
  FinishCallBack finish;
};
ENGINE_REGISTER_COMPONENT(app::StubRide);

namespace {

namespace fs = std::filesystem;
constexpr float kDt = 1.0f / 60.0f;

// One booted app with its event log. Most checks read that log, which grows for the whole run, so
// counts are totals since boot and not since the last step.
struct AppRun {
  // dataRoot: a folder of test assets searched before the game's ("" for none).
  explicit AppRun(const std::string& dataRoot = "")
      : e(env.Boot({.width = 1024,
                    .height = 768,
                    .seed = 11,
                    .roots = Roots(dataRoot),
                    .frame = kDt,
                    .scene = "",
                    .camera = "",
                    .recordAudio = false,
                    .tempStore = true,
                    .quietInfo = true})) {
    // Only the main scene is asked for here; "GameScene" is loaded by the app itself, which is
    // part of what the tests check.
    e.Scenes().LoadSceneAsync("Main");
  }
  static std::vector<std::string> Roots(const std::string& dataRoot) {
    // An empty list adds no test folder, so the run uses the game's own assets and the real ride
    // controller.
    if (dataRoot.empty()) return {};
    return {std::string(POPRIDE_TEST_DATA) + "/" + dataRoot};
  }

  void Step(float seconds) { env.Seconds(seconds); }
  // Steps until pred holds or `limit` seconds passed; true when it holds.
  bool StepUntil(const std::function<bool()>& pred, float limit) {
    return env.RunUntil(pred, limit);
  }
  bool InLobby() {
    SceneBase* s = SceneController::CurrentScene();
    return s && s->sceneID == AppScenes::LOBBY;
  }
  AppScenes Current() {
    SceneBase* s = SceneController::CurrentScene();
    // FINISH stands for "no current scene" here, so a comparison with LOBBY or GAME fails cleanly
    // instead of reading through a null pointer.
    return s ? s->sceneID : AppScenes::FINISH;
  }
  std::vector<nlohmann::json> Of(const std::string& type) const {
    // Returns copies in log order, so a result stays as it was even when later steps add events.
    std::vector<nlohmann::json> out;
    for (auto& ev : events)
      if (ev["type"] == type) out.push_back(ev);
    return out;
  }
  int Sounds(const std::string& name, const std::string& action = "play") const {
    int n = 0;
    // Each comparison adds 0 or 1. The action defaults to "play"; pass "stop" to count the ends of
    // a sound instead.
    for (auto& ev : events)
      n += ev["type"] == "sound" && ev["name"] == name && ev["action"] == action;
    return n;
  }
  int Errors() const {
    int n = 0;
    for (auto& ev : events) n += ev["type"] == "log" && ev["level"] == "error";
    return n;
  }
  std::string ErrorText() const {
    std::string s;
    for (auto& ev : events)
      if (ev["type"] == "log" && ev["level"] == "error")
        s += ev["message"].get<std::string>() + "\n";
    return s;
  }
  // The scene switches so far, as "+LOBBY" / "-SPLASH".
  std::vector<std::string> Switches() const {
    std::vector<std::string> out;
    // The log order is kept, so a test can check that one scene was hidden before the next was
    // shown.
    for (auto& ev : Of("scene"))
      out.push_back((ev["shown"].get<bool>() ? "+" : "-") + ev["scene"].get<std::string>());
    return out;
  }
  // Null until "GameScene" is in, and also when the run uses data without the stub.
  StubRide* Stub() { return e.Scenes().FindComponent<StubRide>("GameScene"); }

  // Must stay the first member: e and events refer to what it owns, and members are initialised in
  // the order they are declared.
  popride::test::GameEnv env;
  engine::Engine& e;
  const std::vector<nlohmann::json>& events = env.Log().Events();
};

DataGame World(std::string id, std::string title, std::string vehicle) {
  DataGame g;
  g.gameID = std::move(id);
  g.categoryTitle = std::move(title);
  g.vehicleID = std::move(vehicle);
  return g;
}
DataGame Safari() { return World("Safari", "Safari", "jeep"); }

// --- Start-up and the splash
// -----------------------------------------------------------------------

TEST(AppFlow, SplashBurstsItsBalloonsAndHandsOverToTheLobbyForGood) {
  AppRun run("stub");
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8)) << run.ErrorText();
  EXPECT_EQ(run.Switches(), (std::vector<std::string>{"+SPLASH", "-SPLASH", "+LOBBY"}));
  // Five balloons, five bursts with a pop each, then the welcome voice; the splash is gone.
  EXPECT_EQ(run.Sounds("fx_tx_welcome"), 1);
  // The pop sounds differ in what follows "fx_pop", so they are counted by prefix: rfind with
  // position 0 can match only at the start of the name.
  int pops = 0;
  for (auto& ev : run.Of("sound"))
    pops += ev["action"] == "play" && ev["name"].get<std::string>().rfind("fx_pop", 0) == 0;
  EXPECT_EQ(pops, 5);
  EXPECT_EQ(SceneController::GetScene(AppScenes::SPLASH), nullptr);
  // The controller has already forgotten the splash; after a little more time its component must
  // be gone from the scene too, not just hidden.
  run.Step(0.1f);
  std::vector<SceneSplash*> splashes;
  run.e.Scenes().GetScene("Main")->FindComponents(splashes);
  EXPECT_TRUE(splashes.empty());
  // "GameScene" came in once, behind the splash, and its ride controller waits hidden.
  int gameLoads = 0;
  for (auto& ev : run.Of("scene_loaded")) gameLoads += ev["name"] == "GameScene";
  EXPECT_EQ(gameLoads, 1);
  ASSERT_NE(run.Stub(), nullptr);
  EXPECT_EQ(run.Stub()->inits, 1);
  // Exactly one hide, with -1, from the start-up. Later returns to the lobby hide the ride with 0,
  // so the two can be told apart.
  EXPECT_EQ(run.Stub()->hides, (std::vector<int>{-1}));
  EXPECT_EQ(SceneController::GetScene(AppScenes::GAME), run.Stub());
  EXPECT_EQ(run.Errors(), 0) << run.ErrorText();
}

TEST(AppFlow, SplashMusicThenLobbyMusicNeverBothAtOnce) {
  AppRun run("stub");
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8));
  // A second more, so that a late second start or stop of either track would show up in the
  // counts.
  run.Step(1);
  EXPECT_EQ(run.Sounds("music_splash"), 1);
  EXPECT_EQ(run.Sounds("music_splash", "stop"), 1);
  EXPECT_GE(run.Sounds("music_lobby"), 1);
  // The lobby music starts only when the splash ends.
  for (auto& ev : run.Of("sound"))
    if (ev["name"] == "music_lobby") {
      // Only the first lobby music event matters, hence the break: it must come later than 3.5
      // seconds into the run, when the splash has had its time.
      EXPECT_GT(ev["t"].get<double>(), 3.5);
      break;
    }
}

TEST(AppFlow, AStartIsCountedAndLoggedWithTheAppParameters) {
  AppRun run("stub");
  run.Step(0.1f);
  auto params = run.Of("app_params");
  // Asserted, not expected, because the next line indexes the first entry.
  ASSERT_EQ(params.size(), 1u);
  EXPECT_EQ(params[0]["sessionCount"], 1);
}

// --- Roads into a ride and back
// ----------------------------------------------------------------------

TEST(AppFlow, AWorldChosenBeforeGameSceneIsInIsDroppedAndTheLobbyStaysUsable) {
  AppRun run("stub");
  // Stops as soon as the controller exists, well before the lobby, to catch the time in which
  // "GameScene" is still loading.
  ASSERT_TRUE(run.StepUntil([] { return AppController::Instance() != nullptr; }, 1));
  AppController* app = AppController::Instance();
  // Guards the premise: if the game scene were already in, the request would be served and the
  // rest of the test would prove nothing.
  ASSERT_FALSE(app->GameLoaded());
  int dropped = 0;
  // The dropped request is reported three ways, and each is checked below: this callback, the
  // controller's own counter and a log event.
  app->CallBackDropped = [&](const DataGame& g) {
    EXPECT_EQ(g.gameID, "Safari");
    ++dropped;
  };
  DataGame world = Safari();
  app->OnLobbyMessage("LoadGame", &world);
  EXPECT_EQ(dropped, 1);
  EXPECT_EQ(app->DroppedRequests(), 1);
  EXPECT_FALSE(Loader::IsShowing());
  EXPECT_FALSE(app->InRide());
  EXPECT_EQ(run.Of("load_game_dropped").size(), 1u);
  // A dropped choice must leave the splash as it was, so its music may not have been stopped.
  EXPECT_EQ(run.Sounds("music_splash", "stop"), 0);

  // Once the game scene is in, the same choice starts the ride.
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8));
  app->OnLobbyMessage("LoadGame", &world);
  EXPECT_TRUE(app->InRide());
  EXPECT_TRUE(Loader::IsShowing());
  EXPECT_EQ(run.Current(), AppScenes::GAME);
}

// Brings the app with the stub ride to the lobby before each test. The test framework builds a new
// fixture per test, so every test has its own app, log and stub.
struct InLobby : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8));
    app = AppController::Instance();
    stub = run.Stub();
    // A fatal check in SetUp keeps the test body from running, so the tests can use the stub
    // without testing it again.
    ASSERT_NE(stub, nullptr);
    world = World("Safari", "Safari", "testcar");  // data/stub/vehicles/testcar
  }
  // Into the ride up to the balloon-set popup.
  void ToSetChoice() {
    app->OnLobbyMessage("LoadGame", &world);
    // Each call must add exactly one level load, so rides has to match the stub's total. A test
    // that starts a ride by hand must raise rides itself before calling this. A failed assertion
    // here leaves only this helper, not the test.
    ASSERT_EQ(stub->levels.size(), size_t(++rides));
    ASSERT_TRUE(stub->onReady);
    // Moved into a local first, so the function being run is not the member, which a new LoadLevel
    // would overwrite.
    auto ready = std::move(stub->onReady);
    ready();
    run.Step(0.1f);
  }
  AppRun run{"stub"};
  AppController* app = nullptr;
  StubRide* stub = nullptr;
  DataGame world;
  int rides = 0;
};

TEST_F(InLobby, ChoosingAWorldShowsTheOverlayLoadsTheLevelAndAsksForASet) {
  app->OnLobbyMessage("LoadGame", &world);
  EXPECT_TRUE(Loader::IsShowing());
  EXPECT_EQ(run.Current(), AppScenes::GAME);
  EXPECT_EQ(stub->levels, (std::vector<std::string>{"Safari"}));
  EXPECT_EQ(stub->hadVehicle, (std::vector<bool>{true}));
  EXPECT_EQ(run.Switches().back(), "+GAME");
  // Half a second for the fade: the lobby music is not cut at once, so its stop event comes only
  // after some frames.
  run.Step(0.5f);
  EXPECT_EQ(run.Sounds("music_lobby", "stop"), 1);  // faded out
  EXPECT_EQ(WumoLibs::ManagerSounds::GetPlayingAudioSource("music_lobby"), nullptr);

  // Until this call the overlay has to stay up; the level's readiness is what takes it down and
  // brings the set popup.
  stub->onReady();
  EXPECT_FALSE(Loader::IsShowing());
  run.Step(0.2f);
  ASSERT_NE(popride::PopUp_Select::Instance(), nullptr);
  EXPECT_TRUE(popride::PopUp_Select::Instance()->IsShown());

  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Play();
  run.Step(0.5f);
  EXPECT_EQ(stub->balloons, (std::vector<std::string>{"letters/Safari"}));
  EXPECT_TRUE(app->InRide());
}

TEST_F(InLobby, ClosingTheSetPopupReturnsToTheLobbyWithItsMusic) {
  // No set is chosen in this test, so the balloons list must still be empty at the end.
  ToSetChoice();
  run.Step(0.5f);
  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Close();
  run.Step(0.1f);
  EXPECT_TRUE(run.InLobby());
  EXPECT_FALSE(app->InRide());
  EXPECT_TRUE(stub->balloons.empty());
  // The music may fade in, so it gets a second to reach its level before the volume is compared.
  run.Step(1.0f);
  auto* music = WumoLibs::ManagerSounds::GetPlayingAudioSource("music_lobby");
  ASSERT_NE(music, nullptr);
  EXPECT_NEAR(music->Volume(), AppController::Music_Lobby, 0.01);
  EXPECT_EQ(stub->hides.back(), 0);  // the ride controller clears its level on this hide
}

TEST_F(InLobby, TheExitControlLeadsBackToTheLobbyAndALateLevelReadyIsIgnored) {
  app->OnLobbyMessage("LoadGame", &world);
  ++rides;
  // A copy, so that the abandoned ride's callback can still be called after the app has gone back
  // to the lobby.
  auto staleReady = stub->onReady;
  EXPECT_TRUE(Loader::IsShowing());
  stub->exit(2, "Sizes");  // before the level was ready (a level that failed to load, say)
  EXPECT_TRUE(run.InLobby());
  EXPECT_FALSE(Loader::IsShowing());
  EXPECT_EQ(run.Sounds("fx_tx_bye_bye"), 1);
  // No ride had started (no set chosen): there is no ride to report leaving.
  for (auto& ev : run.Of("analytics")) EXPECT_NE(ev["name"], "g_e");
  // The level of the ride that was left arrives late: no popup, no overlay change.
  staleReady();
  run.Step(0.5f);
  EXPECT_FALSE(popride::PopUp_Select::Instance()->IsShown());
  EXPECT_TRUE(run.InLobby());
}

TEST_F(InLobby, TheFinishCelebratesOnceEvenWhenReportedTwice) {
  ToSetChoice();
  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Play();
  run.Step(0.5f);
  stub->finish(0);
  run.Step(0.1f);
  // Comes 0.1 seconds after the first report, while the ride is still the current scene; it must
  // not start a second celebration or count a second completion.
  stub->finish(0);  // during the celebration
  EXPECT_EQ(run.Current(), AppScenes::GAME);
  run.Step(1.0f);
  EXPECT_EQ(run.Sounds("fx_correct2"), 1);
  EXPECT_EQ(run.Sounds("fx_chearing2"), 1);
  EXPECT_EQ(run.Sounds("fx_tx_bye_bye"), 1);
  EXPECT_TRUE(run.InLobby());
  EXPECT_TRUE(app->FinishedGame());
  int completes = 0;
  for (auto& ev : run.Of("analytics")) completes += ev["name"] == "g_d";
  EXPECT_EQ(completes, 1);

  // The next ride celebrates again.
  ToSetChoice();
  // The flag from the first ride must be cleared by the time the next one reaches its set choice,
  // or its own finish would be taken for a repeat.
  EXPECT_FALSE(app->FinishedGame());
}

// The lobby music was at Music_Lobby before the ride; every way back brings it at that level
// (never louder for a moment: at full volume it sits only 4 dB under the voices).
TEST_F(InLobby, EveryWayBackFromARideBringsTheLobbyMusicAtItsLevel) {
  // Each entry only leaves the ride; getting into it is the loop's work. The lambdas capture by
  // reference and run within this test, so they always see the current fixture.
  const std::vector<std::pair<const char*, std::function<void()>>> ways = {
      {"set popup closed", [&] { popride::PopUp_Select::Instance()->Trigger_ButtonClick_Close(); }},
      {"exit control", [&] { stub->exit(1, ""); }},
      {"finish",
       [&] {
         popride::PopUp_Select::Instance()->Trigger_ButtonClick_Play();
         run.Step(0.5f);
         stub->finish(0);
       }},
  };
  // All the ways run in the same app, one after another, so a way that leaves something behind
  // would also upset the next.
  for (const auto& [way, leave] : ways) {
    SCOPED_TRACE(way);
    ToSetChoice();
    run.Step(0.5f);
    leave();
    ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8));
    float loudest = 0;
    // Thirty samples 0.05 seconds apart cover 1.5 seconds. A peak between two samples would be
    // missed, so the step has to stay small.
    for (int i = 0; i < 30; ++i) {
      if (auto* m = WumoLibs::ManagerSounds::GetPlayingAudioSource("music_lobby"))
        loudest = std::max(loudest, m->Volume());
      run.Step(0.05f);
    }
    auto* music = WumoLibs::ManagerSounds::GetPlayingAudioSource("music_lobby");
    ASSERT_NE(music, nullptr);
    EXPECT_NEAR(music->Volume(), AppController::Music_Lobby, 0.01);
    // The final level alone would not show a start at full volume that was turned down afterwards;
    // the highest sample does.
    EXPECT_LE(loudest, AppController::Music_Lobby + 0.01);
  }
}

TEST_F(InLobby, ASecondWorldWhileOneIsLoadingIsIgnored) {
  app->OnLobbyMessage("LoadGame", &world);
  DataGame other = World("Farm", "Farm", "tractor");
  // The first level's ready callback has not been called, so the app is still loading when this
  // second choice arrives.
  app->OnLobbyMessage("LoadGame", &other);
  EXPECT_EQ(stub->levels, (std::vector<std::string>{"Safari"}));
  EXPECT_EQ(app->CurrentGame().gameID, "Safari");
}

TEST_F(InLobby, AWorldWhoseVehicleIsMissingRidesWithoutOne) {
  DataGame odd = World("Safari", "Safari", "no_such_vehicle");
  app->OnLobbyMessage("LoadGame", &odd);
  // One entry that is false: the level was still asked for, just without a vehicle, and the
  // problem is only logged.
  EXPECT_EQ(stub->hadVehicle, (std::vector<bool>{false}));
  EXPECT_NE(run.ErrorText().find("No Vehicle!"), std::string::npos);
}

TEST_F(InLobby, GrownUpButtonsOpenOnlyBehindAPassedGate) {
  AppLinks& links = Links();
  // Links() hands out a shared object, so the real opener is kept and put back at the end. The
  // replacement refers to a local counter and must not outlive this test.
  const auto saved = links.openSettings;
  int opened = 0;
  links.openSettings = [&] { ++opened; };
  auto* gate = WumoLibs::PopUp_Parental::Instance();
  ASSERT_NE(gate, nullptr);
  // Plays the gate. A right answer presses, for each of the three wanted values in turn, the first
  // button that carries it. A wrong answer presses just one button, the first whose value differs
  // from the first wanted one.
  auto answer = [&](bool right) {
    for (int i = 0; i < 3; ++i) {
      const int want = gate->Values()[size_t(i)];
      for (auto& b : gate->arrayAnswers)
        if (b && (b->answerValue == want) == right) {
          gate->Trigger_ButtonClick(b.Get());
          break;
        }
      // One wrong press is enough for the refusal; more would go to a gate that has already been
      // answered.
      if (!right) break;
    }
  };
  // Any node serves as the sender of the click, so the test takes the lobby's own.
  engine::Node* button = run.e.Scenes().GetScene("Main")->Root()->FindDeep("Lobby");
  app->Trigger_ButtonClick_Settings(button);
  run.Step(0.2f);
  EXPECT_TRUE(gate->IsShown());
  answer(false);
  run.Step(1);
  EXPECT_EQ(opened, 0);

  // The gate is asked again after a refusal: the failed try must neither open the settings nor
  // block a later right answer.
  app->Trigger_ButtonClick_Settings(button);
  run.Step(0.2f);
  answer(true);
  run.Step(1);
  EXPECT_EQ(opened, 1);
  links.openSettings = saved;
}

// --- A game scene that cannot serve
// ------------------------------------------------------------------

TEST(AppFlow, AGameSceneThatCannotBeLoadedIsLoggedAndTheLobbyStillWorks) {
  // "broken" and "empty" are two test folders searched before the game's assets. Each pass boots
  // its own app, and the first is torn down before the second starts.
  for (const char* root : {"broken", "empty"}) {
    SCOPED_TRACE(root);
    AppRun run(root);
    ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8));
    EXPECT_GE(run.Errors(), 1);
    EXPECT_NE(run.ErrorText().find("GameScene"), std::string::npos) << run.ErrorText();
    AppController* app = AppController::Instance();
    // The controller must know that the load failed, as this is what makes it drop the request
    // below instead of waiting behind the overlay.
    EXPECT_FALSE(app->GameLoaded());
    DataGame world = Safari();
    app->OnLobbyMessage("LoadGame", &world);
    EXPECT_TRUE(run.InLobby());
    EXPECT_FALSE(Loader::IsShowing());
    EXPECT_EQ(app->DroppedRequests(), 1);
  }
}

// --- The real ride controller
// --------------------------------------------------------------------------

TEST(AppFlow, TheRealRideLoadsAWorldAsksForASetAndClosingGoesBack) {
  // No test folder, so the real ride controller and the real world are loaded.
  AppRun run;
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 8)) << run.ErrorText();
  AppController* app = AppController::Instance();
  ASSERT_TRUE(app->GameLoaded());
  ASSERT_NE(popride::GameController::Instance(), nullptr);
  // The scene registered for the ride must be the very controller found through its own Instance,
  // not a second one.
  EXPECT_EQ(SceneController::GetScene(AppScenes::GAME), popride::GameController::Instance());

  DataGame world = Safari();
  app->OnLobbyMessage("LoadGame", &world);
  EXPECT_TRUE(Loader::IsShowing());
  // The limit is generous because a real world is loaded here; the wait ends as soon as the
  // overlay goes.
  ASSERT_TRUE(run.StepUntil([] { return !Loader::IsShowing(); }, 15)) << run.ErrorText();
  EXPECT_TRUE(run.e.Scenes().IsLoaded("Safari"));
  ASSERT_TRUE(run.StepUntil([] { return popride::PopUp_Select::Instance()->IsShown(); }, 1));

  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Close();
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 1));
  // The lobby is back before the world is unloaded, so the unload gets its own wait.
  ASSERT_TRUE(run.StepUntil([&] { return !run.e.Scenes().IsLoaded("Safari"); }, 1));
  EXPECT_EQ(popride::GameController::Instance()->Vehicle(), nullptr);

  // Again, this time riding: the set is played, then the child leaves by the exit control.
  run.Step(0.5f);
  app->OnLobbyMessage("LoadGame", &world);
  ASSERT_TRUE(run.StepUntil([] { return popride::PopUp_Select::Instance()->IsShown(); }, 15));
  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Play();
  // Choosing a set does not start the ride in the same frame; the log event marks the real start.
  ASSERT_TRUE(run.StepUntil([&] { return !run.Of("ride_start").empty(); }, 2)) << run.ErrorText();
  run.Step(2);
  popride::GameController::Instance()->OnExit();
  EXPECT_TRUE(run.InLobby());
  ASSERT_TRUE(run.StepUntil([&] { return !run.e.Scenes().IsLoaded("Safari"); }, 1));
  EXPECT_EQ(run.Sounds("fx_tx_bye_bye"), 1);

  // And once more to the end: the ride's finish report brings the celebration and the lobby.
  run.Step(0.5f);
  app->OnLobbyMessage("LoadGame", &world);
  ASSERT_TRUE(run.StepUntil([] { return popride::PopUp_Select::Instance()->IsShown(); }, 15));
  popride::PopUp_Select::Instance()->Trigger_ButtonClick_Play();
  // The log still holds the start of the ride before, so the second start is awaited as a total of
  // two.
  ASSERT_TRUE(run.StepUntil([&] { return run.Of("ride_start").size() == 2; }, 2));
  run.Step(1);
  // Reports the finish through the callback the app installed, so the ride need not be played to
  // its end.
  popride::GameController::Instance()->callBack_Finish(0);
  ASSERT_TRUE(run.StepUntil([&] { return run.InLobby(); }, 2));
  EXPECT_EQ(run.Sounds("fx_correct2"), 1);
  ASSERT_TRUE(run.StepUntil([&] { return !run.e.Scenes().IsLoaded("Safari"); }, 1));
  // Covers all three rides, since the log is never cleared between them.
  EXPECT_EQ(run.Errors(), 0) << run.ErrorText();
}

}  // namespace
}  // namespace app
