/*
 * Moves a node along one axis by a sine wave around its starting point, and pulses another node's
 * scale with an endless back-and-forth tween. The sway advances its own clock each frame and
 * relies on the start having been captured in Awake; the pulse is handed to the engine's tweens
 * until it is stopped.
 */
#include "lib/effects/item_swing.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::ItemSwing);
ENGINE_REGISTER_COMPONENT(WumoLibs::ItemBeat);

namespace WumoLibs {

void ItemSwing::Fields(engine::FieldVisitor& f) {
  f("active", active);
  f("horizontal", horizontal);
  f("power", power);
  f("speed", speed);
}

void ItemSwing::Awake() {
  const engine::Vec3 p = node()->Position();
  _defaultPosition = {p.x, p.y};
}

void ItemSwing::Update() {
  if (!active) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  const engine::Vec3 p = node()->Position();
  _v = {p.x, p.y};
  // The offset is added to the start, not to the last position, so it cannot drift: with power 0.2
  // the node stays within 0.2 of it.
  if (horizontal)
    _v.x = _defaultPosition.x + std::sin(_time) * power;
  else
    _v.y = _defaultPosition.y + std::sin(_time) * power;
  _time += e->Time().deltaTime * speed;
  node()->SetPosition({_v.x, _v.y, 0});
}

void ItemBeat::Activate() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // An earlier tween of this node goes first, so repeated calls do not stack loops.
  e->Tweens().Kill(node());
  e->Tweens().Scale(node(), kScale, kHalfBeat).SetLoops(-1, engine::LoopType::Yoyo);
}

void ItemBeat::Stop() {
  if (engine::Engine* e = engine::Engine::Current()) e->Tweens().Kill(node());
  // The tween can be killed mid-pulse, so the scale is put back.
  node()->SetLocalScale(1.0f);
}

}  // namespace WumoLibs
