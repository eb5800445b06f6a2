// Components of the engine's smoke-test scene (assets/scenes/TestScene.json).
#include "dev/test_scene.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

ENGINE_REGISTER_COMPONENT(app::TestBob);

namespace app {

void TestBob::Fields(engine::FieldVisitor& f) {
  f("_height", _height);
  f("_duration", _duration);
}

// The tween's target is fixed from the node's height at this moment. With the default values a
// node starting at y 2 swings between 2 and 2.5, and one full cycle takes 2 seconds.
void TestBob::Start() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::Node* n = node();
  e->Tweens()
      .MoveLocalY(n, n->LocalPosition().y + _height, _duration)
      .SetEase(engine::Ease::InOutSine)
      .SetLoops(-1, engine::LoopType::Yoyo);
}

void TestBob::Update() {
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = engine::Camera::Main();
  // Without a main camera there is no world position to log, so touches that begin in such a frame
  // go unrecorded.
  if (!e || !cam) return;
  const engine::Input& input = e->GetInput();
  for (const engine::Touch& t : input.Touches()) {
    // Only the frame in which a finger lands is logged; holding or dragging it adds nothing.
    if (t.phase != engine::TouchPhase::Began) continue;
    engine::Vec3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    // The random pick makes the seed visible in the event log.
    engine::EmitEvent(
        "test_touch",
        {{"finger", t.fingerId}, {"x", w.x}, {"y", w.y}, {"pick", e->GetRandom().Range(0, 1000)}});
  }
}

}  // namespace app
