// Matching letters: outlines (places) show letters just popped, the same letters wait below as
// items. Each letter dropped on its outline fills it and is spoken; when every outline is filled
// the game ends. All places and items are on screen at once.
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
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class LetterDragable : public ItemDrag {
 public:
  // The letter's picture, in the first renderer of _renderers.
  void SetLetterSprite(std::shared_ptr<engine::Sprite> sprite);
  const std::shared_ptr<engine::Sprite>& LetterSprite() const { return _letter; }

 private:
  std::shared_ptr<engine::Sprite> _letter;
};

class LetterPlace : public ItemPlace {
 public:
  // How an outline is drawn when its letter has no outline picture: the letter itself, faint.
  static constexpr engine::Color kSilhouette{0.25f, 0.3f, 0.5f, 0.35f};

  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Grows where it was authored (pos is not used).
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Pulls the letter in, shrinking it to the outline's size; the outline then fills, says the
  // letter and stays filled until the game ends.
  void Take(ItemDrag* product) override;
  void RecieveDrag(ItemDrag* product);

  void SetNameSound(std::string nameSound) { _nameSfx = std::move(nameSound); }
  // The filled letter shows `sprite`; the outline shows `outline`, or without one the letter's
  // own picture as a faint silhouette.
  void SetLetterSprite(std::shared_ptr<engine::Sprite> sprite,
                       std::shared_ptr<engine::Sprite> outline = nullptr);

  const std::string& NameSfx() const { return _nameSfx; }
  engine::SpriteRenderer* ShapeSprite() const { return _shapeSprite.Get(); }
  engine::SpriteRenderer* RecievedSprite() const { return _recievedSprite.Get(); }

 private:
  engine::Ref<WumoLibs::ItemParticleSystem> _onDragRecievedParticles;
  engine::Ref<engine::SpriteRenderer> _shapeSprite;
  engine::Ref<engine::SpriteRenderer> _recievedSprite;
  std::string _nameSfx;
};

class Minigame_Letters : public MiniGameBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // The outline picture drawn for a letter picture ("sprites/letters/A" -> ".../outline_A"), or
  // none.
  std::shared_ptr<engine::Sprite> OutlineFor(const engine::Sprite* letter) const;

 protected:
  void Deactivate() override;

 private:
  // Keeps as many place-and-item pairs as there are distinct letters to show, centred on the
  // authored row; the others stay hidden and out of the game.
  void KeepPairs();
  engine::Task SpawnPlaces();
  engine::Task SpawnDrags();
  engine::Task Run();

  // Authored: one outline picture per letter, named "outline_" + the letter picture's name.
  std::vector<std::shared_ptr<engine::Sprite>> _outlineSprites;
  // The distinct popped elements that have a picture, in pop order.
  Elements _letters;
};

}  // namespace popride
