// A world's picture on the lobby strip, with a balloon hanging on it that swings now and then.
// Authored fields: "TR_ItemBalloon" (the balloon node that swings), "SR_Thumb" (the picture).
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

class ItemThumb : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Swings the balloon: 10 deg, then to -10 and back (yoyo), then 0; linear.
  void Shake();
  // Stops swinging, balloon upright.
  void Stop();

  engine::Ref<engine::Node> TR_ItemBalloon;
  engine::Ref<engine::SpriteRenderer> SR_Thumb;
};

}  // namespace popride
