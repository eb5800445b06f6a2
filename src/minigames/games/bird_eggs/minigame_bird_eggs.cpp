/*
 * Runs the egg game as a chain of timed steps. Activate starts SpawnNests, whose end calls
 * SpawnEggs, which works out the eggs' spots and hands them to GrowEggs; that one ends with the
 * hint callback and the introduction. A filled nest goes through FinishTake, which reports to the
 * handlers on CallBack and then celebrates. Layout pairs eggs and nests by list index, the hint by
 * identifier.
 */
#include "minigames/games/bird_eggs/minigame_bird_eggs.h"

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
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_BirdEggs);
ENGINE_REGISTER_COMPONENT(popride::ItemBirdEgg);
ENGINE_REGISTER_COMPONENT(popride::ItemBirdNest);

// --- ItemBirdNest --------------------------------------------------------------------------------

void ItemBirdNest::Init() { ItemPlace::Init(); }

void ItemBirdNest::Spawn(Vec3, std::function<void()> onComplete) {
  GrowIn(node()->LocalScale(), false, std::move(onComplete));
}

void ItemBirdNest::FinishTake(ItemDrag*) {
  if (_takeParticles) _takeParticles->Play();
  CallBack.Invoke("", this);

  // A tween sequence, not one of the nest's: the particles must come back even if the game
  // hides the nest meanwhile.
  Ref<ItemParticleSystem> particles(_takeParticles);
  auto& s = CelebrateTake([] { MiniGameBase::PlayGoodJob(); }, 1.0f);
  ReattachParticlesLater(s, particles, Ref<engine::Node>(node()));
}

// --- Minigame_BirdEggs ---------------------------------------------------------------------------

void Minigame_BirdEggs::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  // Spare nests are fine; a shortage is logged and the game still runs.
  if (_places.size() < _dragables.size())
    engine::LogError("BirdEggs: " + std::to_string(_dragables.size()) + " eggs but only " +
                     std::to_string(_places.size()) + " nests");
  for (auto& p : _places)
    if (p) p->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
}

void Minigame_BirdEggs::SetPosition(engine::Bounds bounds) {
  // The base must run first, because the shift is taken from the position it sets. 4:3 screens
  // keep that position.
  MiniGameBase::SetPosition(bounds);
  if (_aspectRatio.ratio() == AspectRatio::Ratio::_16x9) {
    const Vec3 p = node()->Position();
    node()->SetPosition({p.x - kWideScreenShift, p.y, p.z});
  }
}

void Minigame_BirdEggs::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  // The Ref lets the delayed step do nothing if the minigame is gone by then.
  Ref<Minigame_BirdEggs> self(this);
  auto eggsNext = [self] {
    if (self) self->SpawnEggs();
  };
  if (auto* e = engine::Engine::Current())
    e->Sequences().StartSequence(this, SpawnNests(std::move(eggsNext)));
}

engine::Task Minigame_BirdEggs::SpawnNests(std::function<void()> onComplete) {
  // Loops over a copy, since _places could change while the coroutine is suspended.
  const std::vector<Ref<ItemPlace>> nests = _places;
  for (auto& n : nests) {
    if (!n) continue;
    n->Spawn(n->node()->LocalPosition(), nullptr);
    co_await engine::Wait(0.25f);
  }
  // The last nest has its 0.25 s wait too: three nests start at 0, 0.25 and 0.5 s, and the eggs
  // follow at 1.75 s.
  co_await engine::Wait(1.0f);
  if (onComplete) onComplete();
}

void Minigame_BirdEggs::SpawnEggs() {
  std::vector<Vec3> positions;
  for (size_t i = 0; i < _dragables.size(); ++i) {
    ItemDrag* egg = _dragables[i].Get();
    if (!egg) continue;
    const Vec3 own = egg->node()->Position();
    // An egg without a nest of its own keeps its authored spot (Init has logged the shortage).
    const ItemPlace* nest = i < _places.size() ? _places[i].Get() : nullptr;
    // Only x comes from the nest; the egg keeps its own height.
    const float x = nest ? nest->node()->Position().x : own.x;
    egg->node()->SetPosition({x, own.y, 0});
    positions.push_back(egg->node()->Position());
  }
  // Shuffles the spots, not the eggs, so _dragables keeps its order.
  Utils::Shuffle(positions);
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, GrowEggs(positions));
}

engine::Task Minigame_BirdEggs::GrowEggs(std::vector<Vec3> positions) {
  size_t k = 0;
  const std::vector<Ref<ItemDrag>> eggs = _dragables;
  for (auto& egg : eggs) {
    // Empty entries added no spot in SpawnEggs, so k advances only for eggs that exist.
    if (!egg || k >= positions.size()) continue;
    egg->node()->SetPosition(positions[k++]);
    egg->Spawn();
    co_await engine::Wait(0.2f);
  }
  AddCallbackToHelper();
  PlayIntroduction();
}

// Takes the first active nest with an enabled collider and state 1, then the first Ready egg whose
// objectID equals its placeID. If either is lacking, no event is sent and no hand appears.
void Minigame_BirdEggs::RunHelper() {
  ItemPlace* nest = nullptr;
  for (auto& p : _places)
    if (p && p->node()->ActiveInHierarchy() && p->Collider() && p->Collider()->Enabled() &&
        p->state == 1) {
      nest = p.Get();
      break;
    }
  if (!nest) return;
  ItemDrag* egg = nullptr;
  for (auto& d : _dragables)
    if (d && d->state == ItemDrag::Ready && d->objectID == nest->placeID) {
      egg = d.Get();
      break;
    }
  if (!egg) return;
  engine::EmitEvent("minigame_hint",
                    {{"minigame", minigameID}, {"item", egg->objectID}, {"place", nest->placeID}});
  ChildHelper::Activate(egg->HelpPoint(), nest->HelpPoint());
}

void Minigame_BirdEggs::Deactivate() {
  ClosingPlan plan;
  // The node goes right after the finish at 3.75 s instead of a second later. The particles' end
  // moves up by the same second, from 6.75 to 5.75 s, so they still outlast the node by 2 s.
  plan.destroyAt = plan.finishAt;
  plan.particlesAt = 5.75f;
  StartClosing(plan);
}

}  // namespace popride
