/*
 * Carries objects left and upward, and recycles them by x alone. Both layer updates move each live
 * element and then call Recycle, which puts one that has passed the end marker at a random x below
 * the screen. The layer's Init prepares the elements first, because re-entry relies on the hidden
 * depth each one computes from its body height.
 */
#include "scenery/flying_object_layer.h"

#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::FlyingObjectParallaxElement);
ENGINE_REGISTER_COMPONENT(popride::FlyingObjectParallaxLayer);

namespace popride {

void FlyingObjectParallaxElement::Fields(engine::FieldVisitor& f) {
  f("_bodyRenderer", _bodyRenderer);
  f("_ySpeed", _ySpeed);
}

void FlyingObjectParallaxElement::Init() {
  ReadNodePosition();
  float halfBody = 0;
  if (engine::SpriteRenderer* r = _bodyRenderer.Get()) halfBody = r->GetBounds().extents.y;
  // Half the body, half the screen and one unit of clearance: 0.5 + 5 + 1 = 6.5, so a body centred
  // on its node re-enters at y -6.5 with its top at -6.
  _hiddenPointY = halfBody + WumoLibs::Utils::ScreenBounds2D().extents.y + 1;
}

void FlyingObjectParallaxElement::UpdateFrame(float moveSpeed) {
  _pos += engine::Vec2{moveSpeed, _ySpeed};
  WritePosition();
}

void FlyingObjectParallaxElement::UpdateFrame() {
  _pos.y += _ySpeed;
  WritePosition();
}

void FlyingObjectParallaxElement::SetPosition(float x) {
  // Resets y as well as x, since nothing else brings a climbing element back down.
  _pos = {x, -_hiddenPointY};
  WritePosition();
}

void FlyingObjectParallaxLayer::Fields(engine::FieldVisitor& f) {
  ParallaxLayer::Fields(f);
  f("_repositionPoint_start", _repositionPoint_start);
  f("_repositionPoint_end", _repositionPoint_end);
}

void FlyingObjectParallaxLayer::Init() {
  if (!_repositionPoint_start || !_repositionPoint_end)
    engine::LogError("FlyingObjectParallaxLayer " + node()->Name() + ": no reposition points");
  CollectChildElements(node(), _arrayElements);
  for (auto& e : _arrayElements) e->Init();
  _minStart = WumoLibs::Utils::ScreenBounds2D().extents.x;
  _maxStart = MarkerX(_repositionPoint_start);
}

void FlyingObjectParallaxLayer::Recycle(FlyingObjectParallaxElement& e) {
  if (e.Pos().x >= MarkerX(_repositionPoint_end)) return;
  engine::Engine* eng = engine::Engine::Current();
  // Without a current engine there is no random source, so the start marker's x, as read in Init,
  // is used.
  e.SetPosition(eng ? eng->GetRandom().Range(_minStart, _maxStart) : _maxStart);
}

void FlyingObjectParallaxLayer::UpdateFrame(float moveSpeed) {
  const float step = -_parallaxEffectMultiplier * moveSpeed;
  for (auto& ref : _arrayElements) {
    FlyingObjectParallaxElement* e = ref.Get();
    if (!e) continue;
    e->UpdateFrame(step);
    Recycle(*e);
  }
}

void FlyingObjectParallaxLayer::UpdateFrame() {
  for (auto& ref : _arrayElements) {
    FlyingObjectParallaxElement* e = ref.Get();
    if (!e) continue;
    e->UpdateFrame();
    Recycle(*e);
  }
}

}  // namespace popride
