/*
 * Moves bubbles up and left and wraps them on both axes. The layer turns travel into a leftward
 * step, each element adds it and its own rise to _pos and writes the node, then Wrap checks the
 * limits. Init must run first, as it reads the starting positions and sets the rise speed and the
 * vertical limits.
 */
#include "scenery/bubbles_layer.h"

#include "lib/time/utils.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::BubblesParallaxElement);
ENGINE_REGISTER_COMPONENT(popride::BubblesParallaxLayer);

namespace popride {

namespace {
constexpr float kStandingRiseFactor = 3;
}

void BubblesParallaxElement::Init() { ReadNodePosition(); }

void BubblesParallaxElement::UpdateFrame(float moveSpeed) {
  _pos += engine::Vec2{moveSpeed, _ySpeed};
  WritePosition();
}

void BubblesParallaxElement::UpdateFrame() {
  _pos.y += _ySpeed * kStandingRiseFactor;
  WritePosition();
}

void BubblesParallaxElement::SetPosition(float x) {
  _pos.x = x;
  WritePosition();
}

void BubblesParallaxElement::SetPositionY(float y) {
  _pos.y = y;
  WritePosition();
}

void BubblesParallaxElement::SetSpeedY(float ySpeed) {
  _ySpeed = ySpeed;
  WritePosition();
}

void BubblesParallaxLayer::Fields(engine::FieldVisitor& f) {
  ParallaxLayer::Fields(f);
  f("_bubblesSpeedY", _bubblesSpeedY);
  f("_repositionPoint_start", _repositionPoint_start);
  f("_repositionPoint_end", _repositionPoint_end);
}

void BubblesParallaxLayer::Init() {
  if (!_repositionPoint_start || !_repositionPoint_end)
    engine::LogError("BubblesParallaxLayer " + node()->Name() + ": no reposition points");
  CollectChildElements(node(), _bubbles);
  for (auto& b : _bubbles) {
    b->Init();
    b->SetSpeedY(_bubblesSpeedY);
  }
  const float h = WumoLibs::Utils::ScreenBounds2D().extents.y;
  _startY = -(h + 1);
  _endY = h + 1;
}

void BubblesParallaxLayer::Wrap(BubblesParallaxElement& b) {
  // The axes wrap independently, so a bubble past both limits in one frame gets both re-entry
  // coordinates. With a half height of 5, a y of 6 or more becomes -6.
  if (b.Pos().y >= _endY) b.SetPositionY(_startY);
  if (b.Pos().x <= MarkerX(_repositionPoint_end)) b.SetPosition(MarkerX(_repositionPoint_start));
}

void BubblesParallaxLayer::UpdateFrame(float moveSpeed) {
  // Positive travel gives a negative step: multiplier 0.5 and travel 0.2 move a bubble by -0.1 in
  // x.
  const float step = -_parallaxEffectMultiplier * moveSpeed;
  for (auto& ref : _bubbles) {
    BubblesParallaxElement* b = ref.Get();
    if (!b) continue;
    b->UpdateFrame(step);
    Wrap(*b);
  }
}

void BubblesParallaxLayer::UpdateFrame() {
  for (auto& ref : _bubbles) {
    BubblesParallaxElement* b = ref.Get();
    if (!b) continue;
    b->UpdateFrame();
    Wrap(*b);
  }
}

}  // namespace popride
