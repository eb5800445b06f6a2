// The lobby and the popups as the main scene holds them: the authored templates
// "templates/lobby/Lobby" and "templates/ui/PopUps" in a game env with the managers, the store in
// a temporary user folder (so a second launch can read what the first one stored).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "lib/ui/popups.h"
#include "lobby/popup_select.h"
#include "lobby/scene_lobby.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "services/manager_app.h"
#include "support/game_env.h"

namespace popride::testing {

// A user folder for the launches of one test.
struct UserDir {
  test::TempDir tmp{"popride-lobby"};
  std::string path = tmp.Path();
};

// One launch of the lobby at a screen size (2048 x 1536 is a tablet, 1280 x 720 a phone).
struct LobbyApp {
  static constexpr float kDt = 1.0f / 64;

  test::GameEnv env;
  engine::Engine* app = nullptr;
  engine::KeyValueStore* store = nullptr;  // the user folder's
  engine::Node* root = nullptr;
  engine::Camera* camera = nullptr;
  SceneLobby* lobby = nullptr;
  std::vector<std::string> sounds;
  const std::vector<nlohmann::json>& events = env.Log().Events();

  LobbyApp(const std::string& dir, int w, int h, uint64_t seed = 3) {
    env.Boot({.width = w,
              .height = h,
              .seed = seed,
              .recordAudio = false,
              .storeDir = dir,
              .quietInfo = true});
    app = &env.E();
    store = env.Store();
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "sound" && ev.value("action", "") == "play")
        sounds.push_back(ev.value("name", ""));
    });
    root = env.Root();
    camera = env.Camera();
    // The managers wake together, as the main scene's do.
    engine::Node* managers = root->CreateChild("Managers");
    managers->SetActive(false);
    managers->CreateChild("ManagerApp")->AddComponent<WumoLibs::ManagerApp>();
    managers->CreateChild("ManagerTime")->AddComponent<WumoLibs::ManagerTime>();
    auto* sm = managers->CreateChild("ManagerSounds")->AddComponent<WumoLibs::ManagerSounds>();
    sm->dataMainSoundsLib = app->GetResources().Load<WumoLibs::MainSoundsLib>("Data/MainSoundsLib");
    managers->SetActive(true);
    engine::Node* l = engine::Instantiate("templates/lobby/Lobby", root);
    engine::Instantiate("templates/ui/PopUps", root);
    lobby = l ? l->GetComponent<SceneLobby>() : nullptr;
  }
  // The engine goes before the journals its listeners write to.
  ~LobbyApp() { env.Shutdown(); }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float s) { env.Seconds(s); }
  int Played(const std::string& name) const {
    int n = 0;
    for (auto& s : sounds) n += s == name;
    return n;
  }

  engine::Input& In() { return app->GetInput(); }
  engine::Vec2 Screen(engine::Vec2 world) const { return env.Screen({world.x, world.y, 0}); }
  float PixelsPerUnit() const { return camera->View().PixelsPerUnit(); }
  void Tap(engine::Vec2 screen, int finger = 0) { env.Tap(screen, finger); }
  void TapWorld(engine::Vec2 world) { Tap(Screen(world)); }
  engine::Node* Container() const { return lobby->TR_MapItemsContainer.Get(); }
  // The item standing nearest the screen centre.
  ItemMap* CentreItem() const {
    ItemMap* best = nullptr;
    for (auto& it : lobby->Items())
      if (!best || std::abs(it->node()->Position().x) < std::abs(best->node()->Position().x))
        best = it.Get();
    return best;
  }
};

}  // namespace popride::testing
