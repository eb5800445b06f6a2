// A game env for the weather and fun effects: the main camera on the origin (screen 2048 x 1536,
// so the right edge is at x = 10.24), the delay and sound managers, and the real effect templates.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace popride::testing {

struct SoundEvent {
  double t;
  std::string name;
  std::string action;
};

struct FxTest : test::GameTest {
  static constexpr float kDt = 1.0f / 64;  // exact in binary: timings land on whole frames

  engine::Engine* app = nullptr;
  engine::Node* root = nullptr;
  engine::Camera* camera = nullptr;
  std::vector<SoundEvent> sounds;

  void SetUp() override {
    env.Boot(
        {.camera = "Camera", .time = true, .sounds = test::Sounds::Template, .capture = false});
    app = &env.E();
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "sound")
        sounds.push_back({ev.value("t", 0.0), ev.value("name", ""), ev.value("action", "")});
    });
    root = env.Root();
    camera = env.Camera();
  }

  engine::Node* Place(const std::string& templatePath) { return env.Place(templatePath); }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float seconds) { env.Seconds(seconds); }
  double Now() const { return env.Now(); }
  // Steps until `seconds` of game time have passed since `since` (a Now() reading).
  void StepUntil(double since, double seconds) {
    while (Now() - since < seconds - 1e-6) Step();
  }

  // A tap (down this frame, up the next) at a world point.
  void Tap(engine::Vec3 world) {
    engine::Vec3 s = camera->WorldToScreenPoint(world);
    app->GetInput().QueueTouchDown(0, s.x, s.y);
    Step();
    app->GetInput().QueueTouchUp(0, s.x, s.y);
  }

  // Game times at which a sound of that name did that ("play", "stop").
  std::vector<double> Times(const std::string& name, const std::string& action = "play") const {
    std::vector<double> out;
    for (auto& e : sounds)
      if (e.name == name && e.action == action) out.push_back(e.t);
    return out;
  }
  // The playing channel's output volume for a sound, or -1 when none plays it.
  static float Volume(const std::string& name) {
    auto* src = WumoLibs::ManagerSounds::GetPlayingAudioSource(name);
    return src && src->Source() ? src->Source()->Volume() : -1.f;
  }
};

}  // namespace popride::testing
