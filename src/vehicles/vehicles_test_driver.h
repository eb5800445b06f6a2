// The development scene's driver (assets/scenes/VehiclesTest.json): shows one vehicle at a time
// at a vehicle point over a plain ground, drives it in and cruises it, and lets the authors try
// its actions by hand. Taps: left third boost, middle flip, right third dance; a tap in the top
// quarter brakes (or starts again); a tap in the top-right corner shows the next vehicle. With
// `_autoPlay` it runs boost, flip and dance in turn by itself.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "vehicles/vehicle_base.h"

namespace popride {

class VehiclesTestDriver : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Replaces the vehicle on show with the next in the list.
  void ShowNext();
  VehicleBase* Vehicle() const { return _vehicle.Get(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void HandleTap(engine::Vec2 screen);

  std::vector<std::string> _vehicles;  // template paths
  std::vector<engine::Vec3> _places;   // one vehicle point per entry (the last repeats)
  bool _autoPlay = false;
  float _autoInterval = 4.5f;

  int _index = -1;
  engine::Ref<VehicleBase> _vehicle;
  bool _moving = false;
  float _autoTimer = 0;
  int _autoAction = 0;
};

}  // namespace popride
