// Putting eggs back: a row of bird nests grows in, speckled eggs grow in below them, each under a
// nest, and the child puts every egg into a nest. A filled nest celebrates and praises and keeps
// its egg on screen until the end. The template may hold more nests than eggs; the extra nests
// stay empty, and the game is won when every egg is home. Nothing here uses the popped balloons.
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

class ItemBirdEgg : public ItemEgg {
 protected:
  const char* Kind() const override { return "bird egg"; }
};

class ItemBirdNest : public ItemPlace {
 public:
  void Init() override;
  // Grows where it is authored (pos is not used): from nothing to its scale in 0.15 s.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;

 protected:
  // The base take pulls the egg in; then it celebrates and praises, and the nest stays with the
  // egg in it.
  void FinishTake(ItemDrag* product) override;
};

class Minigame_BirdEggs : public MiniGameBase {
 public:
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // On wide screens the row stands this far left of the free area's middle.
  static constexpr float kWideScreenShift = 0.7f;

 protected:
  void SetPosition(engine::Bounds bounds) override;
  void Deactivate() override;
  // The hand goes from an egg still waiting (never from one already home) to the first empty
  // nest; the base pairing by identifier would pick the first egg of the list even once it is
  // in a nest, since every egg fits every nest here.
  void RunHelper() override;

 private:
  // Nests grow one by one, 0.25 s apart; onComplete 1 s after the last.
  engine::Task SpawnNests(std::function<void()> onComplete);
  // Lines the eggs up under the nests, one egg under each of the first nests, in shuffled order.
  void SpawnEggs();
  // The eggs grow 0.2 s apart at those spots; then the hint hand and the introduction.
  engine::Task GrowEggs(std::vector<engine::Vec3> positions);
};

}  // namespace popride
