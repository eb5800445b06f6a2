// Vegetables into crates, on the farm: two crates, drawn at random among the authored ones, drop
// from the sky one after the other onto the first two authored spots; then the two vegetables
// that belong in them grow in, each under one of the crates at random. The child puts each
// vegetable into its crate. The content does not come from the popped balloons, and the game has
// neither an introduction voice nor the hint hand.
#pragma once

#include <functional>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/sequence.h"

namespace popride {

// A vegetable: a plain draggable item; its objectID names the crate it belongs in.
class ItemVegtable : public ItemDrag {};

// A crate. It drops from 15 units above its spot and keeps what it takes until the game ends; a
// filled crate matches nothing any more but still counts as a wrong place for the other item.
class ItemVegiBox : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // pos: the spot in the crate's parent. onComplete (may be empty) once it has landed.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  void Take(ItemDrag* product) override;

  // The crate's height above its spot while it falls, and how long the fall takes.
  static constexpr float kDropHeight = 15;
  static constexpr float kDropTime = 1;

 private:
  // Authored: the ground shadow, a child of the crate. It stays on the ground while the crate
  // falls towards it, and grows as the crate comes near.
  engine::Ref<engine::Node> _shadow;
};

class Minigame_VegiBox : public MiniGameBase {
 public:
  using MiniGameBase::SetData;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // The two crates of this game, and the vegetables that belong in them (in spawn order once
  // they have grown in).
  const std::vector<engine::Ref<ItemPlace>>& SpawningBoxes() const { return _spawningBoxes; }
  const std::vector<engine::Ref<ItemDrag>>& SpawningVeggies() const { return _spawningVeggies; }

 protected:
  void Deactivate() override;

 private:
  engine::Task SpawnBoxes(std::function<void()> onComplete = nullptr);
  engine::Task SpawnVeggies();

  std::vector<engine::Ref<ItemPlace>> _spawningBoxes;
  std::vector<engine::Ref<ItemDrag>> _spawningVeggies;
};

}  // namespace popride
