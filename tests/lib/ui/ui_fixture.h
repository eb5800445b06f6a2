// A fresh app for the UI tests: a 2048 x 1536 screen, a main camera at the origin (7.68 half
// height), a canvas, the delay manager and the sound manager with the game's sound library, and a
// journal of the sounds played and the log lines written.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"

namespace WumoLibs::testing {

struct UIAppTest : ::testing::Test {
  static constexpr float kDt = 1.0f / 64;  // exact in binary: timings land on whole frames

  std::unique_ptr<engine::Engine> app;
  engine::Node* root = nullptr;
  engine::Node* canvas = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> sounds;
  std::vector<std::string> logs;

  explicit UIAppTest(int w = 2048, int h = 1536, uint64_t seed = 7) { Boot(w, h, seed); }

  void Boot(int w, int h, uint64_t seed) {
    app.reset();
    engine::EngineConfig c;
    c.seed = seed;
    c.screenWidth = w;
    c.screenHeight = h;
    c.assetRoots = {POPRIDE_BAKED_DIR, POPRIDE_ASSET_DIR};
    app = std::make_unique<engine::Engine>(c);
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      std::string type = ev.value("type", "");
      if (type == "sound" && ev.value("action", "") == "play")
        sounds.push_back(ev.value("name", ""));
      if (type == "log") logs.push_back(ev.value("message", ev.dump()));
    });
    root = app->GetWorld().CreateScene("Main")->Root();
    camera = root->CreateChild("Main Camera")->AddComponent<engine::Camera>();
    camera->SetMain(true);
    root->CreateChild("ManagerTime")->AddComponent<ManagerTime>();
    auto* sm = root->CreateChild("ManagerSounds");
    sm->SetActive(false);
    auto* m = sm->AddComponent<ManagerSounds>();
    m->dataMainSoundsLib = app->GetResources().Load<MainSoundsLib>("Data/MainSoundsLib");
    sm->SetActive(true);
    canvas = root->CreateChild("Canvas");
    canvas->AddComponent<engine::UICanvas>();
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) app->Step(kDt);
  }
  void StepSeconds(float s) { Step(int(s / kDt + 0.5f)); }

  int Played(const std::string& name) const {
    int n = 0;
    for (auto& s : sounds) n += s == name;
    return n;
  }
  bool Logged(const std::string& part) const {
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  engine::Input& In() { return app->GetInput(); }
  // Screen pixel of a world point.
  engine::Vec2 Screen(engine::Vec2 world) const {
    engine::Vec3 s = camera->WorldToScreenPoint(engine::Vec3{world.x, world.y, 0});
    return {s.x, s.y};
  }
  // A tap: down in one frame, up in the next.
  void Tap(engine::Vec2 screen, int finger = 0) {
    In().QueueTouchDown(finger, screen.x, screen.y);
    In().QueueTouchUp(finger, screen.x, screen.y);
    Step(2);
  }

  engine::UIRect* Rect(engine::Node* parent, const char* name, engine::Vec2 pos,
                       engine::Vec2 size) {
    engine::Node* n = parent->CreateChild(name);
    auto* r = n->AddComponent<engine::UIRect>();
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
  }
};

}  // namespace WumoLibs::testing
