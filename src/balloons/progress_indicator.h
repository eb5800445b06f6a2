// The ride's progress bar: a row of slots across the top of the screen, one per content element
// of the balloon set, each showing the element's small picture. A slot starts half transparent and
// fills in when its element's balloon has been popped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/data_level.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

// One slot of the bar.
class IndicatorElement : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Stands for `elementID` with picture `sp`: white at half opacity, not collected. maxWidth: the
  // widest the picture may be (world units before the bar's scale; 0: no limit).
  void SetData(const std::string& elementID, std::shared_ptr<engine::Sprite> sp,
               float maxWidth = 0);
  // Collected: tinted with `color` the first time; later calls keep the first colour.
  void Activate(engine::Color color);
  void Disable();

  engine::Ref<engine::SpriteRenderer> SR;
  // Optional: the same picture a little larger and dark behind it, the outline that makes it
  // read on any band.
  engine::Ref<engine::SpriteRenderer> SR_Outline;
  float outlineScale = 1.1f;
  // Authored: the largest side a picture may take, world units before the bar's scale (0: every
  // picture at its own size). Pictures come in many sizes; a bigger one is shrunk to it, so it
  // never covers its neighbours. Needs SR on a child node: the slot's own scale is the bar's.
  float fitSize = 0;
  // Authored: the height every picture is brought to (up or down), world units before the bar's
  // scale; 0 uses fitSize instead. A child reads a tall symbol from across the room.
  float fitHeight = 0;
  std::string elementID;
  bool active = false;
  engine::Color Color() const { return _color; }

 private:
  void Tint(engine::Color c);

  engine::Color _color = engine::Color::White();
};

class ProgressIndicator : public engine::Component {
 public:
  // Where the bar waits above the visible area, and where it slides down to.
  static constexpr float kHiddenY = 9.35f;
  static constexpr float kShownY = 6.61f;
  static constexpr float kBackPadding = 1.51f;
  // Room the rounded end caps take beyond the background, and the margin kept to the screen's
  // edges: a bar wider than that shrinks as a whole (26 letters on a 5:4 screen).
  static constexpr float kCapAllowance = 0.65f;
  static constexpr float kScreenMargin = 0.3f;

  void Fields(engine::FieldVisitor& f) override;

  // Lays the bar out for a set: diffX is the set's spaceX, lastIndexValue how many elements are
  // already collected (those slots start filled in white).
  void SetData(const std::vector<SavedConent::DataElement>& arrayData, float diffX,
               int lastIndexValue);
  // Slides the bar in, then pops its slots up one by one.
  void Show();
  // Stops the bar's sequences and deactivates it.
  void Hide();

  // The first slot standing for `elementID`, or 0 when none does.
  int GetElementIndex(const std::string& elementID) const;
  bool CheckElementDone(int index) const;
  // The slot's world position (where a popped element flies to); the bar's own when out of range.
  engine::Vec3 GetPosition(int index) const;
  // Fills the slot in with a little pulse and "fx_cartoonjump1".
  void Activate(int index, engine::Color color);
  // The set is done: the bar glows and its pictures jump one after the other, each with a
  // chime. Returns the seconds it takes.
  float Celebrate();
  bool IsCelebrating() const { return _celebrating; }

  int Count() const { return _count; }
  const std::vector<engine::Ref<IndicatorElement>>& Elements() const { return arrayElements; }
  engine::SpriteRenderer* Back() const { return SR_Back.Get(); }

  // Authored.
  std::vector<engine::Ref<IndicatorElement>> arrayElements;
  engine::Ref<engine::SpriteRenderer> SR_Back;
  std::shared_ptr<engine::Sprite> spBalloon;
  float scale = 1.0f;
  // The band's height, world units before the bar's fit.
  float backHeight = 0.94f;
  // How far past the set's spacing a picture may reach, world units before the bar's fit (a
  // drawn margin, like a letter's, may overlap its neighbour's).
  float pictureOverlap = 0;
  // Optional: a glow around the band, shown while the bar celebrates.
  engine::Ref<engine::SpriteRenderer> SR_Glow;
  std::string chimeSound = "fx_pop_star";
  // Optional rounded ends, placed just outside the background's left and right edges.
  engine::Ref<engine::Node> TR_CapLeft;
  engine::Ref<engine::Node> TR_CapRight;

 private:
  engine::Task ShowSequence();
  engine::Task CelebrateSequence(float step);
  IndicatorElement* Slot(int index) const;

  int _count = 0;
  int _index = 0;
  float _spacing = 1;
  bool _celebrating = false;
};

}  // namespace popride
