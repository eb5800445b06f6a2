// 2D colliders and the queries the game asks of them (Engine::Physics()). There is no
// simulation: colliders are shapes on nodes, tested where their nodes are now.
//
// Shapes follow the node's full world transform: a box is the node's local rectangle
// (offset +- size / 2) mapped through position, rotation and (non-uniform) scale; a circle is
// centred at the mapped offset with radius * the larger of the two axis scales, as physics
// engines do. A collider takes part while it is enabled and its node is active; its layer is
// its node's Layer() (0..31) and a layer mask has bit (1 << layer) set for each layer it takes.
//
// Result order, for every query: increasing world z of the collider's node, ties in the order
// the colliders were enabled (earliest first). Queries write at most `capacity` results into
// the caller's buffer (never allocating) and return how many they wrote; when more overlap, the
// first ones in that order are kept.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace engine {

class Collider2D;

inline constexpr int kAllLayers = -1;

// Which colliders a query may return. The default lets everything through.
struct ContactFilter {
  bool useLayerMask = false;
  int layerMask = kAllLayers;
  bool useTriggers = true;  // false: trigger colliders are left out

  static ContactFilter NoFilter() { return {}; }
  static ContactFilter Layers(int mask) { return {true, mask, true}; }
  bool Accepts(const Collider2D& c) const;
  void Fields(FieldVisitor& f) {
    f("useLayerMask", useLayerMask);
    f("layerMask", layerMask);
    f("useTriggers", useTriggers);
  }
};

enum class ColliderShape { Box, Circle };

class Collider2D : public Component {
 public:
  virtual ColliderShape Shape() const = 0;

  Vec2 Offset() const { return _offset; }
  void SetOffset(Vec2 o) { _offset = o; }
  bool IsTrigger() const { return _isTrigger; }
  void SetTrigger(bool t) { _isTrigger = t; }
  int Layer() const;

  // Whether the world point lies inside (edges included).
  virtual bool OverlapPoint(Vec2 world) const = 0;
  // The other enabled colliders that overlap this one (touching counts), filtered.
  int Overlap(const ContactFilter& filter, Collider2D** results, int capacity) const;
  // The world axis-aligned box around the shape.
  virtual Bounds GetBounds() const = 0;

  // World outline for the shape tests: a box's four corners (counter-clockwise or clockwise) or
  // a circle's centre and radius.
  struct WorldShape {
    ColliderShape shape = ColliderShape::Box;
    Vec2 corners[4];
    Vec2 center;
    float radius = 0;
    bool degenerate = false;  // scaled to nothing: overlaps nothing
  };
  virtual WorldShape World() const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void VisitCommonFields(FieldVisitor& f);

  Vec2 _offset;
  bool _isTrigger = false;

 private:
  friend class Physics2D;
  uint64_t _seq = 0;
  class Physics2D* _registeredWith = nullptr;
};

// Fields: "size" ([1, 1]), "offset", "isTrigger".
class BoxCollider2D : public Collider2D {
 public:
  void Fields(FieldVisitor& f) override;
  ColliderShape Shape() const override { return ColliderShape::Box; }

  // Local units, before the node's scale.
  Vec2 Size() const { return _size; }
  void SetSize(Vec2 s) { _size = s; }

  bool OverlapPoint(Vec2 world) const override;
  Bounds GetBounds() const override;
  WorldShape World() const override;

 private:
  Vec2 _size{1, 1};
};

// Fields: "radius" (0.5), "offset", "isTrigger".
class CircleCollider2D : public Collider2D {
 public:
  void Fields(FieldVisitor& f) override;
  ColliderShape Shape() const override { return ColliderShape::Circle; }

  // Local units, before the node's scale.
  float Radius() const { return _radius; }
  void SetRadius(float r) { _radius = r; }

  bool OverlapPoint(Vec2 world) const override;
  Bounds GetBounds() const override;
  WorldShape World() const override;

 private:
  float _radius = 0.5f;
};

class Physics2D {
 public:
  Physics2D();

  // Colliders containing the world point on the masked layers.
  int OverlapPoint(Vec2 world, int layerMask, Collider2D** results, int capacity) const;
  int OverlapPoint(Vec2 world, const ContactFilter& filter, Collider2D** results,
                   int capacity) const;
  // The first such collider, or nullptr.
  Collider2D* OverlapPoint(Vec2 world, int layerMask = kAllLayers) const;
  // Colliders overlapping the axis-aligned box with corners a and b.
  int OverlapArea(Vec2 a, Vec2 b, const ContactFilter& filter, Collider2D** results,
                  int capacity) const;
  // Colliders (other than c) overlapping c's shape.
  int OverlapCollider(const Collider2D& c, const ContactFilter& filter, Collider2D** results,
                      int capacity) const;

  // Enabled colliders in enable order.
  const std::vector<Collider2D*>& Colliders() const { return _colliders; }

  void Add(Collider2D* c);
  void Remove(Collider2D* c);

  // Shape tests, exposed for the tests and for game code that has shapes of its own.
  static bool Overlaps(const Collider2D::WorldShape& a, const Collider2D::WorldShape& b);

 private:
  template <class Pred>
  int Collect(const ContactFilter& filter, const Collider2D* skip, Collider2D** results,
              int capacity, Pred&& pred) const;

  std::vector<Collider2D*> _colliders;
  uint64_t _seq = 0;
};

}  // namespace engine
