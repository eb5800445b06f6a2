// Sorting by size: boxes of different sizes land in a row, biggest left-most, all one colour;
// balloons of matching sizes, each with a picture just popped, come up at shuffled spots. Each
// balloon goes into the box of its size, which then says the picture's name.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/render_types.h"
#include "platform/core/sequence.h"

namespace popride {

class Sizes_Dragable : public ItemDrag {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // The picture of the balloon: the first renderer of _renderers shows it, scaled so it fits a
  // square of _iconFit units (pictures come in many pixel sizes).
  void SetBlnIcon(std::shared_ptr<engine::Sprite> sprite);
  // Sinks into the box: drawn only outside the box's sprite mask from here on.
  void OnPlaceEnter() override;

  const std::shared_ptr<engine::Sprite>& Icon() const { return _icon; }

 private:
  float _iconFit = 1.1f;
  std::shared_ptr<engine::Sprite> _icon;
};

class SIzes_Place : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Ground: drops from 15 units above while its shadow grows on the ground.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Airborne levels: pops up where it stands and floats.
  void SpawnAir(engine::Vec3 pos, std::function<void()> onComplete);
  // Takes the balloon and keeps it until the closing; says the picture's name 0.5 s after landing.
  void Take(ItemDrag* product) override;
  // The middle of the box's drop area: the box stands on its base, and the hand should point
  // into the box, not at the ground under it.
  engine::Vec2 HelpPoint() const override;

  void SetIconNameSfx(std::string nameSfx) { _iconNameSfx = std::move(nameSfx); }
  const std::string& IconNameSfx() const { return _iconNameSfx; }
  void SetRendererColors(engine::Color color);

  std::function<void()> onTakeSfxPlay;

 protected:
  void OnDestroy() override;

 private:
  engine::Ref<engine::Node> _shadow;
  std::vector<engine::Ref<engine::SpriteRenderer>> _renderers;
  std::string _iconNameSfx;
};

class Minigame_Sizes : public MiniGameBase {
 public:
  // The colour of every box.
  static constexpr engine::Color kBoxColor{250.f / 255.f, 70.f / 255.f, 70.f / 255.f, 1};

  using MiniGameBase::SetData;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;
  // Gives each balloon a picture of the popped elements and its box that picture's voice.
  void SetData();

 protected:
  void Deactivate() override;

 private:
  engine::Task SpawnBoxes();
  engine::Task SpawnDrags();
  engine::Task Run();
};

// Shared by the sizes games. The boxes are dealt to the authored spots biggest first (places is
// sorted so), the biggest on the left-most spot; one a second, or 0.3 s apart when airborne.
engine::Task SpawnSizesBoxes(std::vector<engine::Ref<ItemPlace>>& places, bool airborne);
// The items come up on their authored spots, shuffled, one every 0.3 s.
engine::Task SpawnSizesDrags(const std::vector<engine::Ref<ItemDrag>>& items);

}  // namespace popride
