/*
 * Tints a group of sprite renderers from one of two materials: setting the state picks the
 * material, and its tint is written to each renderer that is present.
 */
#include "lib/effects/sprite_effect_hue.h"

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::SpriteEffectHue);
ENGINE_REGISTER_RECORD(WumoLibs::SpriteMaterial);

namespace WumoLibs {

void SpriteEffectHue::Fields(engine::FieldVisitor& f) {
  f("colorHue", colorHue);
  f("colorDefault", colorDefault);
  f("arraySR", arraySR);
}

void SpriteEffectHue::SetColorState(ColorState colorState) {
  // Recorded even if the chosen material is missing and no sprite changes.
  _state = colorState;
  ChangeHue(colorState == ColorState::HUE ? colorHue : colorDefault);
}

void SpriteEffectHue::ChangeHue(const std::shared_ptr<SpriteMaterial>& material) {
  if (!material) return;
  for (auto& ref : arraySR)
    if (engine::SpriteRenderer* sr = ref.Get()) sr->SetColor(material->tint);
}

}  // namespace WumoLibs
