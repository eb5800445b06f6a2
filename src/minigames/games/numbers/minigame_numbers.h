// Matching the pictures just popped (numbers, letters or any pictures): every item waits on
// screen, each showing one popped element; one box at a time stands in the middle showing one
// of them. The child drops the item with the same picture into the box, the item says its
// name, the box goes, and 2.5 s after each acceptance the next box comes to the same spot.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/games/boxes/minigame_boxes.h"

namespace popride {

class ItemNumber : public ItemDrag {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void SetIconNameSfx(std::string sfxName) { _iconNameSfx = std::move(sfxName); }
  // The first renderer of _renderers shows the picture, scaled so its longest side is _iconFit
  // units (pictures come in many sizes).
  void SetNumberSprite(std::shared_ptr<engine::Sprite> sprite);
  // Stops floating, drops behind the box's front and says its name 0.5 s later.
  void OnPlaceEnter() override;

  const std::string& IconNameSfx() const { return _iconNameSfx; }
  const std::shared_ptr<engine::Sprite>& NumberSprite() const { return _sprite; }

 private:
  std::string _iconNameSfx;
  float _iconFit = 1.0f;
  std::shared_ptr<engine::Sprite> _sprite;
};

class ItemNumberBox : public ItemBox {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // _boxNumber shows the picture, fitted like the items' pictures.
  void SetNumberSprite(std::shared_ptr<engine::Sprite> sprite);
  // Takes the item, celebrates and hides with it 1.5 s after the acceptance.
  void Take(ItemDrag* product) override;

  const std::shared_ptr<engine::Sprite>& NumberSprite() const { return _sprite; }

 private:
  engine::Ref<engine::SpriteRenderer> _boxNumber;
  float _iconFit = 1.0f;
  std::shared_ptr<engine::Sprite> _sprite;
};

class Minigame_Numbers : public MiniGameBase {
 public:
  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  ItemPlace* MiddleBox() const { return _middleBox.Get(); }
  engine::Vec3 BoxPos() const { return _boxPos; }

 protected:
  void Deactivate() override;

 private:
  // The popped elements that can be shown, each once, in pop order.
  std::vector<const SavedConent::DataElement*> DistinctElements() const;
  // Fewer distinct elements than boxes: only that many boxes and their items take part.
  void KeepPlayablePairs(size_t count);
  void SetDataToItems();
  engine::Task SpawnDragables();
  engine::Task SpawnDragablesAfter(float seconds);
  engine::Task NextBox(engine::Ref<ItemPlace> filled);
  void SpawnBox(ItemPlace* box, std::function<void()> onComplete);

  engine::Ref<ItemPlace> _middleBox;
  engine::Vec3 _boxPos;
};

}  // namespace popride
