// The building blocks of a scrolling landscape: a layer turns the ride's travel distance into
// motion of its own elements; an element is one object of a layer with its own copy of its
// position. The whole world slides left while the camera and the vehicle stay put.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/node.h"

namespace popride {

// One depth layer of a landscape.
class ParallaxLayer : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // How far the layer moves per unit of the ride's travel (1: with the ground, 0: not at all).
  float SpeedMultiplier() const { return _parallaxEffectMultiplier; }
  void SetSpeedMultiplier(float m) { _parallaxEffectMultiplier = m; }

  // Collects the layer's elements; called once when the landscape starts.
  virtual void Init() = 0;
  // Moves the layer for a frame in which the ride travelled `moveSpeed` world units.
  virtual void UpdateFrame(float moveSpeed) = 0;

 protected:
  float _parallaxEffectMultiplier = 1;
};

// A layer that keeps moving (vertically) on frames in which the ride stands still.
class IPlayerMovementIndependentLayer {
 public:
  virtual ~IPlayerMovementIndependentLayer() = default;
  virtual void UpdateFrame() = 0;
};

// One object of a layer. It keeps its world position in `_pos` and writes every change back to
// its node as (x, y, 0).
class ParallaxElement : public engine::Component {
 public:
  engine::Vec2 Pos() const { return _pos; }

  virtual void Init() = 0;
  virtual void UpdateFrame(float moveSpeed) = 0;
  // Re-enters the element at x. Every concrete element overrides it; the base throws
  // std::logic_error ("not implemented").
  virtual void SetPosition(float posOnProperAxis);

 protected:
  // _pos from the node's world position.
  void ReadNodePosition();
  // The node's world position from _pos (z 0).
  void WritePosition();

  engine::Vec2 _pos;
};

// The components of kind T on the direct children of `node`, in child order (grandchildren are
// not looked at).
template <class T>
void CollectChildElements(const engine::Node* node, std::vector<engine::Ref<T>>& out) {
  out.clear();
  if (!node) return;
  for (size_t i = 0; i < node->ChildCount(); ++i)
    if (T* t = node->Child(i)->GetComponent<T>()) out.emplace_back(t);
}

// The current world x of a marker node; 0 when it is missing.
float MarkerX(const engine::Ref<engine::Node>& marker);

}  // namespace popride
