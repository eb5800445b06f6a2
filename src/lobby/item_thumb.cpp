/*
 * Swings a balloon node with a tween sequence and stops it on request. Both methods kill the
 * running swing and set the balloon upright, so a repeated Shake starts afresh.
 */
#include "lobby/item_thumb.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace popride {

void ItemThumb::Fields(engine::FieldVisitor& f) {
  f("TR_ItemBalloon", TR_ItemBalloon);
  f("SR_Thumb", SR_Thumb);
}

void ItemThumb::Shake() {
  engine::Node* b = TR_ItemBalloon.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!b || !e) return;
  auto& tw = e->Tweens();
  tw.Kill(b);
  b->SetLocalRotation(0);
  using engine::Ease;
  using engine::RotateMode;
  // Making the balloon the sequence's target lets Kill(b) end the whole swing. It takes 0.2 + 2 *
  // 0.4 + 0.2 = 1.2 s; the yoyo ends back at 10 degrees, from where the last step returns to 0.
  tw.Sequence()
      .SetTarget(b)
      .Append(tw.RotateLocal(b, 10, 0.2f, RotateMode::Beyond360).SetEase(Ease::Linear))
      .Append(tw.RotateLocal(b, -10, 0.4f, RotateMode::Beyond360)
                  .SetEase(Ease::Linear)
                  .SetLoops(2, engine::LoopType::Yoyo))
      .Append(tw.RotateLocal(b, 0, 0.2f, RotateMode::Beyond360).SetEase(Ease::Linear));
}

void ItemThumb::Stop() {
  engine::Node* b = TR_ItemBalloon.Get();
  if (!b) return;
  if (engine::Engine* e = engine::Engine::Current()) e->Tweens().Kill(b);
  b->SetLocalRotation(0);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemThumb);
