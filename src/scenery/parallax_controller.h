// The landscape's scenery: every layer, moved each frame by the ride's travel distance.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "scenery/parallax_layer.h"

namespace popride {

class ParallaxController : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Initialises every layer in order and notes those that also move while the ride stands.
  void Init();
  // `speed` is the frame's travel distance in world units. Any value but exactly 0 moves every
  // layer; 0 gives the standing frame to the independent layers only.
  void UpdateFrame(float speed);

  const std::vector<engine::Ref<ParallaxLayer>>& Layers() const { return _layers; }
  size_t IndependentLayerCount() const { return _independentLayers.size(); }

 private:
  std::vector<engine::Ref<ParallaxLayer>> _layers;
  // The movement side of a layer, kept with the ref that says whether the layer is alive.
  struct Independent {
    engine::Ref<ParallaxLayer> layer;
    IPlayerMovementIndependentLayer* movement;
  };
  std::vector<Independent> _independentLayers;
};

}  // namespace popride
