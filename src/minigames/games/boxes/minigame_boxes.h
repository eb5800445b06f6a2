// One box at a time: a box arrives in the middle of the scene, a row of picture balloons grows
// in, and the child drops the balloon that belongs in the box. The balloon names its picture as
// it sinks in, the box celebrates and goes, and 2.5 s after each accepted balloon the next box,
// chosen at random among those left, arrives at the same spot. Everything is authored in the
// template: the pictures, their names and which balloon belongs to which box.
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

namespace engine {
class SpriteRenderer;
}

namespace popride {

// A balloon with a picture on a white disc.
class ItemDragableBalloon : public ItemDrag {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Sinks into the box: drawn only outside the box's sprite mask from here on.
  void OnPlaceEnter() override;
  // Names the picture.
  void PlaySound() override;
  void SetIcon(std::shared_ptr<engine::Sprite> sprite);

  const std::string& IconNameSfx() const { return _iconNameSfx; }
  engine::SpriteRenderer* IconRenderer() const { return _iconRenderer.Get(); }

 private:
  engine::Ref<engine::Node> _icon;
  std::string _iconNameSfx;
  engine::Ref<engine::SpriteRenderer> _iconRenderer;
};

// A box that takes one balloon, celebrates and goes. On the ground it flies in from the right
// (the base spawn); on airborne levels it grows where it stands and floats.
class ItemBox : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // The base fly-in; the ground shadow shows once the box has landed.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  void SpawnAir(engine::Vec3 pos, std::function<void()> onComplete);
  // Brings a box on stage at pos: grown in place on airborne levels (boxes and number boxes),
  // else the place's own Spawn.
  static void SpawnOnStage(ItemPlace* box, engine::Vec3 pos, bool airborne,
                           std::function<void()> onComplete);
  void Take(ItemDrag* product) override;
  // The middle of the drop area: the box stands on its base, and the hand should point into the
  // box, not at the ground under it.
  engine::Vec2 HelpPoint() const override;

 protected:
  // The airborne grow-in shared with the number boxes.
  void GrowInPlace(engine::Vec3 pos, std::function<void()> onComplete);
  // The take's first steps: floating stopped, hint restarted, item idle, both colliders off,
  // item under the box, a take sound.
  void StartTake(ItemDrag* product);
  // The take's end once the item is in: particles, acceptance, a celebration sound, and the box
  // hides showFor seconds later; its particles come back a second after that.
  void FinishBoxTake(ItemDrag* item, float showFor);

  // Optional ground shadow under the box; hidden on airborne levels.
  engine::Ref<engine::Node> _shadow;
};

class Minigame_Boxes : public MiniGameBase {
 public:
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // Of three places the one between the other two; of two the left one (the second on equal x);
  // of one that one. Any other count is an authoring error: logged, and nullptr.
  static ItemPlace* GetMiddlePlace(const std::vector<engine::Ref<ItemPlace>>& places);
  // Gives balloon i the picture of element i (for callers that bring their own pictures).
  void SetBalloonIcons(const Elements& elements);

  ItemPlace* MiddleBox() const { return _middleBox.Get(); }
  engine::Vec3 BoxPos() const { return _boxPos; }

 protected:
  void Deactivate() override;

 private:
  engine::Task SpawnDragables();
  engine::Task SpawnDragablesAfter(float seconds);
  engine::Task NextBox(engine::Ref<ItemPlace> filled);
  void SpawnBox(ItemPlace* box, std::function<void()> onComplete);

  engine::Ref<ItemPlace> _middleBox;
  engine::Vec3 _boxPos;
};

}  // namespace popride
