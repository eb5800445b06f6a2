/*
 * Answers overlap queries for points, areas and colliders against a flat list of enabled
 * colliders; it moves nothing. Colliders join the list when enabled and leave it when disabled.
 * Each query goes through Collect, which filters the list, runs an exact shape test and fills the
 * caller's buffer in order of z, lowest first. World shapes are rebuilt from the node's transform
 * for each test, so they follow it without any update call.
 */
#include "platform/core/physics.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace engine {

namespace {

// Bit n stands for layer n, so mask 5 accepts layers 0 and 2. kAllLayers passes even layers
// outside 0 to 31; for other masks the range check comes first because shifting by 32 or more is
// undefined.
bool LayerInMask(int layer, int mask) {
  if (mask == kAllLayers) return true;
  if (layer < 0 || layer > 31) return false;
  return (uint32_t(mask) >> uint32_t(layer)) & 1u;
}

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// For a convex quad, a point is inside when it is on the same side of all four edges. Accepting
// either side makes the winding irrelevant, which matters because a mirroring transform reverses
// it. Points on an edge count as inside.
bool PointInQuad(const Vec2 q[4], Vec2 p) {
  bool pos = false, neg = false;
  for (int i = 0; i < 4; ++i) {
    float c = Cross(q[(i + 1) % 4] - q[i], p - q[i]);
    pos |= c > 0;
    neg |= c < 0;
  }
  return !(pos && neg);
}

// Projects p onto the line and clamps to the ends: for (0, 0) to (4, 0) and p (6, 1), t drops from
// 1.5 to 1 and the result is 4 + 1 = 5. A zero-length segment measures to a.
float SegmentDistanceSq(Vec2 p, Vec2 a, Vec2 b) {
  Vec2 ab = b - a;
  float len = Dot(ab, ab);
  float t = len > 0 ? std::clamp(Dot(p - a, ab) / len, 0.0f, 1.0f) : 0.0f;
  Vec2 d = p - (a + ab * t);
  return Dot(d, d);
}

// True when no edge normal of either quad separates them.
bool QuadsOverlap(const Vec2 a[4], const Vec2 b[4]) {
  for (const Vec2* q : {a, b}) {
    for (int i = 0; i < 4; ++i) {
      Vec2 e = q[(i + 1) % 4] - q[i];
      // Left unnormalized, since both quads' projections scale alike and are only compared with
      // each other.
      Vec2 axis{-e.y, e.x};
      // An edge of zero length has no normal to test.
      if (axis.x == 0 && axis.y == 0) continue;
      float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
      for (int k = 0; k < 4; ++k) {
        float pa = Dot(a[k], axis), pb = Dot(b[k], axis);
        amin = std::min(amin, pa), amax = std::max(amax, pa);
        bmin = std::min(bmin, pb), bmax = std::max(bmax, pb);
      }
      // One gap is enough to prove separation. The strict comparison makes quads that only touch
      // overlap.
      if (amax < bmin || bmax < amin) return false;
    }
  }
  return true;
}

bool QuadCircleOverlap(const Vec2 q[4], Vec2 c, float r) {
  // Catches a small circle well inside the quad, which comes near none of the edges tested below.
  if (PointInQuad(q, c)) return true;
  for (int i = 0; i < 4; ++i)
    if (SegmentDistanceSq(c, q[i], q[(i + 1) % 4]) <= r * r) return true;
  return false;
}

// Needs at least one point. The result is a centre and half sizes: x from 2 to 6 gives 4 and 2.
Bounds BoxOf(const Vec2* pts, int n, float z) {
  float x0 = pts[0].x, x1 = pts[0].x, y0 = pts[0].y, y1 = pts[0].y;
  for (int i = 1; i < n; ++i) {
    x0 = std::min(x0, pts[i].x), x1 = std::max(x1, pts[i].x);
    y0 = std::min(y0, pts[i].y), y1 = std::max(y1, pts[i].y);
  }
  return {{(x0 + x1) * 0.5f, (y0 + y1) * 0.5f, z}, {(x1 - x0) * 0.5f, (y1 - y0) * 0.5f, 0}};
}

float NodeZ(const Collider2D* c) { return c->node() ? c->node()->Position().z : 0.0f; }

}  // namespace

bool ContactFilter::Accepts(const Collider2D& c) const {
  if (useLayerMask && !LayerInMask(c.Layer(), layerMask)) return false;
  if (!useTriggers && c.IsTrigger()) return false;
  return true;
}

// --- Collider2D
// -----------------------------------------------------------------------------------

int Collider2D::Layer() const { return node() ? node()->Layer() : 0; }

void Collider2D::VisitCommonFields(FieldVisitor& f) {
  f("offset", _offset);
  f("isTrigger", _isTrigger);
}

void Collider2D::OnEnable() {
  if (Engine* e = Engine::Current()) {
    // Remembered so that OnDisable removes the collider from the same world it joined, whatever
    // engine is current by then.
    _registeredWith = &e->Physics();
    _registeredWith->Add(this);
  }
}

void Collider2D::OnDisable() {
  if (_registeredWith) _registeredWith->Remove(this);
  _registeredWith = nullptr;
}

int Collider2D::Overlap(const ContactFilter& filter, Collider2D** results, int capacity) const {
  if (!_registeredWith || !IsActiveAndEnabled()) return 0;
  return _registeredWith->OverlapCollider(*this, filter, results, capacity);
}

void BoxCollider2D::Fields(FieldVisitor& f) {
  f("size", _size);
  VisitCommonFields(f);
}

Collider2D::WorldShape BoxCollider2D::World() const {
  WorldShape s;
  s.shape = ColliderShape::Box;
  if (!node()) {
    s.degenerate = true;
    return s;
  }
  const Affine2D& m = node()->LocalToWorld();
  float hx = _size.x * 0.5f, hy = _size.y * 0.5f;
  // The corners go round the box in order, as the edge tests take each neighbouring pair as a
  // side. Transforming each one keeps rotation and skew.
  s.corners[0] = m.Apply(_offset + Vec2{-hx, -hy});
  s.corners[1] = m.Apply(_offset + Vec2{hx, -hy});
  s.corners[2] = m.Apply(_offset + Vec2{hx, hy});
  s.corners[3] = m.Apply(_offset + Vec2{-hx, hy});
  s.center = m.Apply(_offset);
  // Flattened or non-positive boxes are marked so that Overlaps rejects them before any geometry
  // is done.
  s.degenerate = std::abs(m.Determinant()) < 1e-12f || hx <= 0 || hy <= 0;
  return s;
}

bool BoxCollider2D::OverlapPoint(Vec2 world) const {
  if (!node()) return false;
  const Affine2D& m = node()->LocalToWorld();
  if (std::abs(m.Determinant()) < 1e-12f) return false;
  // Testing in the node's space keeps the box axis-aligned however the node is turned. The inverse
  // exists only because a near-zero determinant returned above.
  Vec2 p = m.Inverse().Apply(world) - _offset;
  return std::abs(p.x) <= _size.x * 0.5f && std::abs(p.y) <= _size.y * 0.5f;
}

// The bounds enclose the transformed corners, so a square of side 2 turned by 45 degrees gets half
// sizes of about 1.41.
Bounds BoxCollider2D::GetBounds() const {
  WorldShape s = World();
  return BoxOf(s.corners, 4, NodeZ(this));
}

void CircleCollider2D::Fields(FieldVisitor& f) {
  f("radius", _radius);
  VisitCommonFields(f);
}

Collider2D::WorldShape CircleCollider2D::World() const {
  WorldShape s;
  s.shape = ColliderShape::Circle;
  if (!node()) {
    s.degenerate = true;
    return s;
  }
  const Affine2D& m = node()->LocalToWorld();
  float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
  s.center = m.Apply(_offset);
  // The shape stays a circle under uneven scale, using the longer axis: lengths 2 and 3 with
  // radius 0.5 give 1.5.
  s.radius = _radius * std::max(sx, sy);
  // The negated test also marks a NaN radius as degenerate.
  s.degenerate = !(s.radius > 0);
  return s;
}

bool CircleCollider2D::OverlapPoint(Vec2 world) const {
  WorldShape s = World();
  if (s.degenerate) return false;
  Vec2 d = world - s.center;
  return Dot(d, d) <= s.radius * s.radius;
}

Bounds CircleCollider2D::GetBounds() const {
  WorldShape s = World();
  return {{s.center.x, s.center.y, NodeZ(this)}, {s.radius, s.radius, 0}};
}

// --- Physics2D
// ------------------------------------------------------------------------------------

Physics2D::Physics2D() { _colliders.reserve(256); }

void Physics2D::Add(Collider2D* c) {
  // Adding a collider twice would make queries report it twice.
  if (!c || std::find(_colliders.begin(), _colliders.end(), c) != _colliders.end()) return;
  c->_seq = ++_seq;
  _colliders.push_back(c);
}

void Physics2D::Remove(Collider2D* c) {
  auto it = std::find(_colliders.begin(), _colliders.end(), c);
  // Erasing, rather than swapping in the last entry, keeps the enable order that Collect uses for
  // ties.
  if (it != _colliders.end()) _colliders.erase(it);
}

bool Physics2D::Overlaps(const Collider2D::WorldShape& a, const Collider2D::WorldShape& b) {
  if (a.degenerate || b.degenerate) return false;
  bool ac = a.shape == ColliderShape::Circle, bc = b.shape == ColliderShape::Circle;
  if (ac && bc) {
    Vec2 d = a.center - b.center;
    float r = a.radius + b.radius;
    // Squared values avoid a root. Radii 1 and 2 with centres 3 apart give 9 <= 9, so touching
    // circles overlap.
    return Dot(d, d) <= r * r;
  }
  if (ac) return QuadCircleOverlap(b.corners, a.center, a.radius);
  if (bc) return QuadCircleOverlap(a.corners, b.center, b.radius);
  return QuadsOverlap(a.corners, b.corners);
}

// Keeps the lowest-z matches in a bounded, sorted buffer and returns how many were stored, not how
// many matched. With capacity 2 and z values 5, 1, 3 the buffer goes 5, then 1 5, then 1 3.
template <class Pred>
int Physics2D::Collect(const ContactFilter& filter, const Collider2D* skip, Collider2D** results,
                       int capacity, Pred&& pred) const {
  if (!results || capacity <= 0) return 0;
  int n = 0;
  for (Collider2D* c : _colliders) {
    // These cheap checks come before pred, which may have to build a world shape.
    if (c == skip || c->IsDestroyed() || !c->IsActiveAndEnabled() || !filter.Accepts(*c)) continue;
    if (!pred(*c)) continue;
    // Keep the buffer sorted by z; colliders arrive in enable order, so ties stay in it.
    float z = NodeZ(c);
    int pos;
    if (n < capacity) {
      // While there is room the new entry starts at the end; once full, it takes the place of the
      // last one only if its z is lower, so on a tie the earlier collider stays.
      pos = n++;
    } else if (z < NodeZ(results[capacity - 1])) {
      pos = capacity - 1;
    } else {
      continue;
    }
    // Shifts entries with a higher z up by one. The strict comparison leaves equal ones in enable
    // order.
    while (pos > 0 && z < NodeZ(results[pos - 1])) {
      results[pos] = results[pos - 1];
      --pos;
    }
    results[pos] = c;
  }
  return n;
}

int Physics2D::OverlapPoint(Vec2 world, const ContactFilter& filter, Collider2D** results,
                            int capacity) const {
  return Collect(filter, nullptr, results, capacity,
                 [&](const Collider2D& c) { return c.OverlapPoint(world); });
}

int Physics2D::OverlapPoint(Vec2 world, int layerMask, Collider2D** results, int capacity) const {
  return OverlapPoint(world, ContactFilter::Layers(layerMask), results, capacity);
}

Collider2D* Physics2D::OverlapPoint(Vec2 world, int layerMask) const {
  Collider2D* first = nullptr;
  // With room for one result, Collect leaves the match with the lowest z, or the earliest enabled
  // among equals.
  return OverlapPoint(world, layerMask, &first, 1) ? first : nullptr;
}

int Physics2D::OverlapArea(Vec2 a, Vec2 b, const ContactFilter& filter, Collider2D** results,
                           int capacity) const {
  Collider2D::WorldShape box;
  // a and b may be any two opposite corners, in any order.
  float x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  float y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  box.corners[0] = {x0, y0};
  box.corners[1] = {x1, y0};
  box.corners[2] = {x1, y1};
  box.corners[3] = {x0, y1};
  box.center = {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
  return Collect(filter, nullptr, results, capacity,
                 [&](const Collider2D& c) { return Overlaps(box, c.World()); });
}

int Physics2D::OverlapCollider(const Collider2D& self, const ContactFilter& filter,
                               Collider2D** results, int capacity) const {
  // Built once for the whole query. The filter applies to the other colliders only, not to self,
  // and a degenerate self matches nothing.
  Collider2D::WorldShape mine = self.World();
  return Collect(filter, &self, results, capacity,
                 [&](const Collider2D& c) { return Overlaps(mine, c.World()); });
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::BoxCollider2D);
ENGINE_REGISTER_COMPONENT(engine::CircleCollider2D);
