// Things that fly up through the sky (birds, balloons, kites): they drift left with the ride and
// climb by their own vertical speed every frame, even while the ride stands. One carried past the
// end point re-enters from just below the screen at a random x between the screen's right edge
// and the start point; one that leaves through the top stays away until then.
#pragma once

#include <vector>

#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"
#include "scenery/parallax_layer.h"

namespace popride {

class FlyingObjectParallaxElement : public ParallaxElement {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // _pos from the node; _hiddenPointY from the picture's height and the screen's.
  void Init() override;
  void UpdateFrame(float moveSpeed) override;
  // The standing frame: climbs only.
  void UpdateFrame();
  // Re-enters at x, just below the bottom edge of the screen.
  void SetPosition(float x) override;

  float YSpeed() const { return _ySpeed; }
  float HiddenPointY() const { return _hiddenPointY; }

 private:
  engine::Ref<engine::SpriteRenderer> _bodyRenderer;
  float _ySpeed = 0;  // world units per frame
  float _hiddenPointY = 0;
};

class FlyingObjectParallaxLayer : public ParallaxLayer, public IPlayerMovementIndependentLayer {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Collects the FlyingObjectParallaxElement children; the re-entry range runs from the screen's
  // right edge to the start point.
  void Init() override;
  void UpdateFrame(float moveSpeed) override;
  void UpdateFrame() override;

  float MinStart() const { return _minStart; }
  float MaxStart() const { return _maxStart; }

 private:
  void Recycle(FlyingObjectParallaxElement& e);

  engine::Ref<engine::Node> _repositionPoint_start;
  engine::Ref<engine::Node> _repositionPoint_end;
  std::vector<engine::Ref<FlyingObjectParallaxElement>> _arrayElements;
  float _minStart = 0, _maxStart = 0;
};

}  // namespace popride
