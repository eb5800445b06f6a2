// Sorting by colour, two at a time: each turn two boxes of two of the popped colours land, then
// two balloons of the same colours come up, both showing one picture of the popped balloons. Each
// balloon goes into the box of its colour, which then says the colour's name. When both are in,
// boxes and balloons vanish and the next pair comes, until the authored number of drops is
// reached.
//
// Place 0 and item 0 always take the pair's first colour, place 1 and item 1 its second; the
// template matches them through objectID/placeID. The left/right order of the two colours is
// shuffled every turn, independently for boxes and balloons.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/math.h"
#include "platform/core/render_types.h"
#include "platform/core/sequence.h"
#include "platform/core/tween.h"

namespace engine {
class SpriteRenderer;
}

namespace popride {

// A balloon: a body that takes the turn's colour and, on its front, the turn's picture on a disc.
class ColorsSize_Drag : public ItemDrag {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // The base grow-in; where it ends is where the balloon comes back to for the next turn.
  void Spawn() override;
  // Sinks into the box: drawn only outside the box's sprite mask from here on.
  void OnPlaceEnter() override;

  // Back to where it stood before the turn, inactive, grabbable again.
  void ResetState();
  // Body in `color`; `icon` on the disc. Without a picture (a colours set) the balloon shows its
  // colour alone: no disc, no empty picture.
  void SetColorAndIcon(std::shared_ptr<engine::Sprite> icon, engine::Color color);

  engine::Color BodyColor() const;
  const std::shared_ptr<engine::Sprite>& IconSprite() const { return _iconSprite; }
  // Whether the picture (and its disc) is drawn.
  bool IconShown() const;
  engine::Vec3 StartPos() const { return _startPos; }

 private:
  engine::Ref<engine::SpriteRenderer> _icon;
  engine::Ref<engine::SpriteRenderer> _bodyRend;
  // The white disc behind the picture; hidden with it.
  engine::Ref<engine::SpriteRenderer> _iconDisc;
  // The picture is scaled to fit a square of this many units (pictures come in many pixel sizes).
  float _iconFit = 0.8f;

  std::shared_ptr<engine::Sprite> _iconSprite;
  engine::Vec3 _startPos;
  engine::Vec3 _startScale{1, 1, 1};
  float _startRot = 0;
  engine::Ref<engine::Node> _startParent;
};

// A box: lands (or pops up on airborne levels) in the turn's colour and says the colour's name
// when its balloon is in.
class ColorsSize_Place : public ItemPlace {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init() override;
  // Ground: drops from 15 units above while its shadow grows on the ground.
  void Spawn(engine::Vec3 pos, std::function<void()> onComplete) override;
  // Airborne levels: grows where it stands in 0.15 s, then floats.
  void SpawnAir(engine::Vec3 pos, std::function<void()> onComplete);
  // Keeps the balloon (shrunk a little, sunk in) and says the colour 0.5 s after it landed.
  void Take(ItemDrag* product) override;
  // Puffs away; the node goes inactive 1.5 s later.
  void Hide() override;
  // The middle of the drop area: the box stands on its base, and the hand should point into it.
  engine::Vec2 HelpPoint() const override;

  void SetStartPos(engine::Vec3 pos) { _startPos = pos; }
  void SetTakeSfx(std::string sfx) { _takeSfx = std::move(sfx); }
  // Back where it stood before the turn, inactive, fully drawn again.
  void ResetState();
  void SetColor(engine::Color color);

  engine::Color GetColor() const { return _color; }
  const std::string& TakeSfx() const { return _takeSfx; }
  engine::Vec3 StartPos() const { return _startPos; }
  engine::Node* Shadow() const { return _shadow.Get(); }
  // Whether the box's sprites are drawn (they are off while it puffs away).
  bool RenderersEnabled() const;

 protected:
  void OnDestroy() override;

 private:
  // The end of a hide: node off, sprites and shadow back for the next turn.
  void FinishHide();
  void SetRenderersEnabled(bool enabled);

  engine::Ref<engine::Node> _shadow;
  std::vector<engine::Ref<engine::SpriteRenderer>> _renderers;
  // Untinted highlights over the coloured sprites, so every colour (black too) keeps its light;
  // shown and hidden with _renderers.
  std::vector<engine::Ref<engine::SpriteRenderer>> _glossRenderers;

  engine::Vec3 _startPos;
  float _startRot = 0;
  engine::Ref<engine::Node> _startParent;
  engine::Ref<engine::Node> _hideParticlesParent;
  engine::Ref<engine::Node> _takeParticlesParent;
  engine::Vec3 _hideParticlesLocal;
  engine::Vec3 _takeParticlesLocal;
  std::string _takeSfx;
  engine::Color _color = engine::Color::White();

  // The node's own scale and the body's resting spot, so squashes and floating never add up
  // from turn to turn.
  engine::Vec3 _authoredScale{1, 1, 1};
  engine::Vec3 _bodyStartPos;
  bool _hiding = false;
};

class Minigame_ColorsSize : public MiniGameBase {
 public:
  // The colours, picture and voices of one turn.
  class Pair {
   public:
    Pair(engine::Color color1, engine::Color color2, std::shared_ptr<engine::Sprite> icon,
         std::string takeSfx1, std::string takeSfx2)
        : _color1(color1),
          _color2(color2),
          _icon(std::move(icon)),
          _takeSfx1(std::move(takeSfx1)),
          _takeSfx2(std::move(takeSfx2)) {}

    engine::Color Color1() const { return _color1; }
    engine::Color Color2() const { return _color2; }
    const std::shared_ptr<engine::Sprite>& Icon() const { return _icon; }
    const std::string& TakeSfx1() const { return _takeSfx1; }
    const std::string& TakeSfx2() const { return _takeSfx2; }

   private:
    engine::Color _color1;
    engine::Color _color2;
    std::shared_ptr<engine::Sprite> _icon;
    std::string _takeSfx1;
    std::string _takeSfx2;
  };

  using MiniGameBase::SetData;

  void Init(bool levelIsAirborne) override;
  void Activate(engine::Bounds bounds, std::function<void()> onActivate) override;

  // Builds one pair per distinct popped colour (first pop of each colour, with its voice). Fewer
  // than two distinct colours give no pairs.
  void SetData();
  // A colour of the given pairs that differs from colorToAvoid, chosen at random among those
  // that do; colorToAvoid itself (and an error in the log) when none does.
  static engine::Color GetOddColor(const std::vector<Pair>& datas, engine::Color colorToAvoid);

  const std::vector<Pair>& BalloonsData() const { return _balloonsData; }
  int NextBalloonDataIndex() const { return _nextBalloonDataIndex; }
  // True when the popped content could not make a game: it finishes without showing anything.
  bool Skipped() const { return _skipped; }

 protected:
  bool GetDeactivationTerm() override;
  void Deactivate() override;

 private:
  engine::Task SpawnStuff(std::function<void()> onComplete);
  engine::Task SpawnBoxes();
  engine::Task SpawnDrags();
  engine::Task NextTurn();
  engine::Task FinishSkipped();
  void HideStuff();
  void ResetStuffState();
  ColorsSize_Place* PlaceAt(size_t k) const;
  ColorsSize_Drag* DragAt(size_t k) const;

  std::vector<Pair> _balloonsData;
  int _nextBalloonDataIndex = 0;
  bool _skipped = false;
};

}  // namespace popride
