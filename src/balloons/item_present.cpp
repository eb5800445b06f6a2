/*
 * Runs a gift box from its jump to its exit below the screen. Activate resets the box and starts a
 * jump tween, whose completion calls OpenParachute; from then on Update moves the box by hand from
 * _position until it passes kBottom, and a second later it is idle again. _state carries this path
 * from 0 through 1, 2 and 3 back to 0. Tweens and Update share it, so ending a box early means
 * killing its tweens as well as resetting the state, as Hide does.
 */
#include "balloons/item_present.h"

#include <cmath>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

ENGINE_REGISTER_COMPONENT(popride::ItemPresent);

namespace popride {

using WumoLibs::ManagerSounds;

namespace {

// Whether a began touch this frame lands on a collider of `self` (its node or below).
bool TappedThisFrame(engine::Node* self, engine::Vec2& wp, int layerMask) {
  engine::Engine* e = engine::Engine::Current();
  engine::Camera* cam = engine::Camera::Main();
  if (!e || !cam) return false;
  const auto& touches = e->GetInput().Touches();
  // The first touch that hits ends the search, so wp keeps the last point tested, hit or not. Each
  // point is checked against at most 16 colliders.
  for (const auto& t : touches) {
    if (t.phase != engine::TouchPhase::Began) continue;
    const engine::Vec3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    wp = {w.x, w.y};
    engine::Collider2D* hits[16];
    const int n = e->Physics().OverlapPoint(wp, layerMask, hits, 16);
    for (int i = 0; i < n; ++i) {
      engine::Node* hn = hits[i]->node();
      if (hn == self || hn->IsChildOf(self)) return true;
    }
  }
  return false;
}

}  // namespace

void ItemPresent::Fields(engine::FieldVisitor& f) {
  f("TR_Parachute", TR_Parachute);
  f("TR_Present", TR_Present);
  f("speed", speed);
  f("swingPower", swingPower);
  f("swingSpeed", swingSpeed);
}

void ItemPresent::Awake() {
  std::vector<engine::SpriteRenderer*> renderers;
  node()->GetComponentsInChildren(renderers, true);
  // SetSortingOrder adds to these stored orders, not to the current ones, so a part authored at 2
  // gets 502 on every activation instead of climbing.
  for (auto* r : renderers) _renderers.push_back({r, r->SortingOrder()});
}

void ItemPresent::SetSortingOrder(int order) {
  // The box and its parachute keep their authored order among themselves.
  for (auto& r : _renderers)
    if (r.renderer) r.renderer->SetSortingOrder(order + r.authoredOrder);
}

void ItemPresent::Activate(engine::Vec3 p, std::shared_ptr<engine::Sprite> sp) {
  auto& tw = engine::tw::Manager();
  // A box taken again while its first jump runs starts over.
  tw.Kill(node());
  if (TR_Parachute) tw.Kill(TR_Parachute.Get());
  _state = 0;
  _horizontalDirection = p.x < 0 ? 1 : -1;
  _dropPower = 1;
  if (TR_Present)
    if (auto* sr = TR_Present->GetComponent<engine::SpriteRenderer>()) sr->SetSprite(std::move(sp));
  if (TR_Parachute) TR_Parachute->SetActive(true);
  if (TR_Present) TR_Present->SetActive(true);
  node()->SetActive(true);
  SetSortingOrder(kSortingOrder);
  node()->SetPosition(p);
  _position = p;
  _rotation = {};
  if (TR_Present) TR_Present->SetLocalRotation(0);
  _time = 0;
  // Closed during the jump; OpenParachute scales it up to 1.
  if (TR_Parachute) TR_Parachute->SetLocalScale(0.f);
  tw.Jump(node(), engine::Vec3{0, 3.2f, 0}, 1.8f, 1, 0.6f)
      .SetEase(engine::Ease::InSine)
      .OnComplete(this, [this] { OpenParachute(); });
}

void ItemPresent::OpenParachute() {
  _state = 1;
  ManagerSounds::PlayEffect("fx_parachute");
  // Update places the node from _position, which still holds the start point p; without this the
  // box would snap back there after its jump.
  _position = node()->Position();
  if (!TR_Parachute) {
    _state = 2;
    return;
  }
  engine::tw::Manager().Scale(TR_Parachute.Get(), 1.f, 0.18f).OnComplete(this, [this] {
    if (_state == 1) _state = 2;
  });
}

void ItemPresent::Hide() {
  // Its jump or parachute must not carry on: a box that finished its jump while hidden would sit
  // outside the idle state for good, lost to the pool.
  auto& tw = engine::tw::Manager();
  tw.Kill(node());
  if (TR_Parachute) tw.Kill(TR_Parachute.Get());
  _state = 0;
  node()->SetActive(false);
}

void ItemPresent::Update() {
  const float dt = engine::Engine::Current()->Time().deltaTime;

  if (TappedThisFrame(node(), _wp, kLayerMask)) {
    _dropPower = 5;
    ManagerSounds::PlayEffect("fx_fall");
    if (TR_Parachute) {
      // The killed tween's completion was to move state 1 on to 2, so a parachute cut while
      // opening leaves the box in state 1 with its faster fall.
      engine::tw::Manager().Kill(TR_Parachute.Get());
      TR_Parachute->SetActive(false);
    }
  }

  if (_state == 1 || _state == 2) {
    const float fall = _state == 1 ? 1.5f : 0.8f;
    // With speed 2 an untouched box falls 1.6 units per second in state 2 (1 * 0.8 * 2), and 8
    // after a tap.
    _position.y -= _dropPower * fall * speed * dt;
    _position.x += speed * dt * 0.4f * float(_horizontalDirection);
    _time += dt * swingSpeed;
    _rotation.z = std::sin(_time) * swingPower;
    if (TR_Present) TR_Present->SetLocalRotation(_rotation.z);
    node()->SetPosition(_position);
    if (_position.y <= kBottom) {
      // Only the parts are hidden here: the node stays active so that Update can count the last
      // second.
      _state = 3;
      if (TR_Parachute) TR_Parachute->SetActive(false);
      if (TR_Present) TR_Present->SetActive(false);
      _time = 0;
    }
  } else if (_state == 3) {
    _time += dt;
    if (_time >= 1) {
      _state = 0;
      node()->SetActive(false);
    }
  }
}

}  // namespace popride
