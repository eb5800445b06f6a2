// The keyframed boost curve: time in seconds on x, boost strength 0..1 on y. A boost lasts until
// the time of the last key. One asset ("Data/BoostCurve") drives the ride's speed and the
// vehicles' boost effects:
//   {"curve": {"keys": [{"time": 0, "value": 0}, ...]}}
// (the same file also loads as a plain engine::Curve through Resources::Load<engine::Curve>).
#pragma once

#include <memory>

#include "platform/core/curve.h"
#include "platform/core/fields.h"

namespace popride {

struct BoostCurve {
  static constexpr const char* kPath = "Data/BoostCurve";

  engine::Curve curve;

  float Duration() const { return curve.EndTime(); }
  float Evaluate(float time) const { return curve.Evaluate(time); }

  void Fields(engine::FieldVisitor& f);

  // The shared asset from the current engine's resources; none (logged) when missing.
  static std::shared_ptr<BoostCurve> Load();
};

}  // namespace popride
