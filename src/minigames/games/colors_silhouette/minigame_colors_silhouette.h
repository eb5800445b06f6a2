// Matching coloured shapes to their silhouettes: a row of dark silhouettes with coloured rims
// shows up, then as many coloured shapes grow in below at shuffled spots. A shape dropped on its
// silhouette fills it: the silhouette becomes the finished coloured shape, sparkles and says the
// colour. Pair i of the popped elements colours shape i and silhouette i.
#pragma once

#include <functional>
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
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ColorsSilhouette_Drag : public ItemDrag {
 public:
  // Tints the shape's body (the first renderer); a wrong-drop tint returns to this colour.
  void SetColor(engine::Color color);
  engine::Color GetColor() const;
};

class ColorsSilhouette_Place : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Grows in where it stands (pos is not used).
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Pulls the shape in, fills the silhouette with it and says the colour; no praise, no hide:
  // the finished shape stays until the closing.
  void Take(ItemDrag* product) override;

  void SetAutlineColorAndSoundName(engine::Color color, std::string soundName);
  // The silhouette turns into the finished coloured shape.
  void RecieveDrag(ItemDrag* product);

  const std::string& ColorName() const { return _recievingBalloonColorName; }
  engine::SpriteRenderer* Outline() const { return _outline.Get(); }
  engine::SpriteRenderer* BodyRenderer() const { return _bodyRenderer.Get(); }
  engine::SpriteRenderer* FinalShape() const { return _finalShape.Get(); }

 private:
  engine::Ref<engine::SpriteRenderer> _outline;
  engine::Ref<engine::SpriteRenderer> _bodyRenderer;
  engine::Ref<engine::SpriteRenderer> _finalShape;
  engine::Ref<WumoLibs::ItemParticleSystem> _onDragRecievedParticles;
  std::string _recievingBalloonColorName;
};

class Minigame_ColorsSilhouette : public MiniGameBase {
 public:
  // One popped element's colour and the voice that says it.
  class Pair {
   public:
    Pair(std::string colorName, engine::Color color)
        : _colorName(std::move(colorName)), _color(color) {}
    const std::string& colorName() const { return _colorName; }
    engine::Color color() const { return _color; }

   private:
    std::string _colorName;
    engine::Color _color;
  };

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // The pairs in the order they were dealt to the shapes (after Init).
  const std::vector<Pair>& Pairs() const { return _arrayBalloonsData; }

 protected:
  void Deactivate() override;

 private:
  std::vector<Pair> GetPairs() const;
  // Keeps only the first `count` shapes and silhouettes and closes the rows up around their
  // authored middle.
  void UseOnly(size_t count);
  engine::Task Run();
  engine::Task SpawnPlaces();
  engine::Task SpawnDrags();

  std::vector<Pair> _arrayBalloonsData;
};

}  // namespace popride
