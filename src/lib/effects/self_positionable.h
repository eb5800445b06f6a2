// Screen-anchored placement. SelfPositionableUI puts its node at a point of the screen (anchor,
// 0..1 of the screen from the bottom-left) plus an offset in world units, for a camera centred on
// the origin; SelfPositionableLocalUI puts its node at a point of a sprite's bounds plus an offset.
//
// SelfPositionableUI fields: "position" (offset), "anchor". SelfPositionableLocalUI fields:
// "anchor" (0..1 of the sprite's bounds), "offset", "SR_Target".
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"

namespace WumoLibs {

class SelfPositionableUI : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // World units per screen pixel through the main camera (0 without one); recomputed only when
  // the camera's orthographic size or the screen height changed.
  static float PPU();
  // Sets the offset and places the node (its local position) at the anchor plus the offset.
  void ChangePosition(engine::Vec2 p);

  engine::Vec2 position;
  engine::Vec2 anchor{0.5f, 0.5f};

  engine::Vec2 Origin() const { return _origin; }

 protected:
  void Awake() override;

 private:
  void ComputeOrigin();

  engine::Vec2 _origin;
  engine::Vec2 _target;
};

class SelfPositionableLocalUI : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Places the node at SR_Target's bounds minimum + anchor x bounds size + offset (z = 0).
  void Refresh();

  engine::Vec2 anchor{0.5f, 0.5f};
  engine::Vec2 offset;
  engine::Ref<engine::SpriteRenderer> SR_Target;

 private:
  engine::Vec2 _pivotPoint;
};

}  // namespace WumoLibs
