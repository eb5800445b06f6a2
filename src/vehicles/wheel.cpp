/*
 * Turns a wheel by the scenery's travel; Init must run first, since it measures the radius
 * UpdateFrame divides by.
 */
#include "vehicles/wheel.h"

#include <numbers>

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

void Wheel::Init() {
  auto* sr = GetComponent<engine::SpriteRenderer>();
  if (!sr) sr = node()->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (!sr) {
    engine::LogWarning("Wheel '" + node()->Name() + "' has no sprite renderer: it will not turn");
    // A zero radius makes UpdateFrame return early.
    r = 0;
    return;
  }
  r = sr->GetBounds().Size().y * 0.5f * node()->LocalScale().y;
}

void Wheel::UpdateFrame(float speed) {
  // A wheel without a size would spin infinitely fast.
  if (r <= 1e-5f) return;
  // Arc length to degrees: travel 0.1 at radius 0.5 is about 11.5 degrees, and 80 % of that is
  // about 9.2.
  float delta = speed * 180.0f / (r * std::numbers::pi_v<float>) * kTurnFactor;
  node()->SetLocalRotation(node()->LocalRotation() - delta);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::Wheel);
