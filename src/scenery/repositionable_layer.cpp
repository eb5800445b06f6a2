/*
 * Slides elements left and returns those past the end marker to _xRight. UpdateFrame turns travel
 * into a negative step, moves each live element, tests it against the end marker's current x and
 * only then updates _xRight, so a start point that has moved right takes effect on the next frame.
 * Init has to collect the elements and set _xRight beforehand.
 */
#include "scenery/repositionable_layer.h"

#include "platform/core/log.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(popride::RepositionableParallaxElement);
ENGINE_REGISTER_COMPONENT(popride::RepositionableParallaxLayer);

namespace popride {

void RepositionableParallaxElement::Init() { ReadNodePosition(); }

void RepositionableParallaxElement::UpdateFrame(float moveSpeed) {
  _pos.x += moveSpeed;
  WritePosition();
}

void RepositionableParallaxElement::SetPosition(float x) {
  _pos.x = x;
  WritePosition();
}

void RepositionableParallaxLayer::Fields(engine::FieldVisitor& f) {
  ParallaxLayer::Fields(f);
  f("_repositionPoint_start", _repositionPoint_start);
  f("_repositionPoint_end", _repositionPoint_end);
}

void RepositionableParallaxLayer::Init() {
  if (!_repositionPoint_start || !_repositionPoint_end)
    engine::LogError("RepositionableParallaxLayer " + node()->Name() + ": no reposition points");
  CollectChildElements(node(), _arrayElements);
  for (auto& e : _arrayElements) e->Init();
  _xRight = MarkerX(_repositionPoint_start);
}

void RepositionableParallaxLayer::UpdateFrame(float moveSpeed) {
  const float step = -_parallaxEffectMultiplier * moveSpeed;
  for (auto& ref : _arrayElements) {
    ParallaxElement* e = ref.Get();
    if (!e) continue;
    e->UpdateFrame(step);
    if (e->Pos().x < MarkerX(_repositionPoint_end)) e->SetPosition(_xRight);
  }
  // The start point may itself move (it is a node like any other): never re-enter left of it.
  const float start = MarkerX(_repositionPoint_start);
  // _xRight only grows here: a start marker moving from 20 to 22 raises it to 22, while one moving
  // back to 18 leaves it unchanged.
  if (_xRight < start) _xRight = start;
}

}  // namespace popride
