// A layer of objects that scroll left with the ride and are recycled: an element that passes the
// end point re-enters at the start point (exactly there; how far it overshot is not carried).
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "scenery/parallax_layer.h"

namespace popride {

// An element that only moves horizontally.
class RepositionableParallaxElement : public ParallaxElement {
 public:
  void Init() override;
  void UpdateFrame(float moveSpeed) override;
  void SetPosition(float x) override;
};

class RepositionableParallaxLayer : public ParallaxLayer {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Collects every ParallaxElement on the direct children and initialises it; _xRight from the
  // start point.
  void Init() override;
  void UpdateFrame(float moveSpeed) override;

  float XRight() const { return _xRight; }
  const std::vector<engine::Ref<ParallaxElement>>& Elements() const { return _arrayElements; }

 private:
  engine::Ref<engine::Node> _repositionPoint_start;
  engine::Ref<engine::Node> _repositionPoint_end;
  std::vector<engine::Ref<ParallaxElement>> _arrayElements;
  float _xRight = 0;
};

}  // namespace popride
