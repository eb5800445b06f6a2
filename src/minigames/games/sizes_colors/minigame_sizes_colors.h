// Sorting by size with authored items: boxes of three sizes land in a row, biggest left-most, all
// one colour; authored items of matching sizes, each in its own colour, come up at shuffled spots.
// Each item goes into the box of its size, and every success is praised from the good-job
// rotation. The popped balloons' content is not used.
#pragma once

#include <functional>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/mini_game_base.h"
#include "minigames/games/sizes/minigame_sizes.h"
#include "platform/core/sequence.h"

namespace popride {

class SizesColors_Drag : public ItemDrag {
 public:
  // Sinks into the box: drawn only outside the box's sprite mask from here on.
  void OnPlaceEnter() override;
};

// The sizes box, falling in (or popping up on airborne levels) and keeping its item until the
// closing; it praises a received item instead of naming a picture.
class SizesColors_Place : public SIzes_Place {
 public:
  void Init() override;
};

class Minigame_SizesColors : public MiniGameBase {
 public:
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

 protected:
  void Deactivate() override;

 private:
  engine::Task Run();
  engine::Task SpawnBoxes();
  engine::Task SpawnDrags();
};

}  // namespace popride
