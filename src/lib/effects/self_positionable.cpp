/*
 * Turns an anchor, a fraction of the screen or of a sprite's bounds, into a point, adds an offset
 * and moves the node there. The screen variant converts pixels to world units through the main
 * camera, on Awake and on each ChangePosition. The sprite variant moves only when Refresh is
 * called.
 */
#include "lib/effects/self_positionable.h"

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::SelfPositionableUI);
ENGINE_REGISTER_COMPONENT(WumoLibs::SelfPositionableLocalUI);

namespace WumoLibs {
namespace {
// The cache lives in the running Engine's context, so a new app never reads an old one's value.
struct PpuCache {
  float ortho = -1;
  int height = -1;
  float ppu = 0;
};
}  // namespace

float SelfPositionableUI::PPU() {
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = e ? e->MainCamera() : nullptr;
  if (!cam) return 0;
  const float ortho = cam->OrthographicSize();
  const int height = int(e->ScreenSize().y);
  PpuCache& cache = e->Context<PpuCache>();
  // Size 5 on a screen 1000 pixels high gives 2 * 5 / 1000 = 0.01 units per pixel. A height of 0
  // gives 0 instead of a division by zero.
  if (cache.ortho != ortho || cache.height != height) {
    cache = {ortho, height, height > 0 ? 2 * ortho / float(height) : 0};
  }
  return cache.ppu;
}

void SelfPositionableUI::Fields(engine::FieldVisitor& f) {
  f("position", position);
  f("anchor", anchor);
}

void SelfPositionableUI::ComputeOrigin() {
  engine::Engine* e = engine::Engine::Current();
  const engine::Vec2 screen = e ? e->ScreenSize() : engine::Vec2{};
  const float ppu = PPU();
  // Subtracting 0.5 measures from the screen's centre: anchor 1 on a width of 2000 pixels at 0.01
  // gives 0.5 * 2000 * 0.01 = 10 units to the right.
  _origin = {(anchor.x - 0.5f) * screen.x * ppu, (anchor.y - 0.5f) * screen.y * ppu};
}

void SelfPositionableUI::Awake() {
  ComputeOrigin();
  _target = _origin + position;
  // The node keeps its own z, so its depth is not disturbed.
  node()->SetPosition({_target.x, _target.y, node()->Position().z});
}

void SelfPositionableUI::ChangePosition(engine::Vec2 p) {
  position = p;
  ComputeOrigin();
  _target = _origin + position;
  node()->SetLocalPosition({_target.x, _target.y, node()->LocalPosition().z});
}

void SelfPositionableLocalUI::Fields(engine::FieldVisitor& f) {
  f("anchor", anchor);
  f("offset", offset);
  f("SR_Target", SR_Target);
}

void SelfPositionableLocalUI::Refresh() {
  engine::SpriteRenderer* sr = SR_Target.Get();
  if (!sr) return;
  const engine::Bounds b = sr->GetBounds();
  const engine::Vec3 min = b.Min(), size = b.Size();
  // For a sprite starting at x = 2 with width 4, anchor 0.5 gives 2 + 0.5 * 4 = 4 before the
  // offset.
  _pivotPoint = {min.x + anchor.x * size.x, min.y + anchor.y * size.y};
  node()->SetPosition({_pivotPoint.x + offset.x, _pivotPoint.y + offset.y, 0});
}

}  // namespace WumoLibs
