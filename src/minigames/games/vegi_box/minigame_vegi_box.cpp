#include "minigames/games/vegi_box/minigame_vegi_box.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <string>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_VegiBox);
ENGINE_REGISTER_COMPONENT(popride::ItemVegiBox);
ENGINE_REGISTER_COMPONENT(popride::ItemVegtable);

namespace {

// What a filled crate answers to: no item carries it, so it matches nothing any more.
constexpr const char* kFilledPlaceID = "N/A";
// How small the ground shadow starts while its crate is still high in the sky.
constexpr float kShadowStartScale = 0.3f;

}  // namespace

// --- ItemVegiBox
// -----------------------------------------------------------------------------------

void ItemVegiBox::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_shadow", _shadow);
}

void ItemVegiBox::Spawn(Vec3 pos, std::function<void()> onComplete) {
  node()->SetLocalPosition({pos.x, pos.y + kDropHeight, pos.z});
  node()->SetActive(true);
  const std::string endSfx = Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::MoveLocal(node(), pos, kDropTime).SetEase(engine::Ease::InQuint));
  if (engine::Node* shadow = _shadow.Get()) {
    // The shadow is the crate's child: it moves down by what the crate is still up, in the
    // crate's own units, with the same ease, so it stands still on the ground.
    const Vec3 rest = shadow->LocalPosition();
    const Vec3 restScale = shadow->LocalScale();
    const float sy = node()->LocalScale().y;
    const float up = sy != 0 ? kDropHeight / sy : 0;
    shadow->SetLocalPosition({rest.x, rest.y - up, rest.z});
    shadow->SetLocalScale(restScale * kShadowStartScale);
    s.Insert(0, engine::tw::MoveLocalY(shadow, rest.y, kDropTime).SetEase(engine::Ease::InQuint));
    s.Insert(0, engine::tw::Scale(shadow, restScale, kDropTime).SetEase(engine::Ease::InQuint));
  }
  s.InsertCallback(0.85f, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  // The landing wobble goes on the picture, not on the node: the shadow, still far below the
  // crate at that moment, must not wobble with it.
  engine::Node* body = _visualBody ? _visualBody.Get() : node();
  s.Insert(0.9f, engine::tw::Manager().ShakeScale(body, 0.2f, 0.3f, 3, 35, true));
  s.SetTarget(node()).OnComplete(this, [this, onComplete] { FinishSpawn(onComplete); });
}

void ItemVegiBox::Take(ItemDrag* product) {
  if (!product) return;
  product->SetState(ItemDrag::Idle);
  // The collider stays on: the other vegetable dropped here is a wrong drop, not a miss.
  placeID = kFilledPlaceID;
  if (product->Collider()) product->Collider()->SetEnabled(false);
  product->node()->SetParent(node(), true);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));

  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (!item) return;
    if (_takeParticles) _takeParticles->Play();
    item->node()->SetParent(node(), true);
    CallBack.Invoke("", this);

    // Not a timed sequence of the crate: the particles must come back even if it has gone.
    Ref<WumoLibs::ItemParticleSystem> particles(_takeParticles);
    auto& c = CelebrateTake([] { MiniGameBase::PlayGoodJob(); }, 1.0f);
    ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
  });
}

// --- Minigame_VegiBox
// ------------------------------------------------------------------------------

void Minigame_VegiBox::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  _spawningBoxes.clear();
  _spawningVeggies.clear();
  try {
    _spawningBoxes = Utils::GetElementsDistinctRandomly(_places, 2);
  } catch (const std::exception& e) {
    engine::LogError("VegiBox '" + node()->Name() + "': " + e.what());
  }
  for (auto& d : _dragables) {
    if (!d) continue;
    const bool belongs =
        std::any_of(_spawningBoxes.begin(), _spawningBoxes.end(),
                    [&](const Ref<ItemPlace>& b) { return b && b->placeID == d->objectID; });
    if (belongs) _spawningVeggies.push_back(d);
  }
  for (auto& b : _spawningBoxes) {
    if (!b) continue;
    const auto n = std::count_if(_dragables.begin(), _dragables.end(), [&](const Ref<ItemDrag>& d) {
      return d && d->objectID == b->placeID;
    });
    if (n != 1)
      engine::LogError("VegiBox: crate '" + b->placeID + "' has " + std::to_string(n) +
                       " vegetables; it needs exactly one");
  }
}

void Minigame_VegiBox::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  // This game shows no hint, whatever callback an earlier game left behind.
  ChildHelper::CallBackHelpNeeded() = nullptr;
  if (_spawningBoxes.size() < 2) {
    // Nothing to play (the error is logged): close at once so the ride goes on.
    _closing = true;
    Deactivate();
    return;
  }
  Ref<Minigame_VegiBox> self(this);
  engine::StartSequence(this, SpawnBoxes([self] {
                          if (self) engine::StartSequence(self.Get(), self->SpawnVeggies());
                        }));
}

engine::Task Minigame_VegiBox::SpawnBoxes(std::function<void()> onComplete) {
  std::vector<Vec3> slots;
  for (auto& p : _places) {
    if (!p) continue;
    const Vec3 l = p->node()->LocalPosition();
    if (std::find(slots.begin(), slots.end(), l) == slots.end()) slots.push_back(l);
  }
  if (slots.size() < _spawningBoxes.size())
    engine::LogError("VegiBox: the crates stand on " + std::to_string(slots.size()) +
                     " spots; two are needed");
  const std::vector<Ref<ItemPlace>> boxes = _spawningBoxes;
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (boxes[i] && !slots.empty()) boxes[i]->Spawn(slots[std::min(i, slots.size() - 1)], nullptr);
    co_await engine::Wait(1.0f);
  }
  co_await engine::Wait(1.0f);
  if (onComplete) onComplete();
}

engine::Task Minigame_VegiBox::SpawnVeggies() {
  // Spot i: under crate i, at the authored height of vegetable i.
  std::vector<Vec3> points;
  for (size_t i = 0; i < _spawningBoxes.size() && i < _spawningVeggies.size(); ++i) {
    const ItemPlace* box = _spawningBoxes[i].Get();
    const ItemDrag* veggie = _spawningVeggies[i].Get();
    if (box && veggie)
      points.push_back({box->node()->Position().x, veggie->node()->Position().y, 0});
  }
  Utils::Shuffle(_spawningVeggies);
  // A crate with more than one vegetable (logged at Init) leaves the extra ones unspawned.
  const std::vector<Ref<ItemDrag>> veggies = _spawningVeggies;
  for (size_t i = 0; i < veggies.size() && i < points.size(); ++i) {
    if (!veggies[i]) continue;
    veggies[i]->node()->SetPosition(points[i]);
    veggies[i]->Spawn();
    co_await engine::Wait(0.2f);
  }
}

void Minigame_VegiBox::Deactivate() {
  ClosingPlan plan;
  plan.destroyAt = plan.finishAt;
  plan.particlesAt = 5.75f;
  Ref<Minigame_VegiBox> self(this);
  plan.hide = [self] {
    // Only the two crates of this game are out; the others stay quiet.
    for (auto& p : self->_places)
      if (p && p->node()->ActiveSelf()) p->Hide();
    for (auto& d : self->_dragables)
      if (d) d->Hide();
  };
  StartClosing(plan);
}

}  // namespace popride
