// A wheel sprite of a wheeled vehicle: turns as if it rolled over 80 % of the scenery's travel.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace popride {

class Wheel : public engine::Component {
 public:
  // The share of the rolling angle the wheel actually turns: a full roll looks too busy.
  static constexpr float kTurnFactor = 0.8f;

  // r := half the height of the wheel sprite's world bounds x the node's local y scale.
  void Init();
  // speed: the scenery's displacement in this frame, world units.
  void UpdateFrame(float speed);

  float r = 0;
};

}  // namespace popride
