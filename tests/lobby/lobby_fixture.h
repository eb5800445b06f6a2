// The lobby and the popups as the main scene holds them: the authored templates
// "templates/lobby/Lobby" and "templates/ui/PopUps" under a camera and the managers, with the
// store in a temporary user folder (so a second launch can read what the first one stored).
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

namespace popride::testing {

struct UserDir {
  std::string path;
  UserDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "popride-lobby-XXXXXX").string();
    if (::mkdtemp(tmpl.data())) path = tmpl;
  }
  ~UserDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

// One launch of the lobby at a screen size (2048 x 1536 is a tablet, 1280 x 720 a phone).
struct LobbyApp {
  static constexpr float kDt = 1.0f / 64;

  std::unique_ptr<engine::FileStore> store;
  std::unique_ptr<engine::Engine> app;
  engine::Node* root = nullptr;
  engine::Camera* camera = nullptr;
  SceneLobby* lobby = nullptr;
  std::vector<std::string> sounds;
  std::vector<nlohmann::json> events;

  LobbyApp(const std::string& dir, int w, int h, uint64_t seed = 3) {
    store = std::make_unique<engine::FileStore>(dir);
    engine::EngineConfig c;
    c.seed = seed;
    c.screenWidth = w;
    c.screenHeight = h;
    c.assetRoots = {POPRIDE_BAKED_DIR, POPRIDE_ASSET_DIR};
    app = std::make_unique<engine::Engine>(c);
    app->SetStore(store.get());
    engine::Sinks().echoInfoToStderr = false;
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "sound" && ev.value("action", "") == "play")
        sounds.push_back(ev.value("name", ""));
      events.push_back(ev);
    });
    root = app->GetWorld().CreateScene("Main")->Root();
    camera = root->CreateChild("Main Camera")->AddComponent<engine::Camera>();
    camera->SetMain(true);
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
  ~LobbyApp() { app.reset(); }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app->Step(kDt);
  }
  void StepSeconds(float s) { Step(int(s / kDt + 0.5f)); }
  int Played(const std::string& name) const {
    int n = 0;
    for (auto& s : sounds) n += s == name;
    return n;
  }

  engine::Input& In() { return app->GetInput(); }
  engine::Vec2 Screen(engine::Vec2 world) const {
    engine::Vec3 s = camera->WorldToScreenPoint(engine::Vec3{world.x, world.y, 0});
    return {s.x, s.y};
  }
  float PixelsPerUnit() const { return camera->View().PixelsPerUnit(); }
  void Tap(engine::Vec2 screen, int finger = 0) {
    In().QueueTouchDown(finger, screen.x, screen.y);
    In().QueueTouchUp(finger, screen.x, screen.y);
    Step(2);
  }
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
