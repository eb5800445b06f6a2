// Components of the engine's smoke-test scene (assets/scenes/TestScene.json).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace app {

// Bobs its node up and down with a looping yoyo tween started in Start, and writes every new
// touch to the event log ("test_touch", with its world position and a random pick, so a run's
// seed shows in the log).
class TestBob : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

 protected:
  void Start() override;
  void Update() override;

 private:
  float _height = 0.5f;    // world units above the start position
  float _duration = 1.0f;  // seconds up (and as many down)
};

}  // namespace app
