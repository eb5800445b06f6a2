#include "lib/time/utils.h"

#include "platform/core/camera.h"
#include "platform/core/curve.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"

namespace WumoLibs {

ScopedRng Utils::_rng;

int Utils::RandomIndex(int count) { return engine::Engine::Current()->GetRandom().Range(0, count); }

bool Utils::FlipCoin() { return engine::Engine::Current()->GetRandom().Range(0, 2) == 0; }

int Utils::GetRandomInt(int precision) {
  return int(double(engine::Engine::Current()->GetRandom().Value()) * precision);
}

engine::Bounds Utils::ScreenBounds2D() {
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = e ? e->MainCamera() : nullptr;
  if (!cam) return {};
  engine::Vec3 corner = cam->ViewportToWorldPoint({1, 1, 0});
  return {{0, 0, 0}, {corner.x, corner.y, 0}};
}

float Utils::GetFullTime(const engine::Curve& curve) { return curve.EndTime(); }

namespace {

// -1 when random(0, 2) is non-zero, else +1.
float RandomSign() { return engine::Engine::Current()->GetRandom().Range(0, 2) != 0 ? -1.f : 1.f; }

}  // namespace

void Utils::StartFloatingInTheAir(engine::Node* node) {
  if (!node) return;
  using engine::Ease;
  using engine::LoopType;
  engine::TweenManager& tweens = engine::Engine::Current()->Tweens();
  const engine::Vec3 pivot = node->LocalPosition();
  const float sx = RandomSign(), sy = RandomSign(), d = RandomSign();
  // Each endless leg starts when its first leg completes; a kill by target never completes, so
  // StopFloatingInAir also prevents the endless legs. The first legs' callbacks belong to the
  // node, so they only run while it lives: a plain pointer and one float keep each callback
  // small enough for std::function to hold without the heap (this runs for every balloon).
  const float xTo = pivot.x + 0.035f * sx, yTo = pivot.y - 0.2f * sy, rTo = 8 * d;
  tweens.MoveLocalX(node, pivot.x - 0.035f * sx, 0.55f).OnComplete(node, [node, xTo] {
    engine::tw::MoveLocalX(node, xTo, 1.1f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  });
  tweens.MoveLocalY(node, pivot.y + 0.2f * sy, 0.7f).OnComplete(node, [node, yTo] {
    engine::tw::MoveLocalY(node, yTo, 1.4f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  });
  tweens.RotateLocal(node, -8 * d, 0.5f).OnComplete(node, [node, rTo] {
    engine::tw::RotateLocal(node, rTo, 1).SetEase(Ease::InSine).SetLoops(-1, LoopType::Yoyo);
  });
}

void Utils::StopFloatingInAir(engine::Node* node, engine::Vec3 localPosition) {
  if (!node) return;
  engine::Engine::Current()->Tweens().Kill(node);
  node->SetLocalPosition(localPosition);
  node->SetLocalRotation(0);
}

}  // namespace WumoLibs
