// The app controller: wires the scenes of the main scene at start, plays the splash and lobby
// music, shows the splash, loads "GameScene" in the background, and carries the child from the
// lobby into a ride and back (an early exit, the balloon-set popup closed, or the finish with its
// celebration). One instance, reachable as AppController::Instance().
//
// A world chosen before "GameScene" is in starts nothing; the drop is logged and raised on
// CallBackDropped, so the lobby can make itself usable again.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "content/data_game.h"
#include "content/ride_port.h"
#include "lib/ui/scene_base.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {
class Camera;
class Node;
class Scene;
}  // namespace engine

namespace WumoLibs {
class ItemParticleSystem;
}

namespace app {

class AppController : public engine::Component {
 public:
  static constexpr float Music_Splash = 0.7f;
  static constexpr float Music_Lobby = 0.6f;
  static constexpr const char* kGameScene = "GameScene";
  static constexpr const char* kMusicLobby = "music_lobby";

  void Fields(engine::FieldVisitor& f) override;

  // The single instance, or nullptr.
  static AppController* Instance();
  // The camera other parts convert screen points with; the main camera once the app started.
  static engine::Camera* MainCamera();
  static void SetMainCamera(engine::Camera* camera);

  // Starts a ride in the world (the loading overlay is already up).
  void LoadGame(const DataGame& dataGame);
  // Starts the background, additive load of "GameScene".
  void LoadGameController();
  void OnSceneFinishedLoading(engine::Scene* scene);

  // The lobby's messages: "LoadGame" starts a ride in `dataGame`; others are ignored.
  void OnLobbyMessage(const std::string& message, const DataGame* dataGame);
  // The scenes' messages (SceneBase::CallBack).
  void OnSceneMessage(AppScenes sceneID, const std::string& message);

  // The lobby's grown-up buttons, each behind the parental gate.
  void Trigger_ButtonClick_Settings(engine::Node* tr);
  void Trigger_ButtonClick_Rate(engine::Node* tr);
  void Trigger_ButtonClick_Share(engine::Node* tr);

  // --- State, read-only --------------------------------------------------------------------------
  RidePort* Ride() const { return _ride.get(); }
  bool GameLoaded() const { return _ride != nullptr; }
  const DataGame& CurrentGame() const { return _dataGame; }
  bool FinishedGame() const { return _finishedGame; }
  // A ride is under way: from "LoadGame" until the return to the lobby.
  bool InRide() const { return _inRide; }
  // "LoadGame" requests dropped because "GameScene" was not in yet.
  int DroppedRequests() const { return _dropped; }
  // Raised when a "LoadGame" is dropped, with the world it asked for.
  std::function<void(const DataGame&)> CallBackDropped;

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<SceneBase> sceneLobby;
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Win1;
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Win2;
  // The splash and lobby background music.
  std::string music;
  // When set, the splash plays this track of its own instead of `music` (and `music` starts when
  // the splash ends), so two loops never sound together.
  std::string musicSplash;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void SplashToLobby();
  void LobbyShown();
  void OnLevelReady();
  void OnSetChosen(const std::string& balloonID, const std::string& startType);
  void OnRideExit(int exitIndex, const std::string& minigameID);
  void OnRideFinish(float delay);
  void BackToLobby();
  void WireLobby();

  std::unique_ptr<RidePort> _ride;
  engine::Ref<SceneBase> _rideScene;
  DataGame _dataGame;
  bool _finishedGame = false;
  bool _inRide = false;
  bool _lobbyShownOnce = false;
  bool _remindersScheduled = false;
  int _dropped = 0;
  int _sceneLoadedListener = 0;
  uint64_t _rideSerial = 0;  // bumped per ride: answers meant for an older ride are ignored
};

}  // namespace app
