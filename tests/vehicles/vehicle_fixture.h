// A small world for vehicle tests: a game env on the real assets with a main camera (the reference
// view, 15.36 units high), a live scene to place vehicles in, and frame stepping at 60 fps.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "support/game_env.h"
#include "vehicles/vehicle_base.h"

namespace popride::testing {

inline constexpr float kFrame = 1.0f / 60.0f;

inline test::EnvOptions VehicleConfig(int w = 1024, int h = 768) {
  // Test fixtures first (curves, tunings, templates over the real ones), then the game's assets.
  return {.width = w,
          .height = h,
          .roots = {POPRIDE_TEST_DATA},
          .frame = kFrame,
          .scene = "VehiclesTest",
          .recordAudio = false,
          .store = false,
          .capture = false};
}

struct VehicleWorld {
  explicit VehicleWorld(test::EnvOptions options = VehicleConfig()) : env(std::move(options)) {
    engine::ResetSinks();
    root = env.Root();
    camera = env.Camera();
    camera->SetOrthographicSize(7.68f);
    camera->SetBackgroundColor({0.56f, 0.82f, 0.98f, 1});
    holder = root->CreateChild("Ride");
  }

  void Step(int frames = 1) { env.Step(frames); }
  // Steps until `seconds` of game time have passed from now (rounded to whole frames).
  void StepSeconds(float seconds) { Step(int(seconds / kFrame + 0.5f)); }
  double Now() const { return env.Now(); }

  // A clone of "vehicles/<id>" under the ride node, or nullptr.
  VehicleBase* Spawn(const std::string& id, engine::Vec3 at) {
    return SpawnPath("vehicles/" + id, at);
  }
  VehicleBase* SpawnPath(const std::string& path, engine::Vec3 at) {
    engine::Node* n = engine::Instantiate(path, holder);
    if (!n) return nullptr;
    n->SetPosition(at);
    return n->GetComponent<VehicleBase>();
  }

  // A vehicle from a template, set up as the ride does: Init at its place, driven in, started.
  VehicleBase* Ready(const std::string& path, engine::Vec3 at) {
    VehicleBase* v = SpawnPath(path, at);
    if (!v) return nullptr;
    v->Init(at);
    v->Activate(nullptr);
    StepSeconds(4);
    v->StartVehicle(nullptr);
    return v;
  }

  test::GameEnv env;
  engine::Engine& app = env.E();
  engine::Node* root = nullptr;
  engine::Node* holder = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace popride::testing
