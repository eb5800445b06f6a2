/*
 * Fills the record from its single "curve" field and fetches the asset through the current
 * engine's resources; without an engine, Load returns null.
 */
#include "vehicles/boost_curve.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

ENGINE_REGISTER_RECORD(popride::BoostCurve);

namespace popride {

void BoostCurve::Fields(engine::FieldVisitor& f) { f("curve", curve); }

std::shared_ptr<BoostCurve> BoostCurve::Load() {
  auto* e = engine::Engine::Current();
  if (!e) return nullptr;
  return e->GetResources().Load<BoostCurve>(kPath);
}

}  // namespace popride
