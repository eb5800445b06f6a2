// One world on the lobby strip: its thumbnail (landscape, vehicle, a swinging balloon) and its
// name. A touch that begins on the item and ends on it less than 40 screen pixels from where it
// began is a tap and runs onClick (the lobby's Trigger_ButtonClick_Map_To_Game with this item);
// a longer move is a drag of the strip and never opens the world.
//
// Authored fields: "dataGame" (the world), "SC_ItemThumb", "Text_Name", "PS_Unlock", and the
// ButtonPhysics fields ("TR_Content", "_buttonCollider2D", "doScale", "freeOfUI", "onClick").
#pragma once

#include "content/data_game.h"
#include "lib/time/manager_time.h"
#include "lib/ui/scene_buttons.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace engine {
class TextRenderer;
}

namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemThumb;

class ItemMap : public WumoLibs::ButtonPhysics {
 public:
  static constexpr float kTapMaxPixels = 40;

  void Fields(engine::FieldVisitor& f) override;

  // Name from the world's categoryTitle, unlock effect hidden, name shown, picture white.
  void Init();
  // Animated: "fx_pop1" and scale to 1 in 0.25 s (out-sine); plain: scale 1 at once. Both
  // activate the node and put the press state back to idle.
  void Show(bool anim);
  void ShowAnim();
  void EnableAnim();
  void DisableAnim();

  app::DataGame dataGame;
  engine::Ref<ItemThumb> SC_ItemThumb;
  engine::Ref<engine::Node> Text_Name;  // a node with a TextRenderer or a UIText
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Unlock;

 protected:
  void Update() override;

 private:
  void SetName(const std::string& name);
};

}  // namespace popride
