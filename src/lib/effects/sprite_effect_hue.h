// Switches a group of sprites between their normal look and a hue-shifted one (a locked item, a
// highlighted one). The engine has no shader materials, so a "material" here is a small record of
// what a renderer takes: the tint it multiplies its sprite by.
//
// Material asset ("<path>.json"): {"tint": "#rrggbb(aa)"}.
// Authored fields: "colorHue", "colorDefault" (material paths), "arraySR" (sprite renderers).
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"

namespace WumoLibs {

struct SpriteMaterial {
  engine::Color tint{1, 1, 1, 1};
  void Fields(engine::FieldVisitor& f) { f("tint", tint); }
};

class SpriteEffectHue : public engine::Component {
 public:
  enum class ColorState : int { NORMAL = 0, HUE = 1 };

  void Fields(engine::FieldVisitor& f) override;

  void SetColorState(ColorState colorState);
  // Gives every renderer of arraySR that is set the material (nothing for none).
  void ChangeHue(const std::shared_ptr<SpriteMaterial>& material);

  std::shared_ptr<SpriteMaterial> colorHue;
  std::shared_ptr<SpriteMaterial> colorDefault;
  std::vector<engine::Ref<engine::SpriteRenderer>> arraySR;

  ColorState State() const { return _state; }

 private:
  ColorState _state = ColorState::NORMAL;
};

}  // namespace WumoLibs
