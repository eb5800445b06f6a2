/*
 * Plays a sorting round in which balloons carrying popped pictures go into boxes that share their
 * id. Activating deals a picture to a balloon and its sound name to the box with the same id, then
 * starts a coroutine that brings in the boxes first and the balloons after them. A taken balloon
 * jumps to its box, and only on landing does it become the box's child, the listeners get called
 * and the celebration start. The two spawn coroutines are free functions that work on just a list
 * of places or items.
 */
#include "minigames/games/sizes/minigame_sizes.h"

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
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_Sizes);
ENGINE_REGISTER_COMPONENT(popride::Sizes_Dragable);
ENGINE_REGISTER_COMPONENT(popride::SIzes_Place);

// --- Sizes_Dragable ------------------------------------------------------------------------------

void Sizes_Dragable::Fields(engine::FieldVisitor& f) {
  ItemDrag::Fields(f);
  f("_iconFit", _iconFit);
}

void Sizes_Dragable::SetBlnIcon(std::shared_ptr<engine::Sprite> sprite) {
  _icon = sprite;
  if (_renderers.empty() || !_renderers[0]) return;
  engine::SpriteRenderer* r = _renderers[0].Get();
  r->SetSprite(sprite);
  FitToSquare(r, sprite, _iconFit, node());
}

void Sizes_Dragable::OnPlaceEnter() { SinkIntoPlace(); }

// --- SIzes_Place ---------------------------------------------------------------------------------

void SIzes_Place::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_shadow", _shadow);
  f("_renderers", _renderers);
}

void SIzes_Place::Init() {
  ItemPlace::Init();
  if (_shadow) _shadow->SetActive(false);
  // The hook reads _iconNameSfx when it runs, not now, so a name dealt by SetData after Init is
  // the one played.
  Ref<SIzes_Place> self(this);
  onTakeSfxPlay = [self] {
    if (self) ManagerSounds::PlayEffect(self->_iconNameSfx);
  };
}

void SIzes_Place::SetRendererColors(engine::Color color) {
  for (auto& r : _renderers)
    if (r) r->SetColor(color);
}

void SIzes_Place::Spawn(Vec3 pos, std::function<void()> onComplete) {
  engine::Node* shadow = _shadow.Get();
  if (shadow) {
    shadow->SetPosition({pos.x, shadow->Position().y, shadow->Position().z});
    // Off the box, so it stays on the ground while the box falls onto it.
    DetachShadow(shadow);
  }
  DropIn(pos, 15, false, shadow, 0.65f, [this, onComplete] {
    // The steps are chained: the squash begins when the drop ends, and only after the squash does
    // FinishSpawn run and the shadow return to the box. The value passed is relative to the box's
    // own height scale, so 0.5 gives 0.435 and big and small boxes flatten in proportion.
    Squash(node()->LocalScale().y * 0.87f, [this, onComplete] {
      FinishSpawn(onComplete);
      ReattachShadow(_shadow.Get());
    });
  });
}

void SIzes_Place::SpawnAir(Vec3 pos, std::function<void()> onComplete) {
  HideShadowInAir(_shadow.Get());
  node()->SetPosition(pos);
  GrowIn(node()->LocalScale(), true, std::move(onComplete));
}

void SIzes_Place::Take(ItemDrag* product) {
  if (!product) return;
  if (_visualBody) {
    Utils::StopFloatingInAir(_visualBody.Get(), _visualBody->LocalPosition());
    // Stopping the floating kills every tween of the body, the hover highlight's way back to
    // its size among them: the box would stay enlarged for the rest of the game.
    engine::tw::Scale(_visualBody.Get(), _startScale, 0.1f);
  }
  ChildHelper::Playing();
  product->SetState(ItemDrag::Idle);
  // Both colliders go off before the jump, so neither the filled box nor the balloon in flight can
  // be hit through them.
  if (colliderBox) colliderBox->SetEnabled(false);
  if (product->Collider()) product->Collider()->SetEnabled(false);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));

  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (!item) return;
    if (_takeParticles) _takeParticles->Play();
    item->node()->SetParent(node(), true);
    CallBack.Invoke("", this);

    Ref<SIzes_Place> self(this);
    Ref<WumoLibs::ItemParticleSystem> particles(_takeParticles);
    auto& c = CelebrateTake(
        [self] {
          // The hook is looked up at this point, so a subclass that replaced it in its Init plays
          // its own sound.
          if (self->onTakeSfxPlay) self->onTakeSfxPlay();
        },
        1.0f);
    ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
  });
}

engine::Vec2 SIzes_Place::HelpPoint() const {
  if (colliderBox) {
    const engine::Vec3 c = colliderBox->GetBounds().center;
    return {c.x, c.y};
  }
  return ItemPlace::HelpPoint();
}

void SIzes_Place::OnDestroy() {
  // A box destroyed while falling would leave its ground shadow behind in the scene.
  DestroyDetachedShadow(_shadow.Get());
  ItemPlace::OnDestroy();
}

// --- Minigame_Sizes ------------------------------------------------------------------------------

void Minigame_Sizes::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  for (auto& p : _places) {
    if (!p) continue;
    p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
    if (auto* sp = dynamic_cast<SIzes_Place*>(p.Get())) sp->SetRendererColors(kBoxColor);
  }
}

void Minigame_Sizes::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  SetData();
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, Run());
}

void Minigame_Sizes::SetData() {
  // Distinct pictures where the pops allow it: the same element popped twice should not fill
  // two balloons while other popped elements go unused.
  std::vector<const SavedConent::DataElement*> elements;
  for (const auto& e : _poppedBalloons) {
    const bool seen = std::any_of(elements.begin(), elements.end(), [&](const auto* d) {
      return d->elementID == e.elementID;
    });
    if (!seen) elements.push_back(&e);
  }
  // Falls back to the full list with repeats when the distinct pictures are too few. For three
  // balloons, pops A, A, B leave two distinct ones, so the list becomes A, A, B again; pops A, A,
  // B, C leave three and stay distinct.
  if (elements.size() < _dragables.size()) {
    elements.clear();
    for (const auto& e : _poppedBalloons) elements.push_back(&e);
  }
  std::vector<std::string> ids;
  for (auto& p : _places)
    if (p) ids.push_back(p->placeID);
  // A shortage is only logged; the loop below deals until the ids or elements run out.
  if (elements.size() < _dragables.size() || ids.size() < _dragables.size())
    engine::LogError("Sizes: " + std::to_string(_dragables.size()) + " balloons but " +
                     std::to_string(elements.size()) + " popped elements and " +
                     std::to_string(ids.size()) + " boxes");

  for (size_t k = 0; k < _dragables.size(); ++k) {
    if (ids.empty() || elements.empty()) break;
    // Drawing removes the entry, so each list entry is dealt at most once. The id comes from the
    // boxes and picks both the balloon and the box, which keeps picture and sound together.
    const std::string id = Utils::GetRandomElementAndRemove(ids);
    const SavedConent::DataElement* e = Utils::GetRandomElementAndRemove(elements);
    if (!e) continue;
    for (auto& d : _dragables)
      if (d && d->objectID == id) {
        if (auto* sd = dynamic_cast<Sizes_Dragable*>(d.Get())) sd->SetBlnIcon(e->sprite);
        break;
      }
    for (auto& p : _places)
      if (p && p->placeID == id) {
        if (auto* sp = dynamic_cast<SIzes_Place*>(p.Get()))
          sp->SetIconNameSfx(e->sound ? e->sound->Name() : std::string());
        break;
      }
  }
}

engine::Task Minigame_Sizes::Run() {
  co_await SpawnBoxes();
  co_await SpawnDrags();
}

engine::Task SpawnSizesBoxes(std::vector<Ref<ItemPlace>>& places, bool airborne) {
  std::vector<Vec3> positions;
  // The spots are read before the first spawn, because spawning moves the boxes.
  for (auto& p : places)
    if (p) positions.push_back(p->node()->Position());
  std::stable_sort(positions.begin(), positions.end(),
                   [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
  // Sorts the caller's own list, biggest first; null entries count as scale 0 and go behind boxes
  // of positive scale. With spots at x 3, -3, 0 and scales 0.6, 1.0, 0.8, the 1.0 box gets -3, the
  // 0.8 box 0 and the 0.6 box 3.
  std::stable_sort(places.begin(), places.end(),
                   [](const Ref<ItemPlace>& a, const Ref<ItemPlace>& b) {
                     const float sa = a ? a->node()->LocalScale().x : 0;
                     const float sb = b ? b->node()->LocalScale().x : 0;
                     return sa > sb;
                   });
  size_t k = 0;
  const std::vector<Ref<ItemPlace>> dealt = places;
  for (auto& p : dealt) {
    if (!p || k >= positions.size()) continue;
    auto* sp = dynamic_cast<SIzes_Place*>(p.Get());
    if (airborne && sp)
      sp->SpawnAir(positions[k], nullptr);
    else
      p->Spawn(positions[k], nullptr);
    ++k;
    // The wait follows the last box too: three boxes on the ground take 3 s before the caller goes
    // on, 0.9 s in the air.
    co_await engine::Wait(airborne ? 0.3f : 1.0f);
  }
}

engine::Task SpawnSizesDrags(const std::vector<Ref<ItemDrag>>& items) {
  std::vector<Vec3> positions;
  for (auto& d : items)
    if (d) positions.push_back(d->node()->Position());
  // Only the positions are shuffled, so the items appear in list order but at random spots, one to
  // a spot.
  Utils::Shuffle(positions);
  size_t k = 0;
  const std::vector<Ref<ItemDrag>> spawning = items;
  for (auto& d : spawning) {
    if (!d || k >= positions.size()) continue;
    d->node()->SetPosition(positions[k++]);
    d->Spawn();
    co_await engine::Wait(0.3f);
  }
}

engine::Task Minigame_Sizes::SpawnBoxes() { return SpawnSizesBoxes(_places, _levelIsAirborne); }

engine::Task Minigame_Sizes::SpawnDrags() {
  co_await SpawnSizesDrags(_dragables);
  // Reached 0.3 s after the last balloon was spawned, so the help and the introduction begin with
  // the balloons already out.
  AddCallbackToHelper();
  PlayIntroduction();
  co_await engine::Wait(2.5f);
  ChildHelper::Playing();
}

void Minigame_Sizes::Deactivate() { StartStandardClosing(); }

}  // namespace popride
