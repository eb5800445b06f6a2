/*
 * Moves one pooled animation across the screen and listens for taps on it. Activate places it,
 * picks the direction and starts a short wait; Update lets the wait run out, then moves it each
 * frame until it is past the exit bounds and Hide puts it away.
 */
#include "balloons/item_anim.h"

#include <cmath>

#include "balloons/modified_balloon_system.h"
#include "lib/audio/manager_sounds.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::ItemAnim);

namespace popride {

using WumoLibs::ManagerSounds;

void ItemAnim::Fields(engine::FieldVisitor& f) {
  f("audioClip", audioClip);
  f("speed", speed);
  f("isHorizontal", isHorizontal);
}

void ItemAnim::Activate(engine::Vec3 p) {
  _speedUp = 1;
  // Starting on the right half, or exactly at the centre, a horizontal one runs left. A vertical
  // one always gets 1, which means up.
  _direction = isHorizontal && p.x >= 0 ? -1 : 1;
  if (!audioClip.empty()) ManagerSounds::PlayEffect(audioClip);
  // The size is read from y because x may still be mirrored from the last run; reading x could
  // flip the picture the wrong way.
  const float y = node()->LocalScale().y;
  node()->SetLocalScale(engine::Vec3{y * float(_direction), y, y});
  node()->SetActive(true);
  node()->SetPosition(p);
  _position = p;
  _timeToStart = 0.2f;
  _state = 1;
  // The 10 units beyond the screen edge let the whole picture leave before it is hidden: an edge
  // at 9 gives 19.
  _hidePosX = ModifiedBalloonSystem::PointEdge().x + 10;
}

void ItemAnim::Hide() {
  _state = 0;
  node()->SetActive(false);
}

bool ItemAnim::TappedThisFrame() {
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = engine::Camera::Main();
  if (!e || !cam) return false;
  for (const auto& t : e->GetInput().Touches()) {
    if (t.phase != engine::TouchPhase::Began) continue;
    const engine::Vec3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    _wp = {w.x, w.y};
    engine::Collider2D* hits[16];
    const int n = e->Physics().OverlapPoint(_wp, kLayerMask, hits, 16);
    for (int i = 0; i < n; ++i) {
      engine::Node* hn = hits[i]->node();
      // Colliders may sit on the node itself or anywhere below it.
      if (hn == node() || hn->IsChildOf(node())) return true;
    }
  }
  return false;
}

void ItemAnim::Update() {
  const float dt = engine::Engine::Current()->Time().deltaTime;
  if (_timeToStart > 0) {
    _timeToStart -= dt;
    if (_timeToStart <= 0) _state = 2;
  }
  if (_state != 2) return;
  if (TappedThisFrame()) {
    ManagerSounds::PlayEffect("fx_turbo");
    // Set, not multiplied, so further taps add nothing: speed 4 becomes 10 and stays there until
    // the next Activate.
    _speedUp = 2.5f;
  }
  const float step = _speedUp * speed * dt * float(_direction);
  if (isHorizontal)
    _position.x += step;
  else
    _position.y += step;
  node()->SetPosition(_position);
  if (_position.y > 12 || _position.x < -_hidePosX || _position.x > _hidePosX) Hide();
}

}  // namespace popride
