/*
 * Keeps idle balloons sorted by family in vectors that belong to someone else. Take and
 * TakeAllowed remove a balloon from its vector, and Back hides it and files it again by its
 * current kind. TakeAllowed also consults the record of risen kinds, which the caller has to keep
 * up through NoteRisen and ForgetRisen.
 */
#include "balloons/balloon_pools.h"

#include <algorithm>

#include "balloons/item_balloon.h"
#include "balloons/world_weather.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace popride {

using SavedConent::BalloonType;

namespace {

int RandomIndex(int count) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetRandom().Range(0, count) : 0;
}

}  // namespace

// The vectors are held by reference, so they must outlive this object.
BalloonPools::BalloonPools(Pool& values, Pool& weathers, Pool& popFun, Pool& popSmile,
                           Pool& vehicleAction, Pool& secondary)
    : _values(values),
      _weathers(weathers),
      _popFun(popFun),
      _popSmile(popSmile),
      _vehicleAction(vehicleAction),
      _secondary(secondary),
      _pools{&values, &weathers, &popFun, &popSmile, &vehicleAction, &secondary} {}

size_t BalloonPools::Total() const {
  size_t n = 0;
  for (const Pool* p : _pools) n += p->size();
  return n;
}

void BalloonPools::Prepare(size_t total) {
  // Each pool gets room for the full total, because Back picks the pool by kind and one pool could
  // in principle receive them all.
  for (Pool* p : _pools) p->reserve(total);
  for (Pool* p : _pools)
    for (auto& b : *p)
      if (ItemBalloon* ib = b.Get()) ib->Hide();
}

BalloonPools::Pool* BalloonPools::PoolOf(BalloonType type) {
  switch (type) {
    case BalloonType::value:
      return &_values;
    case BalloonType::w_rain:
    case BalloonType::w_snow:
    case BalloonType::w_candy:
      return &_weathers;
    case BalloonType::w_rainbow:
    case BalloonType::p_gift:
    case BalloonType::p_anim:
    case BalloonType::p_star:
    case BalloonType::p_party:
    case BalloonType::p_music:
    // The sun and the moon come back like the other fun balloons: every ride may show them.
    case BalloonType::d_sun:
    case BalloonType::d_moon:
      return &_popFun;
    case BalloonType::p_smile:
      return &_popSmile;
    case BalloonType::v_boost:
    case BalloonType::v_flip:
    case BalloonType::v_dance:
      return &_vehicleAction;
    case BalloonType::secondary:
      return &_secondary;
    case BalloonType::none:
      return nullptr;
  }
  return nullptr;
}

// A balloon whose kind has no pool is still hidden, just not stored.
void BalloonPools::Back(ItemBalloon* b) {
  if (!b) return;
  b->Hide();
  if (Pool* pool = PoolOf(b->balloonType)) {
    // Never twice in a pool, whatever path returned it.
    for (auto& r : *pool)
      if (r.Get() == b) return;
    pool->push_back(b);
  }
}

ItemBalloon* BalloonPools::Take(Pool& pool, bool first) {
  // Dead references go first, so the size used for the draw counts live balloons and the chosen
  // one is not null.
  std::erase_if(pool, [](const engine::Ref<ItemBalloon>& r) { return !r; });
  if (pool.empty()) return nullptr;
  size_t i = first ? 0 : size_t(RandomIndex(int(pool.size())));
  ItemBalloon* b = pool[i].Get();
  // Erasing keeps the order of the rest and Back appends at the end, so repeated draws with
  // `first` cycle through the pool like a queue.
  pool.erase(pool.begin() + std::ptrdiff_t(i));
  return b;
}

ItemBalloon* BalloonPools::TakeAllowed(Pool& pool, const WorldWeatherRules& weather) {
  std::erase_if(pool, [](const engine::Ref<ItemBalloon>& r) { return !r; });
  // Kinds not seen yet in this ride go first, so a ride shows every kind early on; after that
  // the draw is even again.
  auto fresh = [this](BalloonType t) { return !(_risenKinds & KindBit(t)); };
  // The first pass counts the candidates, the second walks to the drawn one without building a
  // list. With five allowed and two of them unseen, k is 0 or 1.
  int allowed = 0, unseen = 0;
  for (auto& r : pool)
    if (weather.Allowed(r->balloonType)) {
      ++allowed;
      unseen += fresh(r->balloonType);
    }
  if (allowed == 0) return nullptr;
  const bool onlyUnseen = unseen > 0;
  int k = RandomIndex(onlyUnseen ? unseen : allowed);
  // The countdown comes last in the condition, so k drops only on matching balloons: k = 1 skips
  // the first match and takes the second.
  for (size_t i = 0; i < pool.size(); ++i)
    if (weather.Allowed(pool[i]->balloonType) && (!onlyUnseen || fresh(pool[i]->balloonType)) &&
        k-- == 0) {
      ItemBalloon* b = pool[i].Get();
      pool.erase(pool.begin() + std::ptrdiff_t(i));
      return b;
    }
  return nullptr;
}

}  // namespace popride
