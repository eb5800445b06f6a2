// The six authored pools of a balloon system, one per family. A balloon is taken from its pool
// to rise and goes back when it has burst or escaped; nothing is created during a ride.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "content/content_types.h"
#include "platform/core/object.h"

namespace popride {

class ItemBalloon;
class WorldWeatherRules;

class BalloonPools {
 public:
  using Pool = std::vector<engine::Ref<ItemBalloon>>;

  BalloonPools(Pool& values, Pool& weathers, Pool& popFun, Pool& popSmile, Pool& vehicleAction,
               Pool& secondary);

  // The balloons in all pools.
  size_t Total() const;
  // Room for `total` balloons in every pool, so a ride never grows them; every pooled balloon
  // waits hidden.
  void Prepare(size_t total);
  const std::array<Pool*, 6>& All() const { return _pools; }

  // The pool a balloon of that kind goes back to; nullptr for kinds without one.
  Pool* PoolOf(SavedConent::BalloonType type);
  // Hides the balloon and returns it to its pool (never twice).
  void Back(ItemBalloon* b);
  // The first balloon of the pool, or one at random; none when it is empty. Instances destroyed
  // from outside are dropped rather than handed out.
  ItemBalloon* Take(Pool& pool, bool first);
  // A random balloon of the pool whose kind the world allows, kinds not risen yet in this ride
  // first; none when there is no such one.
  ItemBalloon* TakeAllowed(Pool& pool, const WorldWeatherRules& weather);

  // The kinds that rose in this ride.
  void NoteRisen(SavedConent::BalloonType t) { _risenKinds |= KindBit(t); }
  void ForgetRisen() { _risenKinds = 0; }

 private:
  static uint32_t KindBit(SavedConent::BalloonType t) { return 1u << (unsigned(t) & 31u); }

  Pool& _values;
  Pool& _weathers;
  Pool& _popFun;
  Pool& _popSmile;
  Pool& _vehicleAction;
  Pool& _secondary;
  std::array<Pool*, 6> _pools;
  uint32_t _risenKinds = 0;  // one bit per BalloonType
};

}  // namespace popride
