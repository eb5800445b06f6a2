// A decoration that spins: one turn every `time` seconds while enabled, forever.
#pragma once

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace popride {

class ItemRotation : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  float time = 4.f;  // seconds per turn

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace popride
