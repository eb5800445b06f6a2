/*
 * Plays a picture-matching round with one box on stage at a time. Init shuffles the boxes, drops
 * those left without a picture along with their items, and spreads the remaining items over the
 * row. Activate fixes the stage spot, deals pictures by id and brings in the first box, then the
 * items. Each acceptance starts NextBox, which removes the filled box from _places and sends in
 * another until none is left. _boxPos has to be set before SpawnBox is called, since the boxes are
 * spawned there.
 */
#include "minigames/games/numbers/minigame_numbers.h"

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

ENGINE_REGISTER_COMPONENT(popride::Minigame_Numbers);
ENGINE_REGISTER_COMPONENT(popride::ItemNumber);
ENGINE_REGISTER_COMPONENT(popride::ItemNumberBox);

namespace {

// Shows the sprite on r, scaled so its longest side is `fit` units. The renderer sits on a node
// of its own under the item, so the item's scale is left alone.
void ShowFitted(engine::SpriteRenderer* r, const std::shared_ptr<engine::Sprite>& sprite, float fit,
                const engine::Node* owner) {
  if (!r) return;
  r->SetSprite(sprite);
  FitToSquare(r, sprite, fit, owner);
}

}  // namespace

// --- ItemNumber ----------------------------------------------------------------------------------

void ItemNumber::Fields(engine::FieldVisitor& f) {
  ItemDrag::Fields(f);
  f("_iconFit", _iconFit);
}

void ItemNumber::SetNumberSprite(std::shared_ptr<engine::Sprite> sprite) {
  _sprite = sprite;
  if (!_renderers.empty()) ShowFitted(_renderers[0].Get(), sprite, _iconFit, node());
}

void ItemNumber::OnPlaceEnter() {
  DecreaseSortingOrder();
  StopFloating();
  // The name is copied now, so the call 0.5 s later does not depend on what the member holds by
  // then.
  const std::string sfx = _iconNameSfx;
  engine::tw::Manager().Call(0.5f, this, [sfx] { ManagerSounds::PlayEffect(sfx); });
}

// --- ItemNumberBox -------------------------------------------------------------------------------

void ItemNumberBox::Fields(engine::FieldVisitor& f) {
  ItemBox::Fields(f);
  f("_boxNumber", _boxNumber);
  f("_iconFit", _iconFit);
}

void ItemNumberBox::SetNumberSprite(std::shared_ptr<engine::Sprite> sprite) {
  _sprite = sprite;
  ShowFitted(_boxNumber.Get(), sprite, _iconFit, node());
}

void ItemNumberBox::Take(ItemDrag* product) {
  if (!product) return;
  StartTake(product);

  // The item is held by Ref across the flight; if it is destroyed on the way, FinishBoxTake is not
  // called.
  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (item) FinishBoxTake(item.Get(), 1.5f);
  });
}

// --- Minigame_Numbers ----------------------------------------------------------------------------

std::vector<const SavedConent::DataElement*> Minigame_Numbers::DistinctElements() const {
  // The same element popped twice would give two boxes one picture, and the item of one would
  // be turned away by the other; an element with no picture would leave an empty item.
  std::vector<const SavedConent::DataElement*> out;
  // The result points into _poppedBalloons, so it is good only while that list is unchanged; the
  // callers use it at once. A, B, A gives A and B.
  for (const auto& e : _poppedBalloons) {
    if (!e.sprite) continue;
    const bool seen = std::any_of(out.begin(), out.end(),
                                  [&](const auto* d) { return d->elementID == e.elementID; });
    if (!seen) out.push_back(&e);
  }
  return out;
}

void Minigame_Numbers::KeepPlayablePairs(size_t count) {
  if (count >= _places.size()) return;
  engine::LogWarning("Numbers: " + std::to_string(count) + " distinct pictures for " +
                     std::to_string(_places.size()) + " boxes; playing with " +
                     std::to_string(count));
  // _places is shuffled already: the boxes left out are a random choice.
  _places.resize(count);
  // Items follow their boxes by id: one whose box was cut would have nowhere to go.
  std::vector<Ref<ItemDrag>> kept;
  for (auto& d : _dragables) {
    if (!d) continue;
    const bool hasPlace = std::any_of(_places.begin(), _places.end(), [&](const auto& p) {
      return p && p->placeID == d->objectID;
    });
    if (hasPlace) kept.push_back(d);
  }
  _dragables = std::move(kept);
  // A score higher than the number of boxes left could not be reached.
  _scoreCount = std::min(_scoreCount, int(count));
}

void Minigame_Numbers::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  Ref<Minigame_Numbers> self(this);
  for (auto& p : _places) {
    if (!p) continue;
    p->CallBack.Add([self](const std::string&, ItemPlace* place) {
      if (self) engine::StartSequence(self.Get(), self->NextBox(Ref<ItemPlace>(place)));
    });
  }
  Utils::Shuffle(_places);

  // The positions are read before KeepPlayablePairs removes items, so the full authored row is
  // still known when the rest are spread over it.
  std::vector<Vec3> spots;
  for (auto& d : _dragables) spots.push_back(d ? d->node()->Position() : Vec3{});
  const size_t authoredItems = _dragables.size();
  KeepPlayablePairs(DistinctElements().size());
  if (_dragables.size() < authoredItems && !_dragables.empty()) {
    // The items left stand spread over the row (both ends for two, the middle for one), not
    // bunched on one side of a gap.
    std::stable_sort(spots.begin(), spots.end(),
                     [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
    std::vector<Vec3> spread;
    // Picks k of the n sorted spots evenly, both ends included; adding (k - 1) / 2 rounds to the
    // nearest index. Four spots and three items give (0 + 1) / 2 = 0, (3 + 1) / 2 = 2 and (6 + 1)
    // / 2 = 3. One item is handled apart, as k - 1 would divide by zero.
    const size_t k = _dragables.size(), n = spots.size();
    for (size_t i = 0; i < k; ++i)
      spread.push_back(k == 1 ? spots[n / 2] : spots[(i * (n - 1) + (k - 1) / 2) / (k - 1)]);
    spots = std::move(spread);
  }
  // The items swap their spots at random.
  Utils::Shuffle(_dragables);
  for (size_t i = 0; i < _dragables.size() && i < spots.size(); ++i)
    if (_dragables[i]) _dragables[i]->node()->SetPosition(spots[i]);

  if (_places.empty())
    engine::LogError("Numbers: no popped element with a picture to show");
  else
    _middleBox = Minigame_Boxes::GetMiddlePlace(_places);
}

void Minigame_Numbers::SpawnBox(ItemPlace* box, std::function<void()> onComplete) {
  ItemBox::SpawnOnStage(box, _boxPos, _levelIsAirborne, std::move(onComplete));
}

void Minigame_Numbers::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  ItemPlace* box = _middleBox.Get();
  if (!box) {
    // Nothing can be played: close at once so the ride goes on.
    _closing = true;
    Deactivate();
    return;
  }
  // Read before the box is spawned, while it still stands on its authored spot; the later boxes
  // come to this point too.
  _boxPos = box->node()->Position();
  SetDataToItems();
  const float wait = _levelIsAirborne ? 0.5f : 1.25f;
  Ref<Minigame_Numbers> self(this);
  SpawnBox(box, [self, wait] {
    if (self) engine::StartSequence(self.Get(), self->SpawnDragablesAfter(wait));
  });
}

void Minigame_Numbers::SetDataToItems() {
  std::vector<const SavedConent::DataElement*> elements = DistinctElements();
  std::vector<std::string> ids;
  for (auto& p : _places)
    if (p) ids.push_back(p->placeID);
  // The count is fixed first because ids shrinks as it is drawn from. Each pass removes one random
  // id and one random element, so the box and the item of that id share a picture no other box
  // gets. Only the item gets the sound, as it says the name in OnPlaceEnter.
  const size_t n = ids.size();
  for (size_t k = 0; k < n; ++k) {
    const std::string id = Utils::GetRandomElementAndRemove(ids);
    const SavedConent::DataElement* e = Utils::GetRandomElementAndRemove(elements);
    if (!e) break;
    for (auto& p : _places)
      if (p && p->placeID == id)
        if (auto* box = dynamic_cast<ItemNumberBox*>(p.Get())) box->SetNumberSprite(e->sprite);
    for (auto& d : _dragables)
      if (d && d->objectID == id)
        if (auto* item = dynamic_cast<ItemNumber*>(d.Get())) {
          item->SetIconNameSfx(e->sound ? e->sound->Name() : std::string());
          item->SetNumberSprite(e->sprite);
        }
  }
}

engine::Task Minigame_Numbers::SpawnDragablesAfter(float seconds) {
  co_await engine::Wait(seconds);
  co_await SpawnDragables();
}

engine::Task Minigame_Numbers::SpawnDragables() {
  // Works on a copy, as the task sleeps between spawns. The wait also follows the last item: three
  // spawn at 0, 0.2 and 0.4 s, and the introduction plays at 0.6 s.
  const std::vector<Ref<ItemDrag>> items = _dragables;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]) items[i]->Spawn();
    co_await engine::Wait(0.2f);
  }
  PlayIntroduction();
  AddCallbackToHelper();
}

engine::Task Minigame_Numbers::NextBox(Ref<ItemPlace> filled) {
  // The filled box starts to hide 1.5 s after the acceptance, so this wait gives it another second
  // to go. It leaves _places before the draw, or it could be picked again.
  co_await engine::Wait(2.5f);
  std::erase_if(_places, [&](const Ref<ItemPlace>& p) { return !p || p == filled; });
  if (_places.empty()) co_return;
  _middleBox = Utils::GetRandomElement(_places);
  if (ItemPlace* box = _middleBox.Get()) SpawnBox(box, [] { ChildHelper::Playing(); });
}

void Minigame_Numbers::Deactivate() {
  engine::LogInfo("entered deactivate method");
  // The celebration starts together with the hiding, at the plan's default hideAt; the particle
  // step comes 2 s after the destruction at 5.25 s.
  ClosingPlan plan;
  plan.celebrateAt = plan.hideAt;
  plan.talkAt = 2.25f;
  plan.finishAt = 2.75f;
  plan.destroyAt = 5.25f;
  plan.particlesAt = 7.25f;
  Ref<Minigame_Numbers> self(this);
  plan.hide = [self] {
    engine::LogInfo("2 secs after run base deactivate");
    self->HideItemsAndPlaces(false);
  };
  plan.beforeFinish = [] { engine::LogInfo("0.75 secs after run destroy minigame gameobject"); };
  StartClosing(plan);
}

}  // namespace popride
