// Cracking eggs, in two phases. Three spotted eggs grow in and float; every tap shakes an egg and
// every few taps show the next crack, until the shell breaks and the baby dinosaur inside hops
// out where the egg was. When all three have hatched, their nests drop from the sky and the child
// carries each baby into its own nest (matched by objectID / placeID).
//
// The template holds four eggs, each with its own baby (a child of the egg) and its own nest; one
// egg, chosen at random, is left out with its nest every game.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/ui/scene_buttons.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {
class Sprite;
class SpriteRenderer;
}  // namespace engine
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class CrackEggs_Nest;

class CrackEggs_BabyDino : public ItemDrag {
 public:
  // Hops out of its egg to pos (a world point) while its body grows from nothing to 1.9 times
  // its authored size; sfx plays near the end of the hop. Ready to drag when the hop ends.
  void Hatch(engine::Vec3 pos, std::string sfx, std::function<void()> onComplete = nullptr);
  void SetSprite(std::shared_ptr<engine::Sprite> sprite);
  // Sinks into the nest: drawn only outside sprite masks from here on.
  void OnPlaceEnter() override;
  // Settled in its nest: a little happy hop, then a gentle breathing.
  void Cheer();

  bool Hatched() const { return _hatched; }

 private:
  bool _hatched = false;
};

class CrackEggs_Nest : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Drops from high above the screen onto pos (a local point) and squashes as it lands; its
  // shadow grows on the ground below meanwhile.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Takes its baby and keeps it until the end; the acceptance event (the score) comes 1.5 s
  // after the baby has landed.
  void Take(ItemDrag* product) override;
  // Into the nest: the take point.
  engine::Vec2 HelpPoint() const override;

  // On airborne levels there is no ground for a shadow.
  void SetGrounded(bool grounded) { _grounded = grounded; }

 protected:
  void OnDestroy() override;

 private:
  void Landed(ItemDrag* product);

  engine::Ref<engine::Node> _shadow;
  bool _grounded = true;
};

class CrackedEgg : public WumoLibs::ButtonPhysics {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Hidden, not tappable, no crack shown; the taps from now on go to the tap handler.
  void Init(int tapNeedToCrack);
  // Grows in from nothing, then floats and takes taps.
  void Spawn();
  // One tap: a shake, and on every _tapNeedToCrack-th tap the next crack picture; the step after
  // the last picture breaks the egg.
  void RecieveTap();
  // The shell breaks: the egg disappears in a burst of shell pieces.
  void Hide();

  CrackEggs_BabyDino* Dino() const { return _dino.Get(); }
  CrackEggs_Nest* Nest() const { return _nest.Get(); }
  // A random one of the baby's pop sounds.
  std::string DinoPopSfx() const;

  int TapCounter() const { return _tapCounter; }
  int CrackCounter() const { return _crackCounter; }
  int CrackCount() const { return int(_cracks.size()); }
  bool IsDone() const { return _isDone; }
  engine::SpriteRenderer* CrackRenderer() const { return _crackRenderer.Get(); }
  const std::vector<std::shared_ptr<engine::Sprite>>& Cracks() const { return _cracks; }

  // Run once, when the egg breaks.
  WumoLibs::ClickEvent onDone;

 private:
  void OnTap();

  engine::Ref<engine::Collider2D> _collider;
  engine::Ref<engine::Node> _visual;
  engine::Ref<engine::SpriteRenderer> _crackRenderer;
  std::vector<std::shared_ptr<engine::Sprite>> _cracks;
  engine::Ref<CrackEggs_BabyDino> _dino;
  engine::Ref<CrackEggs_Nest> _nest;
  std::vector<std::string> _spawnSfxes;
  std::vector<std::string> _hideSfxes;
  std::vector<std::string> _tapSfxes;
  std::vector<std::string> _dinoPopSfxes;
  engine::Ref<WumoLibs::ItemParticleSystem> _hideParticles;
  int _tapCounter = 0;
  int _crackCounter = 0;
  int _tapNeedToCrack = 1;
  bool _isDone = false;
  // Where the egg rests once grown in: every shake starts from here, so quick taps never walk
  // the egg away or leave it swollen.
  engine::Vec3 _restPosition;
  engine::Vec3 _restScale{1, 1, 1};
};

class Minigame_CrackEggs : public MiniGameBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // The eggs played this game (three), in spawn order.
  const std::vector<engine::Ref<CrackedEgg>>& Eggs() const { return arrayEggs; }
  // The egg (and with it its nest) left out this game.
  CrackedEgg* LeftOutEgg() const { return _leftOut.Get(); }
  int EggCrackDoneCounter() const { return eggCrackDoneCounter; }
  bool NestsAreSpawned() const { return _nestsAreSpawned; }
  int TapNeedToCrack() const { return _tapNeedToCrack; }
  // Before Init: how many taps make one crack step.
  void SetTapNeedToCrack(int taps) { _tapNeedToCrack = taps; }

  // Authored: the four eggs; after Init, the three that are played.
  std::vector<engine::Ref<CrackedEgg>> arrayEggs;

 protected:
  // Its own closing: the nests hide with their babies at 0.4 s, the celebration at 1.1 s, the
  // finish at 1.85 s.
  void Deactivate() override;
  // A tap hint on the first tappable egg while eggs are left; a drag hint once the nests are in.
  void RunHelper() override;

 private:
  void OnEggDone(CrackedEgg* egg);
  engine::Task SpawnEggs();
  engine::Task SpawnNests();

  int _tapNeedToCrack = 1;
  std::vector<engine::Vec3> _arrayEggPositions;
  std::vector<engine::Vec3> _arrayNestPositions;
  int eggCrackDoneCounter = 0;
  bool _nestsAreSpawned = false;
  engine::Ref<CrackedEgg> _leftOut;
};

}  // namespace popride
