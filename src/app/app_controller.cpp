/*
 * Moves the app between splash, lobby and ride, and keeps music, loading overlay and analytics in
 * step. Start wires the scenes' callbacks, shows the splash and loads "GameScene" in the
 * background; until that scene has delivered a ride, a world chosen in the lobby is dropped. A
 * chosen world runs through LoadGame, OnLevelReady and OnSetChosen, and comes back through
 * BackToLobby. Late callbacks are told apart by two shared values: _inRide, true from LoadGame to
 * BackToLobby, and _rideSerial, raised by one per ride. The grown-ups' buttons at the end pass the
 * parental popup first.
 */
#include "app/app_controller.h"

#include <utility>

#include "app/grownups.h"
#include "app/loader.h"
#include "app/scene_controller.h"
#include "content/app_links.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/local/manager_language.h"
#include "lib/ui/popups.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/scenes.h"
#include "platform/core/sequence.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/manager_notifications.h"

ENGINE_REGISTER_COMPONENT(app::AppController);

namespace app {
namespace {

using WumoLibs::ManagerAnalytics;
using WumoLibs::ManagerAnalyticsCustom;
using WumoLibs::ManagerNotifications;
using WumoLibs::ManagerSounds;

engine::Ref<AppController>& Held() { return engine::SingleInstance<AppController>(); }
// The camera the app draws with, in the running engine's context.
struct MainCameraHolder {
  engine::Ref<engine::Camera> camera;
};
engine::Ref<engine::Camera>& MainCam() { return engine::Context<MainCameraHolder>().camera; }

constexpr float kFinishFirstWait = 0.3f;
constexpr float kFinishCheerWait = 0.15f;
constexpr float kMusicCrossFade = 0.4f;

// The ride controller as an app scene, for a ride controller that is not one itself: the switcher
// shows and hides it like any other scene.
class RideSceneAdapter : public SceneBase {
 public:
  void Activate(int animType) override {
    if (RidePort* r = Ride()) r->Activate(animType);
  }
  void Hide(int animType) override {
    if (RidePort* r = Ride()) r->Hide(animType);
  }

 private:
  // Looks the ride up at each call instead of keeping a pointer, so a call made before the ride
  // exists, or after the controller is gone, does nothing.
  static RidePort* Ride() {
    AppController* app = AppController::Instance();
    return app ? app->Ride() : nullptr;
  }
};

// Waits for the background load of "GameScene" and says so when nothing came of it.
engine::Task WatchGameSceneLoad(engine::Ref<AppController> self,
                                std::shared_ptr<engine::AsyncOperation> op) {
  co_await op;
  if (self && !self->GameLoaded()) {
    // GameLoaded can also be false because the scene came in without a ride controller.
    // OnSceneFinishedLoading has logged that case, so this message is kept for a scene that is not
    // loaded at all.
    engine::Engine* e = engine::Engine::Current();
    if (!e || !e->Scenes().IsLoaded(AppController::kGameScene))
      engine::LogError("\"GameScene\" could not be loaded: worlds cannot be played in this run");
  }
}

}  // namespace

AppController* AppController::Instance() { return Held().Get(); }

engine::Camera* AppController::MainCamera() {
  if (!MainCam()) MainCam() = engine::Camera::Main();
  return MainCam().Get();
}

void AppController::SetMainCamera(engine::Camera* camera) { MainCam() = camera; }

void AppController::Fields(engine::FieldVisitor& f) {
  f("sceneLobby", sceneLobby);
  f("PS_Win1", PS_Win1);
  f("PS_Win2", PS_Win2);
  f("music", music);
  f("musicSplash", musicSplash);
}

void AppController::Awake() {
  // The first instance to wake stays; a later one destroys itself and returns before it can
  // replace the held reference.
  if (Held() && Held().Get() != this) {
    engine::LogWarning("a second AppController was removed");
    engine::Destroy(this);
    return;
  }
  Held() = this;
}

void AppController::OnDestroy() {
  // The scene-loaded listener is bound to this component and goes with it (the scene manager may
  // already be gone while the app shuts down).
  _sceneLoadedListener = 0;
  // The comparison keeps a duplicate removed in Awake from clearing the reference to the instance
  // that stays.
  if (Held().Raw() == this) Held().Reset();
}

void AppController::Start() {
  if (!MainCam()) MainCam() = engine::Camera::Main();

  engine::Ref<AppController> self(this);
  // Wired before the splash is activated below, because its "Finish" message is what leads to the
  // lobby. The ride's scene is not there yet and gets the same callback in OnSceneFinishedLoading.
  for (SceneBase* scene : SceneController::Scenes())
    scene->CallBack = [self](AppScenes id, const std::string& message) {
      if (self) self->OnSceneMessage(id, message);
    };
  if (!sceneLobby) sceneLobby = SceneController::GetScene(AppScenes::LOBBY);
  WireLobby();
  SetUpGrownUps();
  // Registered before Init, so a message sent during Init already finds its listener. The lambda
  // captures nothing and therefore does not depend on this component's lifetime.
  ManagerNotifications::CallBackState().push_back(
      [](const std::string& message, const std::string& value) {
        if (message == "OpenedFromNotification")
          ManagerAnalytics::Analytics_SimpleEvent("n_o", "vl", value);
      });
  if (ManagerNotifications* n = ManagerNotifications::Instance()) n->Init();

  if (musicSplash.empty()) {
    ManagerSounds::PlayBackground(music, 0, 0, Music_Splash);
    SceneController::ActivateScene(AppScenes::SPLASH, 0, 0);
    ManagerSounds::PlayBackground(kMusicLobby, 0, 0, 1);
  } else {
    ManagerSounds::PlayBackground(musicSplash, 0, 0, Music_Splash);
    SceneController::ActivateScene(AppScenes::SPLASH, 0, 0);
  }
  LoadGameController();
}

void AppController::WireLobby() {
  SceneBase* lobby = sceneLobby.Get();
  if (!lobby) {
    engine::LogError("the main scene has no lobby");
    return;
  }
  engine::Ref<AppController> self(this);
  LobbyHandler handler = [self](const std::string& message, const DataGame* game) {
    if (self) self->OnLobbyMessage(message, game);
  };
  // Offers the lobby to one wirer after another until one returns true, which means it knows this
  // kind of lobby and has taken the handler. Empty entries are skipped.
  for (auto& wire : Links().lobbyWirers)
    if (wire && wire(*lobby, handler)) return;
  engine::LogError("the lobby scene is of no known kind: its worlds cannot be opened");
}

void AppController::LoadGameController() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // Drops the listener of an earlier call, so that loading again does not run
  // OnSceneFinishedLoading twice for one scene.
  if (_sceneLoadedListener) e->Scenes().Remove(_sceneLoadedListener);
  engine::Ref<AppController> self(this);
  // Must be in place before the load is requested below, or a load that finishes quickly could go
  // unheard.
  _sceneLoadedListener = e->Scenes().AddSceneLoaded(
      [self](engine::Scene* s) {
        if (self) self->OnSceneFinishedLoading(s);
      },
      this);
  auto op = e->Scenes().LoadSceneAsync(kGameScene, true);
  engine::StartSequence(this, WatchGameSceneLoad(self, op));
}

void AppController::OnSceneFinishedLoading(engine::Scene* scene) {
  // The listener hears of other scenes too; it stays registered until "GameScene" arrives and is
  // then removed, whether or not a ride is found in it.
  if (!scene || scene->Name() != kGameScene) return;
  if (engine::Engine* e = engine::Engine::Current(); e && _sceneLoadedListener)
    e->Scenes().Remove(_sceneLoadedListener);
  _sceneLoadedListener = 0;

  std::unique_ptr<RidePort> port = FindRidePort(*scene);
  if (!port || !port->RideComponent()) {
    engine::LogError("\"GameScene\" holds no ride controller: worlds cannot be played");
    return;
  }
  SceneBase* rideScene = port->AsScene();
  // A ride that is no scene itself gets an adapter on its own node; one already there is reused
  // rather than added twice.
  if (!rideScene) {
    engine::Node* n = port->RideComponent()->node();
    rideScene = n->GetComponent<RideSceneAdapter>();
    if (!rideScene) rideScene = n->AddComponent<RideSceneAdapter>();
  }
  rideScene->sceneID = AppScenes::GAME;
  // Stored before Init and Hide run, since the adapter reaches the ride through this controller
  // and would find nothing without it.
  _ride = std::move(port);
  _rideScene = rideScene;
  SceneController::AddScene(rideScene);

  engine::Ref<AppController> self(this);
  rideScene->CallBack = [self](AppScenes id, const std::string& message) {
    if (self) self->OnSceneMessage(id, message);
  };
  _ride->Init();
  _ride->Hide(-1);
  _ride->SetCallBacks(
      [self](int exitIndex, const std::string& minigameID) {
        if (self) self->OnRideExit(exitIndex, minigameID);
      },
      [self](float delay) {
        if (self) self->OnRideFinish(delay);
      });
  // Sent last: whoever reacts by opening a world finds the ride stored, initialised, hidden and
  // with its callbacks set.
  engine::EmitEvent("game_scene_ready");
}

void AppController::OnSceneMessage(AppScenes sceneID, const std::string& message) {
  if (sceneID == AppScenes::SPLASH && message == "Finish") {
    SplashToLobby();
  } else if (sceneID == AppScenes::LOBBY && message == "Loaded") {
    LobbyShown();
  }
}

void AppController::SplashToLobby() {
  SceneBase* splash = SceneController::GetScene(AppScenes::SPLASH);
  if (!splash) return;  // a second "Finish": the splash is already gone
  SceneController::RemoveScene(AppScenes::SPLASH);
  // When splash and lobby share a track it is already playing, so just its volume changes. Two
  // different tracks cross-fade instead, with the same 0.4 s for fading out and in.
  if (musicSplash.empty() || musicSplash == music) {
    ManagerSounds::ChangeVolume(music, Music_Lobby, 0);
  } else {
    ManagerSounds::StopSound(musicSplash, kMusicCrossFade);
    ManagerSounds::PlayBackground(music, kMusicCrossFade, 0, Music_Lobby);
  }
  SceneController::ActivateScene(AppScenes::LOBBY, 1, 0);
  // Only now: the switch above still had to hide it.
  engine::Destroy(splash->node());
}

void AppController::LobbyShown() {
  // Needed on each return as well: OnLobbyMessage stopped this track when the world was opened.
  ManagerSounds::PlayBackground(music, 0.5f, 0, Music_Lobby);
  _lobbyShownOnce = true;
  // Once per run: each launch moves both reminders to 22 and 94 hours from now.
  if (!_remindersScheduled) {
    _remindersScheduled = true;
    if (ManagerNotifications* n = ManagerNotifications::Instance(); n && n->HasPublisher())
      n->CreateSimpleNotifications();
  }
}

void AppController::OnLobbyMessage(const std::string& message, const DataGame* dataGame) {
  if (message != "LoadGame" || !dataGame) return;
  if (!_ride || _inRide) {
    // Too early (or a second world while one is loading): the child stays on the lobby, which
    // must take touches again.
    ++_dropped;
    engine::LogWarning("world " + dataGame->gameID + " chosen " +
                       (_ride ? "while a ride is under way" : "before \"GameScene\" was loaded") +
                       "; ignored");
    engine::EmitEvent("load_game_dropped", {{"world", dataGame->gameID}});
    if (SceneBase* lobby = sceneLobby.Get(); lobby && Links().lobbyDropped)
      Links().lobbyDropped(*lobby, *dataGame);
    // Calls a copy, so the callback may replace or clear CallBackDropped while it is running.
    if (auto cb = CallBackDropped) cb(*dataGame);
    return;
  }
  // Cleared for the new ride; left set, it would make OnRideFinish ignore this ride's end.
  _finishedGame = false;
  Loader::Show(WumoLibs::ManagerLanguage::TextOr("loading", Loader::kLoading), 0, "");
  ManagerSounds::StopSound(music, 0.4f);
  ManagerAnalytics::Analytics_SetScene("s_g", "MainClass");
  LoadGame(*dataGame);
}

void AppController::LoadGame(const DataGame& dataGame) {
  if (!_ride) return;
  // Keeps a copy, because the world's ID and vehicle are needed long after this call, in
  // OnSetChosen and when the ride ends.
  _dataGame = dataGame;
  _inRide = true;
  // Marks the callbacks of this ride. If ride 1 is left while loading and ride 2 begins, _inRide
  // is true again, but a late answer from ride 1 carries 1 while _rideSerial is 2, so it is
  // dropped.
  const uint64_t ride = ++_rideSerial;
  _dataGame.LoadVehicle();
  SceneController::ActivateScene(AppScenes::GAME, 0, 0);
  engine::Ref<AppController> self(this);
  _ride->LoadLevel(_dataGame.gameID, _dataGame.Vehicle(), [self, ride] {
    if (self && self->_inRide && self->_rideSerial == ride) self->OnLevelReady();
  });
}

void AppController::OnLevelReady() {
  ManagerSounds::StopSound(kMusicLobby, 0.3f);
  Loader::Hide();
  engine::Ref<AppController> self(this);
  const uint64_t ride = _rideSerial;
  // The set may be chosen much later, so the answer carries the ride's number and is ignored once
  // that ride is over.
  SetChosen answer = [self, ride](const std::string& balloonID, const std::string& startType) {
    if (self && self->_inRide && self->_rideSerial == ride) self->OnSetChosen(balloonID, startType);
  };
  if (Links().selectSet) {
    Links().selectSet(std::move(answer));
  } else {
    // Without the set popup in the build the ride starts with the set chosen last.
    answer(WumoLibs::ManagerApp::LocalParams().contentID, "p");
  }
}

void AppController::OnSetChosen(const std::string& balloonID, const std::string& startType) {
  // The answer "c" starts no ride: the vehicle loaded in LoadGame is released and the lobby comes
  // back, with no game start reported.
  if (balloonID == "c") {
    _dataGame.UnloadVehicle();
    ManagerSounds::PlayBackground(kMusicLobby, 0, 0, Music_Lobby);
    BackToLobby();
    return;
  }
  ManagerAnalyticsCustom::Analytics_GameStarted(_dataGame.gameID, balloonID, startType);
  if (_ride) _ride->LoadBalloons(balloonID, _dataGame.gameID);
}

void AppController::OnRideExit(int exitIndex, const std::string& minigameID) {
  if (!_inRide) return;
  ManagerSounds::PlayEffect("fx_tx_bye_bye");
  ManagerAnalyticsCustom::Analytics_GameExit(exitIndex, minigameID);
  ManagerSounds::PlayBackground(kMusicLobby, 0, 0, Music_Lobby);
  BackToLobby();
}

void AppController::OnRideFinish(float delay) {
  ManagerSounds::StopSound("fx_sparklesdrag", 0);
  // A ride finishes once: a repeated call, or one arriving after the ride was left, stops the
  // sparkle sound above and does nothing more.
  if (_finishedGame || !_inRide) return;
  _finishedGame = true;
  ManagerAnalyticsCustom::Analytics_GameComplete();

  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::TweenManager& tw = e->Tweens();
  const uint64_t ride = _rideSerial;
  engine::Ref<AppController> self(this);
  // Checked again in each step below, because the child can leave through the exit, or even start
  // another ride, while the sequence is still running.
  auto sameRide = [self, ride] { return self && self->_inRide && self->_rideSerial == ride; };
  // With a delay of 2 the win particles start at 0.3 s, the cheer follows at 0.45 s and the lobby
  // returns at 2.45 s. A negative delay counts as 0.
  tw.Sequence()
      .SetId(this)
      .AppendInterval(kFinishFirstWait)
      .AppendCallback(this,
                      [self, sameRide] {
                        if (!sameRide()) return;
                        if (auto* ps = self->PS_Win1.Get()) ps->Play();
                        if (auto* ps = self->PS_Win2.Get()) ps->Play();
                        ManagerSounds::PlayEffect("fx_correct2");
                      })
      .AppendInterval(kFinishCheerWait)
      .AppendCallback(this,
                      [sameRide] {
                        if (sameRide()) ManagerSounds::PlayEffect("fx_chearing2");
                      })
      .AppendInterval(delay > 0 ? delay : 0)
      .AppendCallback(this, [self, sameRide] {
        if (!sameRide()) return;
        ManagerSounds::PlayEffect("fx_tx_bye_bye");
        self->_dataGame.UnloadVehicle();
        ManagerSounds::PlayBackground(kMusicLobby, 0, 0, Music_Lobby);
        self->BackToLobby();
      });
}

void AppController::BackToLobby() {
  // Cleared first, so that callbacks still on their way from this ride are ignored and the lobby
  // can open a world again.
  _inRide = false;
  // A ride left before its level was ready (or whose level failed) still has the overlay up.
  Loader::Hide();
  SceneController::ActivateScene(AppScenes::LOBBY, 0, 0);
}

namespace {
// Runs after Gate has called GateOpened. With no handler linked in, no popup will appear that
// could close the opener later, so it is closed here.
void OpenGrownUp(const std::function<void()>& open) {
  if (open)
    open();
  else
    WumoLibs::LinkOpener::GateClosed();  // nothing opened that would close it
}

// Shows the parental popup at the node's position, or at a default Vec2 without a node, and runs
// open when the result is PASSED. The function is moved into the callback because the answer comes
// after this call has returned.
void Gate(engine::Node* tr, std::function<void()> open) {
  engine::Vec2 p;
  if (tr) p = {tr->Position().x, tr->Position().y};
  WumoLibs::PopUp_Parental::Activate(p, [open = std::move(open)](WumoLibs::PopUpAction a) {
    if (a != WumoLibs::PopUpAction::PASSED || !open) return;
    // Links may leave the game while the popup opened now is up (it closes the opener again).
    WumoLibs::LinkOpener::GateOpened();
    open();
  });
}
}  // namespace

void AppController::Trigger_ButtonClick_Settings(engine::Node* tr) {
  // The link is read when the gate is passed, not at the click, so a handler set in between is the
  // one used.
  Gate(tr, [] { OpenGrownUp(Links().openSettings); });
}
void AppController::Trigger_ButtonClick_Rate(engine::Node* tr) {
  Gate(tr, [] { OpenGrownUp(Links().openRate); });
}
void AppController::Trigger_ButtonClick_Share(engine::Node* tr) {
  Gate(tr, [] { OpenGrownUp(Links().openShare); });
}

}  // namespace app
