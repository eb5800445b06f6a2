/*
 * Spins its node with an endless tween started on enable and killed on disable, since it would
 * never finish by itself. A time of zero or less starts no spin.
 */
#include "balloons/spinning_node.h"

#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

ENGINE_REGISTER_COMPONENT(popride::ItemRotation);

namespace popride {

void ItemRotation::Fields(engine::FieldVisitor& f) { f("time", time); }

void ItemRotation::OnEnable() {
  if (time <= 0) return;
  engine::tw::Manager()
      .Rotate(node(), 359, time)
      .SetRelative()
      .SetEase(engine::Ease::Linear)
      .SetLoops(-1, engine::LoopType::Incremental);
}

void ItemRotation::OnDisable() { engine::tw::Manager().Kill(node()); }

}  // namespace popride
