// Dinosaur eggs back home: big nests drop from the sky one after another, spotted eggs grow in
// lined up under them (the egg under the middle nest a little higher than the others), and the
// child puts each egg into a nest, where it lands on one of the nest's spots chosen at random.
// A filled nest celebrates and praises. There is no introduction voice and no hint hand, and
// nothing here uses the popped balloons.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_egg.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/render_types.h"
#include "platform/core/sequence.h"

namespace popride {

class ItemDinoEgg : public ItemEgg {
 protected:
  const char* Kind() const override { return "dino egg"; }
};

class ItemDinoNest : public ItemPlace {
 public:
  // One spot of the nest where an egg can lie.
  class TakePointData {
   public:
    explicit TakePointData(engine::Ref<engine::Node> pointTrans)
        : _pointTrans(std::move(pointTrans)) {}
    // Taken for an egg; a spot is never taken twice.
    void Lock();
    bool IsLocked() const { return _isLocked; }
    engine::Vec3 Point() const;
    engine::Node* PointTrans() const { return _pointTrans.Get(); }

   private:
    engine::Ref<engine::Node> _pointTrans;
    bool _isLocked = false;
  };

  // The base Init; the spots are the direct children of the take point, in child order.
  void Init() override;
  // Drops from 15 units above pos (local) in 1 s and squashes as it lands.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;

  // Spots still free.
  const std::vector<TakePointData>& TakePoints() const { return _takePoints; }

 protected:
  // A free spot at random, locked and given up: its world position.
  engine::Vec3 TakePoint() const override;
  // The base take pulls the egg onto a free spot chosen at random; then it celebrates and
  // praises, and the nest stays.
  void FinishTake(ItemDrag* product) override;

 private:
  // Handing out a spot uses it up, also through the const TakePoint of the base.
  mutable std::vector<TakePointData> _takePoints;
};

class Minigame_DinoEggs : public MiniGameBase {
 public:
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // The two rows of eggs standing under the nests: the egg under the middle nest by x (the
  // upper middle of an even row) at the height of the highest, every other at the lowest.
  static void LineUpRows(std::vector<engine::Vec3>& positions);

 protected:
  void Deactivate() override;

 private:
  // The nests swap their authored spots at random and drop one per second; onComplete after
  // the last second.
  engine::Task SpawnNests(std::function<void()> onComplete);
  // One egg under each of the first nests, in shuffled order: the one under the middle nest
  // at the height of the highest authored egg, the others at the height of the lowest.
  void SpawnEggs();
  engine::Task GrowEggs(std::vector<engine::Vec3> positions);
};

}  // namespace popride
