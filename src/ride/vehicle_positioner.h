// Marks where the vehicle starts in a landscape.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace popride {

class VehiclePositioner : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override { f("_vehiclePoint", _vehiclePoint); }

  // The world position of the marker node (the origin when it is missing).
  engine::Vec3 VehiclePos() const;

 private:
  engine::Ref<engine::Node> _vehiclePoint;
};

}  // namespace popride
