/*
 * Drives the layers in list order and picks the overload by speed: travel frames reach every live
 * layer, standing frames only those that Init found to implement the movement-independent
 * interface.
 */
#include "scenery/parallax_controller.h"

#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::ParallaxController);

namespace popride {

void ParallaxController::Fields(engine::FieldVisitor& f) { f("_layers", _layers); }

void ParallaxController::Init() {
  // Cleared first so that a repeated Init doesn't register a layer twice.
  _independentLayers.clear();
  for (auto& ref : _layers) {
    ParallaxLayer* layer = ref.Get();
    if (!layer) continue;
    layer->Init();
    if (auto* m = dynamic_cast<IPlayerMovementIndependentLayer*>(layer))
      _independentLayers.push_back({layer, m});
  }
}

void ParallaxController::UpdateFrame(float speed) {
  if (speed != 0) {
    for (auto& ref : _layers)
      if (ParallaxLayer* layer = ref.Get()) layer->UpdateFrame(speed);
    return;
  }
  for (auto& i : _independentLayers)
    if (i.layer) i.movement->UpdateFrame();
}

}  // namespace popride
