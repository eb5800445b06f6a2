/*
 * Shared position handling for layers and elements: _pos is copied from the node and pushed back
 * to it, and both directions do nothing without a node.
 */
#include "scenery/parallax_layer.h"

#include <stdexcept>

namespace popride {

void ParallaxLayer::Fields(engine::FieldVisitor& f) {
  f("_parallaxEffectMultiplier", _parallaxEffectMultiplier);
}

void ParallaxElement::SetPosition(float) {
  throw std::logic_error("ParallaxElement::SetPosition: not implemented");
}

void ParallaxElement::ReadNodePosition() {
  if (engine::Node* n = node()) _pos = n->Position().xy();
}

// Any z the node had is lost on the first write.
void ParallaxElement::WritePosition() {
  if (engine::Node* n = node()) n->SetPosition({_pos.x, _pos.y, 0});
}

float MarkerX(const engine::Ref<engine::Node>& marker) {
  engine::Node* n = marker.Get();
  return n ? n->Position().x : 0;
}

}  // namespace popride
