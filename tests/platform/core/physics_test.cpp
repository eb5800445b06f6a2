/*
 * Checks which 2D colliders are found by point and area queries on the physics world, and by
 * queries made on a single collider. The fixture starts an engine with one scene, and its helpers
 * hang a box or circle on a new child of the scene root. The tests then move, turn, scale, disable
 * or destroy those nodes and query again, with no engine step in between. Hits come back sorted by
 * z and then by enable order, so the order in which a test creates its colliders is part of what
 * it expects.
 */
#include "platform/core/physics.h"

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {
namespace {

struct PhysicsTest : ::testing::Test {
  // Must stay the first member: the scene root and the physics reference below are initialised
  // from it, in declaration order.
  Engine engine{[] {
    EngineConfig c;
    c.seed = 1;
    return c;
  }()};
  Node* root = engine.GetWorld().CreateScene("s")->Root();
  Physics2D& physics = engine.Physics();

  BoxCollider2D* Box(const char* name, Vec3 pos, Vec2 size = {1, 1}, int layer = 0) {
    Node* n = root->CreateChild(name);
    n->SetPosition(pos);
    n->SetLayer(layer);
    auto* c = n->AddComponent<BoxCollider2D>();
    c->SetSize(size);
    return c;
  }
  CircleCollider2D* Circle(const char* name, Vec3 pos, float r, int layer = 0) {
    Node* n = root->CreateChild(name);
    n->SetPosition(pos);
    n->SetLayer(layer);
    auto* c = n->AddComponent<CircleCollider2D>();
    c->SetRadius(r);
    return c;
  }
};

TEST_F(PhysicsTest, PointQueriesHonourLayerMasksAndEnabledState) {
  auto* ground = Box("Ground", {0, 0, 0});
  auto* b1 = Box("B1", {0, 0, 0}, {1, 1}, 8);
  auto* b2 = Circle("B2", {0.2f, 0, 0}, 0.5f, 8);
  Collider2D* hits[8];
  // 256 is 1 << 8, so the ground on layer 0 is left out.
  EXPECT_EQ(physics.OverlapPoint({0, 0}, 256, hits, 8), 2);
  EXPECT_EQ(hits[0], b1);
  EXPECT_EQ(hits[1], b2);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, kAllLayers, hits, 8), 3);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, 1, hits, 8), 1);
  EXPECT_EQ(hits[0], ground);
  // The box ends at x 0.5, while the circle runs from -0.3 to 0.7.
  EXPECT_EQ(physics.OverlapPoint({0.6f, 0}, 256), b2) << "outside the box, inside the circle";
  EXPECT_EQ(physics.OverlapPoint({3, 3}, kAllLayers), nullptr);

  b1->SetEnabled(false);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, 256, hits, 8), 1);
  b1->SetEnabled(true);  // re-enabled: after b2 among equals
  ASSERT_EQ(physics.OverlapPoint({0, 0}, 256, hits, 8), 2);
  EXPECT_EQ(hits[0], b2);
  b2->node()->SetActive(false);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, 256, hits, 8), 1);
  Destroy(b1);
  // b2 is still inactive here, so the count drops to zero only if b1 is gone too.
  EXPECT_EQ(physics.OverlapPoint({0, 0}, 256, hits, 8), 0) << "destroyed at once for queries";
}

TEST_F(PhysicsTest, ShapesFollowRotationScaleAndOffset) {
  // 2 x 1 box scaled (2, 1) then turned 90 degrees: 1 wide and 4 high in the world.
  auto* box = Box("Box", {5, 0, 0}, {2, 1});
  box->node()->SetLocalScale(Vec3{2, 1, 1});
  box->node()->SetLocalRotation(90);
  struct P {
    Vec2 p;
    bool in;
  };
  // The box spans x 4.5 to 5.5 and y -2 to 2. Without the turn it would span x 3 to 7, and the
  // points at x 5.6 and 6.9 would be inside.
  for (P c : {P{{5, 1.9f}, true}, P{{5, -1.9f}, true}, P{{5.45f, 0}, true}, P{{5.6f, 0}, false},
              P{{6.9f, 0}, false}, P{{5, 2.1f}, false}}) {
    EXPECT_EQ(box->OverlapPoint(c.p), c.in) << c.p.x << "," << c.p.y;
  }
  Bounds b = box->GetBounds();
  EXPECT_NEAR(b.extents.x, 0.5f, 1e-4);
  EXPECT_NEAR(b.extents.y, 2, 1e-4);

  // A circle takes the larger scale, and its offset turns with the node.
  auto* circle = Circle("C", {0, 0, 0}, 0.5f);
  circle->SetOffset({1, 0});
  circle->node()->SetLocalScale(Vec3{1, 3, 1});
  circle->node()->SetLocalRotation(90);
  // The centre is at (0, 1) and the radius is 0.5 * 3 = 1.5, so the top edge lies at y 2.5,
  // between the two points tested.
  EXPECT_TRUE(circle->OverlapPoint({0, 1 + 1.4f}));
  EXPECT_FALSE(circle->OverlapPoint({0, 1 + 1.6f}));
  // An unturned offset would put the centre at (1, 0), only 0.5 away from this point.
  EXPECT_FALSE(circle->OverlapPoint({1.5f, 0}));

  // Scaled to nothing: hits nothing.
  box->node()->SetLocalScale(0);
  EXPECT_FALSE(box->OverlapPoint({5, 0}));
}

TEST_F(PhysicsTest, ColliderOverlapUsesTrueShapesAndTheFilter) {
  auto* item = Box("Item", {0, 0, 0});
  item->node()->SetLocalRotation(45);
  // Its bounding box reaches 0.707; a box whose corner sits inside that but outside the diamond.
  auto* corner = Box("Corner", {1.15f, 1.15f, 0});
  // Its left edge at x 0.65 is just inside the diamond's tip at 0.707.
  auto* side = Box("Side", {1.15f, 0, 0}, {1, 1}, 3);
  // Its top at y -0.6 reaches past the diamond's lower tip at -0.707.
  auto* trigger = Circle("Trigger", {0, -1.1f, 0}, 0.5f);
  trigger->SetTrigger(true);
  Collider2D* hits[5];
  int n = item->Overlap(ContactFilter::NoFilter(), hits, 5);
  // The item does not report itself, and the corner box misses the diamond.
  ASSERT_EQ(n, 2);
  EXPECT_EQ(hits[0], side);
  EXPECT_EQ(hits[1], trigger);
  ContactFilter noTriggers;
  noTriggers.useTriggers = false;
  EXPECT_EQ(item->Overlap(noTriggers, hits, 5), 1);
  EXPECT_EQ(item->Overlap(ContactFilter::Layers(1 << 3), hits, 5), 1);

  // The axis-aligned box of the item does reach the corner box.
  Bounds ib = item->GetBounds();
  n = physics.OverlapArea(ib.Min().xy(), ib.Max().xy(), ContactFilter::NoFilter(), hits, 5);
  EXPECT_EQ(n, 4) << "the item itself, corner, side and trigger";
  EXPECT_NE(std::find(hits, hits + n, corner), hits + n);

  item->SetEnabled(false);
  EXPECT_EQ(item->Overlap(ContactFilter::NoFilter(), hits, 5), 0);
}

TEST_F(PhysicsTest, ResultsAreOrderedByZThenEnableOrderAndCappedByCapacity) {
  auto* a = Box("A", {0, 0, 0});
  auto* b = Box("B", {0, 0, -1});
  auto* c = Box("C", {0, 0, 2});
  auto* d = Box("D", {0, 0, -1});
  auto* e = Box("E", {0, 0, 0});
  Collider2D* hits[5] = {};
  ASSERT_EQ(physics.OverlapPoint({0, 0}, kAllLayers, hits, 5), 5);
  EXPECT_EQ((std::vector<Collider2D*>(hits, hits + 5)), (std::vector<Collider2D*>{b, d, a, e, c}));
  Collider2D* three[3];
  ASSERT_EQ(physics.OverlapPoint({0, 0}, kAllLayers, three, 3), 3);
  // A short buffer gets the front of the sorted order, not the first three created.
  EXPECT_EQ((std::vector<Collider2D*>(three, three + 3)), (std::vector<Collider2D*>{b, d, a}));
  // With no room or no buffer the result is 0, not the number of matches.
  EXPECT_EQ(physics.OverlapPoint({0, 0}, kAllLayers, three, 0), 0);
  EXPECT_EQ(physics.OverlapPoint({0, 0}, kAllLayers, nullptr, 3), 0);
}

}  // namespace
}  // namespace engine
