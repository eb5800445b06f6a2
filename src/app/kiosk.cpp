/*
 * Picks the screen spot where a key press pops a balloon: it gathers the balloons of the world's
 * scenes, keeps the active rising ones, projects their icons through the main camera and returns
 * the highest one in reach.
 */
#include "app/kiosk.h"

#include <vector>

#include "balloons/item_balloon.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace app {

bool KeyPopTarget(engine::Engine& e, engine::Vec2& fraction) {
  engine::Camera* cam = engine::Camera::Main();
  const engine::Vec2 size = e.ScreenSize();
  if (!cam || size.x <= 0 || size.y <= 0) return false;
  std::vector<popride::ItemBalloon*> balloons;
  for (const auto& s : e.GetWorld().Scenes()) s->FindComponents(balloons, false);
  bool found = false;
  for (popride::ItemBalloon* b : balloons) {
    if (!b->IsActiveAndEnabled() || b->State() != popride::ItemBalloon::kRising) continue;
    const engine::Vec3 p = cam->WorldToScreenPoint(b->IconPosition());
    // Screen y runs up from the bottom, so it is flipped: on a screen 768 high, y = 576 gives f.y
    // = 0.25.
    const engine::Vec2 f{p.x / size.x, 1.0f - p.y / size.y};
    // Inside the screen, and below the top bar where the X and the progress sit.
    if (f.x < 0.02f || f.x > 0.98f || f.y < 0.15f || f.y > 0.98f) continue;
    if (!found || f.y < fraction.y) fraction = f;
    found = true;
  }
  return found;
}

}  // namespace app
