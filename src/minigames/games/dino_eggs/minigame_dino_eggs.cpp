/*
 * Drops the nests one after another onto shuffled spots, then grows the eggs in, lined up with the
 * nests' columns. Activate chains the two halves: SpawnNests calls SpawnEggs when it is through,
 * because the eggs take their x from where the nests ended up. A nest hands out its egg spots at
 * random and uses each one up, and it reports an egg through CallBack before the celebration
 * starts.
 */
#include "minigames/games/dino_eggs/minigame_dino_eggs.h"

#include <algorithm>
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

ENGINE_REGISTER_COMPONENT(popride::Minigame_DinoEggs);
ENGINE_REGISTER_COMPONENT(popride::ItemDinoEgg);
ENGINE_REGISTER_COMPONENT(popride::ItemDinoNest);

// --- ItemDinoNest --------------------------------------------------------------------------------

void ItemDinoNest::TakePointData::Lock() {
  // A second lock is only logged. ItemDinoNest::TakePoint removes a spot right after locking it,
  // so it never locks the same one twice.
  if (_isLocked) engine::LogError("Idk why but TakePoint is already Locked");
  _isLocked = true;
}

Vec3 ItemDinoNest::TakePointData::Point() const {
  return _pointTrans ? _pointTrans->Position() : Vec3{};
}

void ItemDinoNest::Init() {
  ItemPlace::Init();
  // Emptied first, so another Init refills the spots instead of doubling them.
  _takePoints.clear();
  if (_takePointTrans)
    for (auto& child : _takePointTrans->Children())
      _takePoints.emplace_back(Ref<engine::Node>(child.get()));
  if (_takePoints.empty())
    engine::LogError("dino nest '" + node()->Name() + "' has no spots for an egg");
}

// Each call uses up a spot, although the method is const: call it once per egg, not to peek.
Vec3 ItemDinoNest::TakePoint() const {
  if (_takePoints.empty()) {
    // No spot left (or none authored, logged at Init): the egg still goes in, at the take point.
    return ItemPlace::TakePoint();
  }
  // Draws an index instead of a spot, since the erase below needs the position in the list. With
  // three spots and a pick of 1, the former spots 0 and 2 remain. The point is copied out before
  // its spot is erased.
  std::vector<int> indices(_takePoints.size());
  for (size_t k = 0; k < indices.size(); ++k) indices[k] = int(k);
  const size_t pick = size_t(Utils::GetRandomElement(indices));
  _takePoints[pick].Lock();
  const Vec3 point = _takePoints[pick].Point();
  _takePoints.erase(_takePoints.begin() + long(pick));
  return point;
}

void ItemDinoNest::Spawn(Vec3 pos, std::function<void()> onComplete) {
  // Falls 15 units without a shadow; a nest of height 1 then squashes to 0.87 before the spawn
  // counts as finished.
  DropIn(pos, 15, true, nullptr, 0, [this, onComplete] {
    Squash(node()->LocalScale().y * 0.87f, [this, onComplete] { FinishSpawn(onComplete); });
  });
}

void ItemDinoNest::FinishTake(ItemDrag* product) {
  if (_takeParticles) _takeParticles->Play();
  // From here on the egg moves and hides with its nest.
  product->node()->SetParent(node(), true);
  CallBack.Invoke("", this);

  // A tween sequence, not one of the nest's: the particles must come back even if the game
  // hides the nest meanwhile.
  Ref<ItemParticleSystem> particles(_takeParticles);
  auto& s = CelebrateTake([] { MiniGameBase::PlayGoodJob(); }, 1.0f);
  ReattachParticlesLater(s, particles, Ref<engine::Node>(node()));
}

// --- Minigame_DinoEggs ---------------------------------------------------------------------------

void Minigame_DinoEggs::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  // A shortage is logged but does not stop the game; SpawnEggs handles the extra eggs.
  if (_places.size() < _dragables.size())
    engine::LogError("dinoeggs: " + std::to_string(_dragables.size()) + " eggs but only " +
                     std::to_string(_places.size()) + " nests");
  // Accepted eggs only score.
  for (auto& p : _places)
    if (p) p->CallBack.Add([](const std::string&, ItemPlace*) {});
}

void Minigame_DinoEggs::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  // This game has no hint: whatever an earlier game left as the hand's callback goes.
  ChildHelper::CallBackHelpNeeded() = nullptr;
  Ref<Minigame_DinoEggs> self(this);
  auto eggsNext = [self] {
    if (self) self->SpawnEggs();
  };
  if (auto* e = engine::Engine::Current())
    e->Sequences().StartSequence(this, SpawnNests(std::move(eggsNext)));
}

engine::Task Minigame_DinoEggs::SpawnNests(std::function<void()> onComplete) {
  // A copy, so changes to _places during the waits cannot disturb the loop.
  const std::vector<Ref<ItemPlace>> nests = _places;
  std::vector<Vec3> positions;
  for (auto& n : nests) positions.push_back(n ? n->node()->LocalPosition() : Vec3{});
  Utils::Shuffle(positions);
  for (size_t i = 0; i < nests.size(); ++i) {
    if (!nests[i]) continue;
    nests[i]->Spawn(positions[i], nullptr);
    // Also waits after the last nest, so with three nests the eggs start 3 s after the first drop.
    co_await engine::Wait(1.0f);
  }
  if (onComplete) onComplete();
}

void Minigame_DinoEggs::SpawnEggs() {
  std::vector<ItemDrag*> eggs;
  for (auto& d : _dragables)
    if (d) eggs.push_back(d.Get());
  const size_t k = eggs.size();

  std::vector<Vec3> p;
  for (size_t i = 0; i < k; ++i) {
    // Keeps the egg's own height and takes only the column from the nest. The nests have moved to
    // their shuffled spots by now, so this must not run earlier.
    Vec3 q = eggs[i]->node()->Position();
    // An egg without a nest of its own keeps its authored x (Init has logged the shortage).
    if (i < _places.size() && _places[i]) q.x = _places[i]->node()->Position().x;
    q.z = 0;
    p.push_back(q);
  }
  // Separates each egg from the column of the nest with its index.
  Utils::Shuffle(p);
  LineUpRows(p);
  if (auto* e = engine::Engine::Current()) e->Sequences().StartSequence(this, GrowEggs(p));
}

// Puts the middle column on the highest y and the others on the lowest. Points at x -4, 0 and 4
// with y -3, -2 and -3 give a middle of 0, which gets -2 while the others get -3. An even count
// takes the right one of the two middle columns. The exact comparison works because xMid is copied
// from the same values.
void Minigame_DinoEggs::LineUpRows(std::vector<Vec3>& p) {
  if (p.empty()) return;
  float yLow = p[0].y, yHigh = p[0].y;
  std::vector<float> xs;
  for (const Vec3& q : p) {
    yLow = std::min(yLow, q.y);
    yHigh = std::max(yHigh, q.y);
    xs.push_back(q.x);
  }
  std::sort(xs.begin(), xs.end());
  const float xMid = xs[xs.size() / 2];
  for (Vec3& q : p) q.y = q.x == xMid ? yHigh : yLow;
}

// The positions are taken by value, because the caller's list is gone while this still waits
// between eggs.
engine::Task Minigame_DinoEggs::GrowEggs(std::vector<Vec3> positions) {
  size_t k = 0;
  const std::vector<Ref<ItemDrag>> eggs = _dragables;
  for (auto& egg : eggs) {
    // k advances only for eggs that exist, matching SpawnEggs, which made positions for those
    // alone.
    if (!egg || k >= positions.size()) continue;
    egg->node()->SetPosition(positions[k++]);
    egg->Spawn();
    co_await engine::Wait(0.2f);
  }
}

void Minigame_DinoEggs::Deactivate() {
  ClosingPlan plan;
  // The game is destroyed at the moment it finishes; the hide and celebration times keep the
  // plan's defaults.
  plan.destroyAt = plan.finishAt;
  plan.particlesAt = 5.75f;
  StartClosing(plan);
}

}  // namespace popride
