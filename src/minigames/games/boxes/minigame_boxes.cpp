/*
 * Plays the boxes one after another at a single spot. Activate brings in the middle box, and once
 * it has arrived the balloons grow in, followed by the introduction and the hint. An accepted
 * balloon runs through Take and FinishBoxTake, whose CallBack starts NextBox; that drops the
 * filled box from _places and spawns a random remaining one. The delays overlap on purpose of
 * order: the filled box hides 1 s after acceptance, the next one comes at 2.5 s.
 */
#include "minigames/games/boxes/minigame_boxes.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_Boxes);
ENGINE_REGISTER_COMPONENT(popride::ItemBox);
ENGINE_REGISTER_COMPONENT(popride::ItemDragableBalloon);

// --- ItemDragableBalloon -------------------------------------------------------------------------

void ItemDragableBalloon::Fields(engine::FieldVisitor& f) {
  ItemDrag::Fields(f);
  f("_icon", _icon);
  f("_iconNameSfx", _iconNameSfx);
}

void ItemDragableBalloon::Init() {
  ItemDrag::Init();
  // The icon is optional: without one the renderer stays null and SetIcon does nothing.
  _iconRenderer = _icon ? _icon->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void ItemDragableBalloon::OnPlaceEnter() { SinkIntoPlace(); }

void ItemDragableBalloon::PlaySound() { ManagerSounds::PlayEffect(_iconNameSfx); }

void ItemDragableBalloon::SetIcon(std::shared_ptr<engine::Sprite> sprite) {
  if (_iconRenderer) _iconRenderer->SetSprite(std::move(sprite));
}

// --- ItemBox -------------------------------------------------------------------------------------

void ItemBox::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_shadow", _shadow);
}

void ItemBox::GrowInPlace(Vec3 pos, std::function<void()> onComplete) {
  // A ground shadow would hang in the sky under a floating box.
  if (_shadow) _shadow->SetActive(false);
  const Vec3 scale = node()->LocalScale();
  node()->SetPosition(pos);
  GrowIn(scale, true, std::move(onComplete));
}

void ItemBox::Spawn(Vec3 pos, std::function<void()> onComplete) {
  // A shadow flying along under the box would read as a second thing in the sky.
  if (_shadow) _shadow->SetActive(false);
  // The callback holds the shadow itself rather than the box, and checks it on landing, as the
  // node may be gone by then. The shadow shows before onComplete runs.
  Ref<engine::Node> shadow(_shadow);
  ItemPlace::Spawn(pos, [shadow, onComplete] {
    if (shadow) shadow->SetActive(true);
    if (onComplete) onComplete();
  });
}

void ItemBox::SpawnAir(Vec3 pos, std::function<void()> onComplete) {
  GrowInPlace(pos, std::move(onComplete));
}

void ItemBox::StartTake(ItemDrag* product) {
  if (_visualBody) Utils::StopFloatingInAir(_visualBody.Get(), _visualBody->LocalPosition());
  ChildHelper::Playing();
  BeginTake(product);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));
}

// Counted from the drop, the balloon sinks in and is named at 0.25 s, has shrunk to 97.5% at 0.4 s
// and ends its jump at 1 s. FinishBoxTake then takes over, so the box hides at 2 s.
void ItemBox::Take(ItemDrag* product) {
  if (!product) return;
  StartTake(product);

  // The balloon may be destroyed during the jump, so both callbacks check this Ref before using
  // it.
  Ref<ItemDrag> item(product);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Jump(product->node(), TakePoint(), 3, 1, 1.0f));
  s.Join(engine::tw::Scale(product->node(), product->node()->LocalScale() * 0.975f, 0.4f));
  s.InsertCallback(0.25f, this, [item] {
    if (!item) return;
    item->OnPlaceEnter();
    item->PlaySound();
  });
  s.SetTarget(product->node()).OnComplete(this, [this, item] {
    if (item) FinishBoxTake(item.Get(), 1.0f);
  });
}

void ItemBox::FinishBoxTake(ItemDrag* item, float showFor) {
  if (_takeParticles) _takeParticles->Play();
  item->node()->SetParent(node(), true);
  // Acceptance is reported before the celebration, so the 2.5 s of NextBox count from here and not
  // from the hiding of the box.
  CallBack.Invoke("", this);

  // Not a timed sequence of the box: the last step runs after the box has hidden.
  Ref<ItemBox> self(this);
  Ref<ItemParticleSystem> particles(_takeParticles);
  // Picked now and captured by value, so the callback needs nothing from the box's lists.
  const std::string sfx = Utils::GetRandomElement(_takeCelebrationSfxes);
  auto& c = engine::tw::Sequence();
  c.AppendCallback(this, [self, particles, sfx] {
    if (!self) return;
    ManagerSounds::PlayEffect(sfx);
    // Off the box, so the stars go on shining when it hides.
    if (particles) particles->node()->SetParent(nullptr, true);
  });
  c.AppendInterval(showFor);
  // With showFor at 1 s the box hides at 1 s and the particles are due back a second later, before
  // the next box is spawned at 2.5 s.
  c.AppendCallback(this, [self] {
    if (self) self->Hide();
  });
  c.AppendInterval(1.0f);
  ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
}

engine::Vec2 ItemBox::HelpPoint() const {
  if (colliderBox) {
    const Vec3 c = colliderBox->GetBounds().center;
    return {c.x, c.y};
  }
  return ItemPlace::HelpPoint();
}

// --- Minigame_Boxes ------------------------------------------------------------------------------

ItemPlace* Minigame_Boxes::GetMiddlePlace(const std::vector<Ref<ItemPlace>>& places) {
  // Empty entries are dropped first, so the cases below count only places that exist.
  std::vector<ItemPlace*> alive;
  for (auto& p : places)
    if (p) alive.push_back(p.Get());
  auto x = [](const ItemPlace* p) { return p->node()->Position().x; };
  switch (alive.size()) {
    case 1:
      return alive[0];
    case 2:
      return x(alive[0]) < x(alive[1]) ? alive[0] : alive[1];
    case 3: {
      // Finds the leftmost and rightmost and returns the remaining one: for x of 4, -2 and 1, left
      // is 1 and right is 0, so index 2 wins. If all three x are equal, left and right are both 0
      // and the last place is returned, so the result is not null.
      size_t left = 0, right = 0;
      for (size_t i = 1; i < 3; ++i) {
        if (x(alive[i]) < x(alive[left])) left = i;
        if (x(alive[i]) > x(alive[right])) right = i;
      }
      ItemPlace* middle = nullptr;
      for (size_t i = 0; i < 3; ++i)
        if (i != left && i != right) middle = alive[i];
      return middle;
    }
    // No places at all ends up here too, and Activate then closes the game at once.
    default:
      engine::LogError("max 3 boxes are avalaible");
      return nullptr;
  }
}

void Minigame_Boxes::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  Ref<Minigame_Boxes> self(this);
  for (auto& p : _places) {
    if (!p) continue;
    // Added to each place's CallBack, so every accepted balloon starts its own NextBox, with the
    // filled place held in a Ref across the wait.
    p->CallBack.Add([self](const std::string&, ItemPlace* place) {
      if (self) engine::StartSequence(self.Get(), self->NextBox(Ref<ItemPlace>(place)));
    });
  }
  Utils::Shuffle(_places);

  // The balloons swap their authored spots at random.
  std::vector<Vec3> spots;
  // The spots must be recorded before the shuffle. If A, B, C becomes C, A, B, then C moves to A's
  // spot, A to B's and B to C's. An empty entry still adds a spot, to keep the indexes aligned.
  for (auto& d : _dragables) spots.push_back(d ? d->node()->Position() : Vec3{});
  Utils::Shuffle(_dragables);
  for (size_t i = 0; i < _dragables.size(); ++i)
    if (_dragables[i]) _dragables[i]->node()->SetPosition(spots[i]);

  _middleBox = GetMiddlePlace(_places);
}

void ItemBox::SpawnOnStage(ItemPlace* box, Vec3 pos, bool airborne,
                           std::function<void()> onComplete) {
  // A place that is not an ItemBox uses its own Spawn even on airborne levels. With a null box
  // nothing happens and onComplete is not called.
  auto* itemBox = dynamic_cast<ItemBox*>(box);
  if (airborne && itemBox)
    itemBox->SpawnAir(pos, std::move(onComplete));
  else if (box)
    box->Spawn(pos, std::move(onComplete));
}

void Minigame_Boxes::SpawnBox(ItemPlace* box, std::function<void()> onComplete) {
  ItemBox::SpawnOnStage(box, _boxPos, _levelIsAirborne, std::move(onComplete));
}

void Minigame_Boxes::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  ItemPlace* box = _middleBox.Get();
  if (!box) {
    // Nothing can be played: close at once so the ride goes on.
    _closing = true;
    Deactivate();
    return;
  }
  // Read after the base Activate has placed the minigame, and used for every later box as well,
  // wherever that one was authored.
  _boxPos = box->node()->Position();
  engine::LogInfo(_levelIsAirborne ? "isiarborne" : "is not iarborne");
  // Counted from the end of the box's arrival, not from Activate.
  const float wait = _levelIsAirborne ? 0.5f : 1.25f;
  Ref<Minigame_Boxes> self(this);
  SpawnBox(box, [self, wait] {
    if (self) engine::StartSequence(self.Get(), self->SpawnDragablesAfter(wait));
  });
}

engine::Task Minigame_Boxes::SpawnDragablesAfter(float seconds) {
  co_await engine::Wait(seconds);
  co_await SpawnDragables();
}

engine::Task Minigame_Boxes::SpawnDragables() {
  const std::vector<Ref<ItemDrag>> items = _dragables;
  for (auto& d : items) {
    if (d) d->Spawn();
    // Empty entries wait as well: with five entries the balloons start at 0 to 0.8 s and the
    // introduction plays at 1 s.
    co_await engine::Wait(0.2f);
  }
  PlayIntroduction();
  co_await engine::EndOfFrame();
  AddCallbackToHelper();
}

engine::Task Minigame_Boxes::NextBox(Ref<ItemPlace> filled) {
  co_await engine::Wait(2.5f);
  // Removing the filled box keeps it from being drawn again, and clearing dead entries leaves only
  // usable ones. After the last box the list is empty, and the method ends before the random pick.
  std::erase_if(_places, [&](const Ref<ItemPlace>& p) { return !p || p == filled; });
  if (_places.empty()) co_return;
  _middleBox = Utils::GetRandomElement(_places);
  if (ItemPlace* box = _middleBox.Get()) SpawnBox(box, [] { ChildHelper::Playing(); });
}

// Stops at the shorter list. Init shuffles _dragables, so after it element i goes to the balloon
// now at index i, not to the one authored there.
void Minigame_Boxes::SetBalloonIcons(const Elements& elements) {
  for (size_t i = 0; i < _dragables.size() && i < elements.size(); ++i)
    if (auto* b = dynamic_cast<ItemDragableBalloon*>(_dragables[i].Get()))
      b->SetIcon(elements[i].sprite);
}

void Minigame_Boxes::Deactivate() {
  ClosingPlan plan;
  // Hiding and celebrating share the 2 s mark, and each later step comes a second sooner than in
  // the standard closing, such as the finish at 2.75 s instead of 3.75 s.
  plan.celebrateAt = plan.hideAt;
  plan.talkAt = 2.25f;
  plan.finishAt = 2.75f;
  plan.destroyAt = 3.75f;
  plan.particlesAt = 5.75f;
  plan.animateHide = false;
  plan.finishBeforeRemove = true;
  StartClosing(plan);
}

}  // namespace popride
