// The scene switcher, the loading overlay, the splash's own steps and the world record, each on
// its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/loader.h"
#include "app/scene_controller.h"
#include "app/scene_splash.h"
#include "content/data_game.h"
#include "lib/effects/item_blower.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/particles.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace app {
namespace {

// About 0.0167 s. The same value is handed to the boot as its frame length, so Step(kDt) in a test
// asks for a single frame.
constexpr float kDt = 1.0f / 60.0f;

// A scene that writes down what is asked of it.
class Probe : public SceneBase {
 public:
  void Activate(int a) override {
    // The base class acts before the entry is written, so the log records the call once the base
    // has handled it. Activate(1) on the lobby gives "+LOBBY1"; a hide has the same form with a
    // minus.
    SceneBase::Activate(a);
    log->push_back("+" + std::string(AppSceneName(sceneID)) + std::to_string(a));
  }
  void Hide(int a) override {
    SceneBase::Hide(a);
    log->push_back("-" + std::string(AppSceneName(sceneID)) + std::to_string(a));
  }
  // Borrowed, not owned. It has to be set before the first switch, because Activate and Hide both
  // use it without a null check.
  std::vector<std::string>* log = nullptr;
};

struct Parts : popride::test::GameTest {
  void Step(float s) { env.Seconds(s); }
  // Builds a scene by hand and registers it with the controller. All probes write to the fixture's
  // one log, so the order of calls between different scenes can be checked, not just the calls
  // within each.
  Probe* AddScene(SceneController* sc, AppScenes id) {
    engine::Node* n = root->CreateChild(AppSceneName(id));
    auto* p = n->AddComponent<Probe>();
    p->sceneID = id;
    p->GO_Content = n->CreateChild("Content");
    p->log = &log;
    sc->arrayScenes.emplace_back(p);
    return p;
  }
  // The clock's seed, a camera and nothing else.
  engine::Engine& e = env.Boot({.seed = 0,
                                .frame = kDt,
                                .camera = "Camera",
                                .recordAudio = false,
                                .store = false,
                                .quietInfo = true});
  // Must stay below e. Members are initialised in declaration order, so the boot has already run
  // when the root node and the event list are fetched from the environment.
  engine::Node* root = env.Root();
  std::vector<std::string> log;
  // A reference rather than a copy, so a test that reads it after its actions also sees the events
  // they added.
  const std::vector<nlohmann::json>& events = env.Log().Events();
};

TEST_F(Parts, SwitchingHidesBeforeShowingAndAnUnknownSceneOnlyHides) {
  auto* sc = root->CreateChild("SceneController")->AddComponent<SceneController>();
  std::vector<std::string> raised;
  // Uses the same signs as the probes' log but leaves out the argument, so the two lists can be
  // compared entry by entry.
  sc->CallBack = [&](int dir, AppScenes id) {
    raised.push_back((dir > 0 ? "+" : "-") + std::string(AppSceneName(id)));
  };
  Probe* splash = AddScene(sc, AppScenes::SPLASH);
  Probe* lobby = AddScene(sc, AppScenes::LOBBY);

  // The second argument reaches the scene being shown and the third the scene being hidden. Below,
  // (LOBBY, 1, 0) logs "-SPLASH0" then "+LOBBY1", and (LOBBY, 0, 1) logs "-LOBBY1" then "+LOBBY0".
  EXPECT_EQ(SceneController::ActivateScene(AppScenes::SPLASH, 0, 0), splash);
  EXPECT_EQ(SceneController::ActivateScene(AppScenes::LOBBY, 1, 0), lobby);
  EXPECT_FALSE(splash->GO_Content->ActiveSelf());
  EXPECT_TRUE(lobby->GO_Content->ActiveSelf());
  // Again to the current scene: hidden and shown again.
  SceneController::ActivateScene(AppScenes::LOBBY, 0, 1);
  // FINISH is never built: the lobby is hidden, nothing shown, the lobby stays recorded.
  EXPECT_EQ(SceneController::ActivateScene(AppScenes::FINISH, 0, 0), nullptr);
  EXPECT_EQ(SceneController::CurrentScene(), lobby);
  EXPECT_EQ(log, (std::vector<std::string>{"+SPLASH0", "-SPLASH0", "+LOBBY1", "-LOBBY1", "+LOBBY0",
                                           "-LOBBY0"}));
  EXPECT_EQ(raised, (std::vector<std::string>{"+SPLASH", "-SPLASH", "+LOBBY", "-LOBBY", "+LOBBY",
                                              "-LOBBY"}));
  int sceneEvents = 0;
  // Each comparison adds 0 or 1. The four switches give 1 + 2 + 2 + 1 = 6 scene events: the first
  // has nothing to hide and the last has nothing to show.
  for (auto& ev : events) sceneEvents += ev["type"] == "scene";
  EXPECT_EQ(sceneEvents, 6);

  SceneController::RemoveScene(AppScenes::SPLASH);
  EXPECT_EQ(SceneController::GetScene(AppScenes::SPLASH), nullptr);
  EXPECT_EQ(SceneController::GetScene(AppScenes::LOBBY), lobby);
}

TEST_F(Parts, ClassLevelCallsDoNothingWithoutInstances) {
  // The fixture creates neither a SceneController nor a Loader, so these static calls have no
  // object to work on. Lookups must give null and the other calls must return without effect.
  EXPECT_EQ(SceneController::ActivateScene(AppScenes::LOBBY, 0, 0), nullptr);
  EXPECT_EQ(SceneController::GetScene(AppScenes::LOBBY), nullptr);
  SceneController::RemoveScene(AppScenes::LOBBY);
  Loader::Show(Loader::kLoading, 1, "");
  Loader::SetMessage("x", 0, "");
  Loader::Hide();
  EXPECT_FALSE(Loader::IsShowing());
}

TEST_F(Parts, LoaderShowsItsTextsAndBlowerAndHidesOnTime) {
  engine::Node* n = root->CreateChild("Loader");
  // The node stays inactive while its texts, canvas and blower are wired up. It is switched on
  // only when every field is set, so start-up code run on activation does not meet half-filled
  // fields.
  n->SetActive(false);
  auto* loader = n->AddComponent<Loader>();
  loader->TR_Content = n->CreateChild("Content");
  auto* canvas = loader->TR_Content->CreateChild("Canvas");
  canvas->AddComponent<engine::UICanvas>();
  engine::Node* m = canvas->CreateChild("Message");
  m->AddComponent<engine::UIRect>();
  loader->Text_Message = m->AddComponent<engine::UIText>();
  engine::Node* er = canvas->CreateChild("Error");
  er->AddComponent<engine::UIRect>();
  loader->Text_Error = er->AddComponent<engine::UIText>();
  engine::Node* b = loader->TR_Content->CreateChild("Blower");
  auto* blower = b->AddComponent<WumoLibs::ItemBlower>();
  blower->TR_Balloon = b->CreateChild("Balloon");
  loader->SC_ItemBlower = blower;
  n->SetActive(true);
  EXPECT_FALSE(loader->TR_Content->ActiveSelf());  // hidden when created

  Loader::Show(Loader::kLoading, 0, "slow network");
  EXPECT_TRUE(Loader::IsShowing());
  EXPECT_EQ(loader->Text_Message->Text(), "LOADING ...");
  EXPECT_EQ(loader->Text_Error->Text(), "slow network");
  EXPECT_TRUE(blower->IsPlaying());
  Step(2);
  EXPECT_TRUE(Loader::IsShowing());  // no time: stays

  // A new message with a time replaces the texts and hides after that time only.
  Loader::SetMessage("almost", 1, "");
  EXPECT_EQ(loader->Text_Message->Text(), "almost");
  EXPECT_EQ(loader->Text_Error->Text(), "");
  // The one second counts from SetMessage, not from the earlier Show, which has already lasted two
  // seconds. At 0.9 s the overlay is still up; at 1.1 s it is gone and the blower has stopped with
  // it.
  Step(0.9f);
  EXPECT_TRUE(Loader::IsShowing());
  Step(0.2f);
  EXPECT_FALSE(Loader::IsShowing());
  EXPECT_FALSE(blower->IsPlaying());

  // Show with a time, then an explicit hide and show: the old timer must not cut the new one.
  Loader::Show("a", 1, "");
  // The timer of "a" would run out 0.5 s after "b" appears. Stepping a whole second passes that
  // moment, so a timer that survived Hide would be caught taking "b" down.
  Step(0.5f);
  Loader::Hide();
  Loader::Show("b", 0, "");
  Step(1);
  EXPECT_TRUE(Loader::IsShowing());
}

TEST_F(Parts, SplashScalesToTheScreenAndPlaysOneBurstPerBalloon) {
  EXPECT_NEAR(SceneSplash::ScaleFor(10.24f), 0.62227f, 1e-6);
  // The scale grows in proportion to the corner's x: 13.653 / 10.24 is about 1.333, which takes
  // 0.62227 to about 0.8297.
  EXPECT_NEAR(SceneSplash::ScaleFor(13.653f), 0.62227f * 13.653f / 10.24f, 1e-5);

  engine::Node* n = root->CreateChild("Splash");
  n->SetActive(false);
  auto* splash = n->AddComponent<SceneSplash>();
  std::vector<WumoLibs::ItemParticleSystem*> bursts;
  for (int i = 0; i < 2; ++i) {
    engine::Node* p = n->CreateChild("P" + std::to_string(i));
    // Each burst's node starts switched off, so the later IsOn checks can only pass if a tap
    // turned the burst on.
    p->SetActive(false);
    p->AddComponent<engine::ParticleSystem>();
    bursts.push_back(p->AddComponent<WumoLibs::ItemParticleSystem>());
    splash->arrayParticles.emplace_back(bursts.back());
  }
  std::vector<std::string> messages;
  splash->CallBack = [&](AppScenes id, const std::string& m) {
    EXPECT_EQ(id, AppScenes::SPLASH);
    messages.push_back(m);
  };
  n->SetActive(true);
  Step(kDt);
  EXPECT_NEAR(n->LocalScale().x, 0.62227f, 1e-4);  // 4:3: the corner is at x 10.24

  engine::Node* balloon = n->CreateChild("Balloon");
  balloon->SetPosition({3, 2, 0});
  splash->Trigger_Animation_BalloonTap(balloon);
  EXPECT_TRUE(bursts[0]->IsOn());
  EXPECT_NEAR(bursts[0]->node()->Position().x, 3, 1e-4);
  // A tap without a balloon still uses up a burst, which is why the second one is on below. The
  // third call finds none left, and the index stays at 2, the number of bursts, instead of running
  // past the array.
  splash->Trigger_Animation_BalloonTap(nullptr);
  splash->Trigger_Animation_BalloonTap(nullptr);  // one more than there are bursts: skipped
  EXPECT_EQ(splash->IndexParticle(), 2);
  EXPECT_TRUE(bursts[1]->IsOn());

  splash->Trigger_Animation_Finish();
  splash->Trigger_Animation_Finish();
  EXPECT_EQ(messages, (std::vector<std::string>{"Finish"}));
  // Runs one second beyond the timeout. A timer still armed after the finish would add a second
  // "Finish" here.
  Step(SceneSplash::kFinishTimeout + 1);
  EXPECT_EQ(messages.size(), 1u);  // the safety net stands down once finished
}

TEST_F(Parts, ASplashWhoseAnimationNeverEndsStillFinishesWithAnError) {
  // Nothing calls Trigger_Animation_Finish in this test, so the timeout is the only thing that can
  // send the message.
  auto* splash = root->CreateChild("Splash")->AddComponent<SceneSplash>();
  int finishes = 0;
  splash->CallBack = [&](AppScenes, const std::string& m) { finishes += m == "Finish"; };
  // Stops half a second short of the limit; the next step ends half a second past it. The two
  // counts therefore pin the finish to that one-second window.
  Step(SceneSplash::kFinishTimeout - 0.5f);
  EXPECT_EQ(finishes, 0);
  Step(1);
  EXPECT_EQ(finishes, 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 1);
}

TEST_F(Parts, AWorldLoadsItsVehicleOrSaysNoVehicle) {
  // With no vehicleID set, having no vehicle is a normal result: the pointer is null and no error
  // is logged.
  DataGame classic;
  classic.gameID = "Classic";
  classic.LoadVehicle();
  EXPECT_EQ(classic.Vehicle(), nullptr);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);

  DataGame jeep;
  jeep.vehicleID = "jeep";
  jeep.LoadVehicle();
  EXPECT_NE(jeep.Vehicle(), nullptr);

  // One name matches no vehicle and the other is a relative path leading elsewhere. Both must
  // leave the vehicle null and log the message once.
  for (const char* bad : {"no_such_vehicle", "../scenes/Main"}) {
    DataGame g;
    g.vehicleID = bad;
    g.LoadVehicle();
    EXPECT_EQ(g.Vehicle(), nullptr);
  }
  int noVehicle = 0;
  // Counts over the whole test, so a total of 2 also shows that neither the world without a
  // vehicle nor the jeep logged this message.
  for (auto& ev : events) noVehicle += ev["type"] == "log" && ev["message"] == "No Vehicle!";
  EXPECT_EQ(noVehicle, 2);
}

}  // namespace
}  // namespace app
