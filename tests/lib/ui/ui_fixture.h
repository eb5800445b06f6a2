// A game env for the UI tests: a 2048 x 1536 screen, a main camera at the origin (7.68 half
// height), a canvas, the delay manager and the sound manager over the game's sound library, and a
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
#include "support/game_env.h"

namespace WumoLibs::testing {

struct UIAppTest : popride::test::GameTest {
  static constexpr float kDt = 1.0f / 64;  // exact in binary: timings land on whole frames

  engine::Engine* app = nullptr;
  engine::Node* root = nullptr;
  engine::Node* canvas = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<std::string> sounds;
  std::vector<std::string> logs;

  explicit UIAppTest(int w = 2048, int h = 1536, uint64_t seed = 7) { Boot(w, h, seed); }

  void Boot(int w, int h, uint64_t seed) {
    env.Boot({.width = w,
              .height = h,
              .seed = seed,
              .time = true,
              .sounds = popride::test::Sounds::Library,
              .recordAudio = false,
              .store = false,
              .capture = false});
    app = &env.E();
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      std::string type = ev.value("type", "");
      if (type == "sound" && ev.value("action", "") == "play")
        sounds.push_back(ev.value("name", ""));
      if (type == "log") logs.push_back(ev.value("message", ev.dump()));
    });
    root = env.Root();
    camera = env.Camera();
    canvas = root->CreateChild("Canvas");
    canvas->AddComponent<engine::UICanvas>();
  }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float s) { env.Seconds(s); }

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
  engine::Vec2 Screen(engine::Vec2 world) const { return env.Screen({world.x, world.y, 0}); }
  // A tap: down and up in one frame, then a frame for what the release starts.
  void Tap(engine::Vec2 screen, int finger = 0) { env.Tap(screen, finger); }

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
