/*
 * Reads the marker node on every call, so a marker that has moved gives its new position.
 */
#include "ride/vehicle_positioner.h"

#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::VehiclePositioner);

namespace popride {

engine::Vec3 VehiclePositioner::VehiclePos() const {
  engine::Node* n = _vehiclePoint.Get();
  return n ? n->Position() : engine::Vec3{};
}

}  // namespace popride
