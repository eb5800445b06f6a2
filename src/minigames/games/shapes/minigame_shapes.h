// Matching shapes: three shapes, chosen at random from the template's shape items, wait on
// screen; one basket at a time (a place showing a shape's outline) stands at a fixed spot. The
// matching shape sinks into the basket, the basket shows it and says its name, then hides; the
// next basket comes to the same spot 3.5 s after the shape was received. The popped content is
// not used: the shapes come from the template.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/sequence.h"

namespace engine {
class SpriteRenderer;
}
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemDragableShape : public ItemDrag {
 public:
  // Sinks into the basket: drawn only outside the basket's sprite mask from here on.
  void OnPlaceEnter() override;
};

class ItemShapePlace : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Ground: flies in from the right, drawn above everything, while its shadow grows on the spot.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Airborne levels: grows where it stands, without a shadow, and floats.
  void SpawnAir(engine::Vec3 pos, std::function<void()> onComplete);
  // Pulls the shape in; once it has landed the basket shows it, says its name and hides.
  void Take(ItemDrag* product) override;
  // The middle of the basket's drop area, not the ground under it.
  engine::Vec2 HelpPoint() const override;
  void RecieveShape();

  const std::string& IconNameSfx() const { return _iconNameSfx; }
  ItemDrag* ReceivedItem() const { return _itemDrag.Get(); }
  engine::SpriteRenderer* ReceivedShape() const { return _recievedShape.Get(); }
  engine::Node* Shadow() const { return _shadow.Get(); }

 protected:
  void OnDestroy() override;

 private:
  void SetRenderersRaised(bool raised);

  engine::Ref<engine::SpriteRenderer> _recievedShape;
  engine::Ref<engine::Node> _shadow;
  engine::Ref<WumoLibs::ItemParticleSystem> _onShapeRecievedParticles;
  std::vector<engine::Ref<engine::SpriteRenderer>> _renderers;
  std::string _iconNameSfx;
  engine::Ref<ItemDrag> _itemDrag;
  bool _raised = false;
};

class Minigame_Shapes : public MiniGameBase {
 public:
  // How many shapes one game plays.
  static constexpr int kShapesPerGame = 3;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  const std::vector<engine::Ref<ItemDrag>>& SpawningShapes() const { return _spawningShapes; }
  const std::vector<std::string>& SpawnedShapeTypes() const { return _spawnedShapeTypes; }
  const std::vector<engine::Ref<ItemPlace>>& SpawningBaskets() const { return _spawningBaskets; }
  ItemPlace* SpawnedBasket() const { return _spawnedBasket.Get(); }
  engine::Vec3 BasketPos() const { return _basketPos; }

 protected:
  void Deactivate() override;

 private:
  // The basket at the fixed spot: flying in on the ground, growing in place in the air.
  void SpawnBasket(ItemPlace* basket, std::function<void()> onComplete);
  engine::Task SpawnDragables(float delay);
  engine::Task NextBasket(engine::Ref<ItemPlace> done);

  std::vector<engine::Ref<ItemDrag>> _spawningShapes;
  std::vector<std::string> _spawnedShapeTypes;
  std::vector<engine::Ref<ItemPlace>> _spawningBaskets;
  engine::Ref<ItemPlace> _spawnedBasket;
  engine::Vec3 _basketPos;
};

}  // namespace popride
