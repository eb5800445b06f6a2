/*
 * Runs a drop target through its life, mostly as tween sequences. Init leaves it inactive and
 * closed; a spawn (Spawn, GrowIn or DropIn) brings it in, and FinishSpawn opens it for drops. Take
 * closes the collider, lets the item jump in and ends in FinishTake, which fires the acceptance
 * event, celebrates and hides the place. A place is open only while state is 1 and its collider is
 * on: during a take the collider is already off, while state stays 1 until Hide.
 */
#include "minigames/framework/item_place.h"

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;

ENGINE_REGISTER_COMPONENT(popride::ItemPlace);

void ItemPlace::ReattachParticlesLater(engine::Tween& s, Ref<ItemParticleSystem> particles,
                                       Ref<engine::Node> owner) {
  // Shared by both copies of back: the sequence step and the kill handler can both fire, and only
  // the first may act, or the particles would be handled twice.
  auto done = std::make_shared<bool>(false);
  auto back = [particles, owner, done] {
    if (*done) return;
    *done = true;
    if (!particles) return;
    if (owner)
      particles->node()->SetParent(owner.Get(), true);
    else
      engine::Destroy(particles->node());
  };
  // The particles' own business: it goes on after the place is gone.
  if (!particles) return;
  // Both handlers are bound to the particles, not to the place, so that destroying the place
  // doesn't cancel them.
  s.AppendCallback(particles.Get(), back);
  s.OnKill(particles.Get(), back);
}

void ItemPlace::Fields(engine::FieldVisitor& f) {
  f("colliderBox", colliderBox);
  f("placeID", placeID);
  f("_takePointTrans", _takePointTrans);
  f("_spawnStartSfx", _spawnStartSfx);
  f("_spawnEndSfxes", _spawnEndSfxes);
  f("_hideSfx", _hideSfx);
  f("_takeSfxes", _takeSfxes);
  f("_takeCelebrationSfxes", _takeCelebrationSfxes);
  f("_spawnParticles", _spawnParticles);
  f("_hideParticles", _hideParticles);
  f("_takeParticles", _takeParticles);
  f("_visualBody", _visualBody);
}

void ItemPlace::Init() {
  // The start lies 3 units beyond half the screen width: a half width of 9 gives x = 12.
  _outScreenPos = {WumoLibs::Utils::ScreenBounds2D().extents.x + 3, 0, 0};
  state = 0;
  if (colliderBox) colliderBox->SetEnabled(false);
  // The body's resting scale, which Touching and TouchingOut go back to. It has to be read before
  // any highlight changes it.
  if (_visualBody) _startScale = _visualBody->LocalScale();
  node()->SetActive(false);
}

// The jump takes 0.7 s, with the end sound just before landing at 0.65 s. The squash to 90% of the
// height adds 2 x 0.08 s, so the place opens for drops after about 0.86 s.
void ItemPlace::Spawn(Vec3 pos, std::function<void()> onComplete) {
  node()->SetPosition(_outScreenPos);
  node()->SetActive(true);
  const std::string startSfx = _spawnStartSfx;
  const std::string endSfx = WumoLibs::Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Jump(node(), pos, 4.5f, 1, 0.7f));
  s.InsertCallback(0.2f, this, [startSfx] { ManagerSounds::PlayEffect(startSfx); });
  s.InsertCallback(0.65f, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  s.SetTarget(node()).OnComplete(this, [this, onComplete] {
    if (_spawnParticles) _spawnParticles->Play();
    Squash(node()->LocalScale().y * 0.9f, [this, onComplete] { FinishSpawn(onComplete); });
  });
}

// onComplete still finds the place closed, and whatever it sets on state or the collider is
// overwritten right after it.
void ItemPlace::FinishSpawn(std::function<void()> onComplete) {
  if (onComplete) onComplete();
  state = 1;
  if (colliderBox) colliderBox->SetEnabled(true);
}

void ItemPlace::Squash(float scaleY, std::function<void()> then) {
  // Two yoyo loops are one way down and one way back, so then runs with the node at its starting Y
  // scale again.
  engine::tw::ScaleY(node(), scaleY, 0.08f)
      .SetLoops(2, engine::LoopType::Yoyo)
      .SetEase(engine::Ease::Linear)
      .OnComplete(this, std::move(then));
}

void ItemPlace::GrowIn(Vec3 scale, bool floating, std::function<void()> onComplete) {
  // Zeroed before the node is activated, so it can't show at full size first.
  node()->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  const std::string endSfx = WumoLibs::Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Scale(node(), scale, 0.15f));
  s.InsertCallback(0, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  s.SetTarget(node()).OnComplete(this, [this, floating, onComplete] {
    FinishSpawn(onComplete);
    if (floating && _visualBody) WumoLibs::Utils::StartFloatingInTheAir(_visualBody.Get());
  });
}

void ItemPlace::Hide() {
  state = 0;
  ManagerSounds::PlayEffect(_hideSfx);
  Ref<ItemParticleSystem> particles(_hideParticles);
  if (particles) {
    // Moved out before the node goes inactive: a child of an inactive node is inactive too, and
    // the burst would not be seen.
    particles->node()->SetParent(nullptr, true);
    particles->Play();
  }
  node()->SetActive(false);
  auto& s = engine::tw::Sequence();
  // Time for the burst to play before the particles go back under the place.
  s.AppendInterval(1.5f);
  ReattachParticlesLater(s, particles, Ref<engine::Node>(node()));
}

void ItemPlace::Touching() {
  // TouchTry calls this again and again while an item hovers; the flag lets only the first call
  // play the sound and start the growth.
  if (_touching) return;
  ManagerSounds::PlayEffect("fx_page17");
  _touching = true;
  if (!_visualBody) return;
  // A shrink from an earlier TouchingOut may still be running. It is stopped and the scale reset,
  // so the growth starts from the resting size.
  engine::tw::Kill(_visualBody.Get());
  _visualBody->SetLocalScale(_startScale);
  engine::tw::Scale(_visualBody.Get(), _startScale * 1.18f, 0.1f);
}

void ItemPlace::TouchingOut(bool anim) {
  if (!_touching) return;
  // Cleared before the body check, so a place without a body can be entered again too.
  _touching = false;
  if (!_visualBody) return;
  engine::tw::Kill(_visualBody.Get());
  if (anim)
    engine::tw::Scale(_visualBody.Get(), _startScale, 0.1f);
  else
    _visualBody->SetLocalScale(_startScale);
}

Vec3 ItemPlace::TakePoint() const {
  return _takePointTrans ? _takePointTrans->Position() : node()->Position();
}

void ItemPlace::BeginTake(ItemDrag* product) {
  ChildHelper::Playing();
  // From here neither side can be matched again: the item is idle and both colliders are off while
  // it jumps.
  product->SetState(ItemDrag::Idle);
  if (colliderBox) colliderBox->SetEnabled(false);
  if (product->Collider()) product->Collider()->SetEnabled(false);
  product->node()->SetParent(node(), true);
}

void ItemPlace::Take(ItemDrag* product) {
  if (!product) return;
  BeginTake(product);
  ManagerSounds::PlayEffect(WumoLibs::Utils::GetRandomElement(_takeSfxes));
  // The item may be destroyed during the 1 s jump, so the landing step holds a Ref and checks it.
  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (item) FinishTake(item.Get());
  });
}

void ItemPlace::DetachShadow(engine::Node* shadow) {
  if (!shadow) return;
  _shadowParent = shadow->Parent();
  shadow->SetParent(nullptr, true);
  _shadowDetached = true;
}

void ItemPlace::ReattachShadow(engine::Node* shadow) {
  // Does nothing for a shadow that was not detached, so it may be called on any path.
  if (_shadowDetached && shadow && _shadowParent) shadow->SetParent(_shadowParent.Get(), true);
  _shadowDetached = false;
}

void ItemPlace::DestroyDetachedShadow(engine::Node* shadow) {
  if (_shadowDetached && shadow) engine::Destroy(shadow);
  _shadowDetached = false;
}

void ItemPlace::HideShadowInAir(engine::Node* shadow) {
  if (!shadow) return;
  shadow->SetActive(false);
  if (auto* sr = shadow->GetComponent<engine::SpriteRenderer>()) sr->SetEnabled(false);
}

void ItemPlace::DropIn(Vec3 pos, float height, bool local, engine::Node* shadow, float shadowTime,
                       std::function<void()> landed) {
  // With pos.y = -2 and height 10 the fall starts at y = 8 and ends at -2.
  const Vec3 start{pos.x, pos.y + height, pos.z};
  if (local)
    node()->SetLocalPosition(start);
  else
    node()->SetPosition(start);
  node()->SetActive(true);
  // The authored size is read before the shadow is zeroed; it is what the shadow grows back to.
  const Vec3 shadowScale = shadow ? shadow->LocalScale() : Vec3{1, 1, 1};
  if (shadow) {
    shadow->SetLocalScale(Vec3{0, 0, 0});
    shadow->SetActive(true);
  }
  const std::string endSfx = WumoLibs::Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  s.Append((local ? engine::tw::MoveLocal(node(), pos, 1.0f) : engine::tw::Move(node(), pos, 1.0f))
               .SetEase(engine::Ease::InQuint));
  // A shadowTime above 0.7 outlasts the 1 s fall, and landed then waits for the shadow as well.
  if (shadow)
    s.Insert(0.3f,
             engine::tw::Scale(shadow, shadowScale, shadowTime).SetEase(engine::Ease::InQuint));
  s.InsertCallback(0.85f, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  s.SetTarget(node()).OnComplete(this, std::move(landed));
}

void ItemPlace::JumpToTakePoint(ItemDrag* product, std::function<void()> landed,
                                std::optional<Vec3> scaleTo) {
  Ref<ItemDrag> item(product);
  auto& s = engine::tw::Sequence();
  // The take point is read once, here: the jump doesn't follow a place that moves meanwhile.
  s.Append(engine::tw::Jump(product->node(), TakePoint(), 3, 1, 1.0f));
  if (scaleTo) s.Insert(0, engine::tw::Scale(product->node(), *scaleTo, 0.4f));
  s.InsertCallback(0.25f, this, [item] {
    if (item) item->OnPlaceEnter();
  });
  s.SetTarget(product->node()).OnComplete(this, std::move(landed));
}

void ItemPlace::FinishTake(ItemDrag* product) {
  if (_takeParticles) _takeParticles->Play();
  product->node()->SetParent(node(), true);
  // Scoring happens at landing, before the praise and the hide, so the last acceptance can start
  // the minigame's closing while this celebration still runs.
  CallBack.Invoke("", this);

  // Not a timed sequence of the place: the last step must run after the place has hidden.
  Ref<ItemPlace> self(this);
  // Counted from landing: sound at 0, praise at 0.5 s, Hide at 1.5 s, particles back under the
  // place at 2.5 s.
  auto& s = CelebrateTake([] { MiniGameBase::PlayGoodJob(); }, 1.0f);
  s.AppendCallback(this, [self] {
    if (self) self->Hide();
  });
  s.AppendInterval(1.0f);
  ReattachParticlesLater(s, Ref<ItemParticleSystem>(_takeParticles), Ref<engine::Node>(node()));
}

engine::Tween& ItemPlace::CelebrateTake(std::function<void()> praise, float hold) {
  Ref<ItemPlace> self(this);
  Ref<ItemParticleSystem> particles(_takeParticles);
  const std::string sfx = WumoLibs::Utils::GetRandomElement(_takeCelebrationSfxes);
  auto& s = engine::tw::Sequence();
  s.AppendCallback(this, [self, particles, sfx] {
    if (!self) return;
    ManagerSounds::PlayEffect(sfx);
    // The particles must be out before the caller hides the place, or they would vanish with it.
    if (particles) particles->node()->SetParent(nullptr, true);
  });
  s.AppendInterval(0.5f);
  s.AppendCallback(this, [self, praise] {
    if (self && praise) praise();
  });
  s.AppendInterval(hold);
  return s;
}

Vec2 ItemPlace::HelpPoint() const {
  const Vec3 p = node()->Position();
  return {p.x, p.y};
}

// A box 3 wide gives 1.5, a circle of radius 0.8 gives 0.8. Without a collider both casts yield
// null, so it logs and returns 0.
float ItemPlace::ObjectWidthExtents() const {
  const engine::Collider2D* c = colliderBox.Get();
  if (auto* box = dynamic_cast<const engine::BoxCollider2D*>(c)) return box->Size().x / 2;
  if (auto* circle = dynamic_cast<const engine::CircleCollider2D*>(c)) return circle->Radius();
  engine::LogError("collider has undefined shape");
  return 0;
}

}  // namespace popride
