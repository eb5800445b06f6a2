// Bubbles rising under water: they drift left with the ride and rise by the layer's speed every
// frame (three times as fast while the ride stands). One that reaches the top re-enters at the
// bottom with its x unchanged; one carried past the end point re-enters at the start point.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "scenery/parallax_layer.h"

namespace popride {

class BubblesParallaxElement : public ParallaxElement {
 public:
  void Init() override;
  void UpdateFrame(float moveSpeed) override;
  // The standing frame: rises at three times the speed.
  void UpdateFrame();
  void SetPosition(float x) override;
  void SetPositionY(float y);
  void SetSpeedY(float ySpeed);
  float YSpeed() const { return _ySpeed; }

 private:
  float _ySpeed = 0;  // world units per frame
};

class BubblesParallaxLayer : public ParallaxLayer, public IPlayerMovementIndependentLayer {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Collects the bubbles and gives each the layer's speed; the vertical wrap range is one unit
  // beyond the screen's top and bottom edges.
  void Init() override;
  void UpdateFrame(float moveSpeed) override;
  void UpdateFrame() override;

  float StartY() const { return _startY; }
  float EndY() const { return _endY; }

 private:
  void Wrap(BubblesParallaxElement& b);

  float _bubblesSpeedY = 0;  // world units per frame
  engine::Ref<engine::Node> _repositionPoint_start;
  engine::Ref<engine::Node> _repositionPoint_end;
  float _startY = 0, _endY = 0;
  std::vector<engine::Ref<BubblesParallaxElement>> _bubbles;
};

}  // namespace popride
