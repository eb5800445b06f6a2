// The shapes minigame on its real template: three shapes chosen from the template's eight, one
// basket at a time at one spot, the shape's name when the basket shows it, wrong shapes sent
// back, the next basket 3.5 s later, the closing after the third, and the airborne variant.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/shapes/minigame_shapes.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// The ids a chosen shape may carry. Each id drawn by the game is looked up here, so a shape added
// to the template or renamed in it needs the same change in this set.
const std::set<std::string> kShapes = {"circle", "square", "triangle", "star",
                                       "heart",  "rectangle", "oval", "diamond"};

// Wraps the repeated moves of a round: build the game, let everything come up, find the basket on
// stage and drop the shape that fits it. The tests then advance time in fixed amounts and check
// what happened between two moments, so changing one of the game's delays means recomputing the
// sums in the tests that step across it.
class ShapesTest : public MinigameTest {
 protected:
  Minigame_Shapes* BuildShapes(bool airborne = false) {
    // The element list is empty because this game asks for none; ElementsNeeded() is checked to be
    // 0 below.
    return Build<Minigame_Shapes>("minigames/Shapes", {}, airborne);
  }
  // Basket lands at 0.86 s, shapes come 1.25 s later, 0.2 s apart: all ready by 2.7 s.
  void WaitUntilReady() { StepSeconds(2.8f); }

  // Gives whichever basket the game has on stage at the moment of the call, so the answer changes
  // once the next one arrives. Tests that compare baskets keep the pointer they got before the
  // drop.
  static ItemShapePlace* Basket(Minigame_Shapes* g) {
    return dynamic_cast<ItemShapePlace*>(g->SpawnedBasket());
  }
  // Drops the matching shape into the basket now shown; returns the basket.
  ItemShapePlace* DropRightShape(Minigame_Shapes* g) {
    // ASSERT_NE contains a plain return and does not compile in a function that returns a value.
    // EXPECT_NE records the failure instead, and the explicit return keeps a null pointer from
    // being used.
    ItemShapePlace* basket = Basket(g);
    EXPECT_NE(basket, nullptr);
    if (!basket) return nullptr;
    // A shape fits a basket when its objectID equals the basket's placeID, so the basket's own id
    // finds the shape.
    ItemDrag* shape = Item(g, basket->placeID);
    EXPECT_NE(shape, nullptr);
    if (!shape) return nullptr;
    const engine::Vec2 into = basket->HelpPoint();
    Drag(shape->node()->Position(), {into.x, into.y, 0});
    return basket;
  }
  // Counts by ActiveInHierarchy, so a basket below a switched-off parent does not count. The
  // result is 1 while a basket is on stage and 0 in the pause between two baskets.
  static int ActiveBaskets(Minigame_Shapes* g) {
    int n = 0;
    for (auto& p : g->Places()) n += p->node()->ActiveInHierarchy() ? 1 : 0;
    return n;
  }
};

// Repeats the build under six seeds and compares each result with spots read from the template
// itself, so moving the spots in the template needs no change here.
TEST_F(ShapesTest, ThreeShapesFromTheTemplateOnItsFirstThreeSpots) {
  // The template's distinct item spots, in authored order: where the chosen shapes stand.
  auto tpl = app->GetResources().Load<engine::Template>("minigames/Shapes");
  ASSERT_NE(tpl, nullptr);
  // Items may share a spot, so a position is added only the first time it is seen: A, B, A, C
  // becomes A, B, C.
  std::vector<Vec3> spots;
  for (auto& child : tpl->Root()->Find("Items")->Children())
    if (std::find(spots.begin(), spots.end(), child->LocalPosition()) == spots.end())
      spots.push_back(child->LocalPosition());
  // Must come before the resize, which would otherwise fill a shorter list with default positions
  // that the template never had.
  ASSERT_GE(spots.size(), 3u);
  spots.resize(3);

  // A set of sets, so the same three shapes drawn in another order count as one pick.
  std::set<std::set<std::string>> picks;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Start(2048, 1536, seed);
    Minigame_Shapes* g = BuildShapes();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->minigameID, "Shapes");
    EXPECT_EQ(g->ElementsNeeded(), 0) << "the shapes come from the template";
    // All eight shapes stay in Dragables() even though three are in play; the loop after the wait
    // checks that the other five are inactive.
    ASSERT_EQ(g->Dragables().size(), 8u);
    ASSERT_EQ(g->SpawningShapes().size(), 3u);
    std::set<std::string> ids(g->SpawnedShapeTypes().begin(), g->SpawnedShapeTypes().end());
    EXPECT_EQ(ids.size(), 3u) << "three different shapes";
    for (auto& id : ids) EXPECT_TRUE(kShapes.count(id)) << id;
    // One basket per chosen shape, each saying that shape's name.
    ASSERT_EQ(g->SpawningBaskets().size(), 3u);
    for (auto& b : g->SpawningBaskets()) {
      EXPECT_TRUE(ids.count(b->placeID));
      // The clip name is built from the id: "circle" gives "fx_tx_circle".
      EXPECT_EQ(dynamic_cast<ItemShapePlace*>(b.Get())->IconNameSfx(), "fx_tx_" + b->placeID);
    }
    std::vector<Vec3> at;
    for (auto& s : g->SpawningShapes()) at.push_back(s->node()->LocalPosition());
    // The shapes may be dealt to the three spots in any order, so the positions are compared as a
    // permutation and not index by index.
    EXPECT_TRUE(std::is_permutation(at.begin(), at.end(), spots.begin()));
    WaitUntilReady();
    for (auto& d : g->Dragables())
      EXPECT_EQ(d->node()->ActiveInHierarchy(), ids.count(d->objectID) == 1) << d->objectID;
    EXPECT_EQ(ActiveBaskets(g), 1) << "one basket at a time";
    picks.insert(ids);
  }
  EXPECT_GT(picks.size(), 1u) << "games pick different shapes";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(ShapesTest, GroundBasketFliesInOverItsShadowThenTheShapesComeUp) {
  // Taken before the build because the basket's arrival starts with it; the sound times below are
  // measured from here.
  const double t0 = Now();
  Minigame_Shapes* g = BuildShapes();
  ItemShapePlace* basket = Basket(g);
  ASSERT_NE(basket, nullptr);
  const Vec3 spot = g->BasketPos();
  ASSERT_NE(basket->Shadow(), nullptr);
  // While the basket flies, its shadow hangs outside the game's node and marks the landing spot.
  // It is put back under the basket on landing, which is checked after the first second.
  EXPECT_FALSE(basket->Shadow()->IsChildOf(g->node())) << "the shadow waits on the ground";
  EXPECT_NEAR(basket->Shadow()->Position().x, spot.x, 1e-3);
  EXPECT_GT(basket->node()->Position().x, spot.x + 5) << "it comes in from the right";
  StepSeconds(1.0f);
  EXPECT_EQ(basket->state, 1);
  EXPECT_TRUE(basket->Collider()->Enabled());
  EXPECT_NEAR(basket->node()->Position().x, spot.x, 1e-4);
  EXPECT_NEAR(basket->node()->Position().y, spot.y, 1e-4);
  EXPECT_EQ(basket->Shadow()->Parent(), basket->node()) << "back under its basket";
  EXPECT_TRUE(basket->Shadow()->ActiveInHierarchy());
  WaitUntilReady();
  for (auto& s : g->SpawningShapes()) EXPECT_EQ(s->state, ItemDrag::Ready);

  ASSERT_EQ(Count("fx_spawn_whoosh"), 1);
  EXPECT_NEAR(Times("fx_spawn_whoosh")[0] - t0, 0.2, 0.03);
  // A pop can be either of two clips, so both lists are merged and sorted to get the order in
  // which the shapes came up.
  std::vector<double> pops = Times("fx_spawn_pop1");
  for (double t : Times("fx_spawn_pop2")) pops.push_back(t);
  std::sort(pops.begin(), pops.end());
  ASSERT_EQ(pops.size(), 3u);
  // Landed at 0.86 s (0.7 s jump, 0.16 s squash), shapes 1.25 s later, 0.2 s apart.
  EXPECT_NEAR(pops[0] - t0, 2.11, 0.04);
  // Three shapes have two gaps of 0.2 s between them, hence 0.4 s from first to last.
  EXPECT_NEAR(pops[2] - pops[0], 0.4, 0.03);
  ASSERT_EQ(Count("fx_tx_match_the_silhouettes"), 1);
  EXPECT_NEAR(Times("fx_tx_match_the_silhouettes")[0] - pops[2], 0.2, 0.03);
}

TEST_F(ShapesTest, AirborneBasketGrowsInPlaceWithoutShadowAndFloats) {
  const double t0 = Now();
  Minigame_Shapes* g = BuildShapes(/*airborne=*/true);
  ItemShapePlace* basket = Basket(g);
  ASSERT_NE(basket, nullptr);
  // Checked before any step, while the basket is still at the start of its growth.
  EXPECT_NEAR(basket->node()->Position().x, g->BasketPos().x, 1e-4) << "no flight";
  EXPECT_LT(basket->node()->LocalScale().x, 0.01f) << "it grows from nothing";
  StepSeconds(0.2f);
  EXPECT_EQ(basket->state, 1);
  EXPECT_NEAR(basket->node()->LocalScale().x, 1, 1e-4);
  EXPECT_FALSE(basket->Shadow()->ActiveInHierarchy());
  // Node and renderer are separate switches, and both have to be off on airborne levels.
  EXPECT_FALSE(basket->Shadow()->GetComponent<engine::SpriteRenderer>()->Enabled());
  StepSeconds(0.6f);
  // Shapes come 0.5 s after the 0.15 s growth.
  EXPECT_EQ(Count("fx_spawn_whoosh"), 0);
  // At 0.8 s the first shape, due at 0.15 + 0.5 = 0.65 s, has come up. The others may still be
  // missing, so the test asks for at least one pop and looks at the earliest.
  ASSERT_GE(Count("fx_spawn_pop1") + Count("fx_spawn_pop2"), 1);
  std::vector<double> pops = Times("fx_spawn_pop1");
  for (double t : Times("fx_spawn_pop2")) pops.push_back(t);
  EXPECT_NEAR(*std::min_element(pops.begin(), pops.end()) - t0, 0.65, 0.04);
  // The basket floats: its body leaves its resting spot.
  engine::Node* body = basket->node()->Find("Body");
  ASSERT_NE(body, nullptr);
  StepSeconds(1.0f);
  const Vec3 p = body->LocalPosition();
  // Offsets on both axes and the rotation are added up, since any one of them may be passing
  // through zero at the sampled moment.
  EXPECT_GT(std::abs(p.x) + std::abs(p.y) + std::abs(body->LocalRotation()), 1e-3);
}

TEST_F(ShapesTest, RightShapeSinksInIsNamedAndTheNextBasketComesToTheSameSpot) {
  Minigame_Shapes* g = BuildShapes();
  WaitUntilReady();
  const Vec3 spot = g->BasketPos();
  ItemShapePlace* first = Basket(g);
  ItemDrag* shape = Item(g, first->placeID);
  const std::string name = first->IconNameSfx();
  ASSERT_EQ(DropRightShape(g), first);
  // Read right after the drag returns, so this is the moment of release. The shape lands 1.0 s
  // later.
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(shape->state, ItemDrag::Idle);
  // The basket stops taking drops at the release, well before the score goes up at the landing.
  EXPECT_FALSE(first->Collider()->Enabled());
  ASSERT_EQ(Events("minigame_drop").size(), 1u);
  // The fallback is the opposite of the expected value, so an event without the field fails the
  // check.
  EXPECT_EQ(Events("minigame_drop")[0].value("accepted", false), true);
  EXPECT_EQ(Events("minigame_drop")[0].value("item", ""), first->placeID);
  StepSeconds(0.5f);
  EXPECT_FALSE(first->ReceivedShape()->node()->ActiveInHierarchy()) << "not before it landed";
  StepSeconds(0.55f);
  // Landed: the basket shows the shape and says its name at that moment.
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_TRUE(first->ReceivedShape()->node()->ActiveInHierarchy());
  EXPECT_EQ(first->ReceivedItem(), shape);
  EXPECT_NEAR(first->node()->Find("Body")->LocalScale().x, 1.0f, 1e-4)
      << "the hover highlight does not stay on the basket that took the shape";
  ASSERT_EQ(Count(name), 1);
  EXPECT_NEAR(Times(name)[0] - drop, 1.0, 0.04);
  const double landed = Times(name)[0];
  EXPECT_EQ(shape->node()->Parent()->Name(), "Items") << "the shape is not re-parented";
  for (auto* r : {shape->node()->Find("Body/Picture")->GetComponent<engine::SpriteRenderer>()}) {
    EXPECT_EQ(r->GetMaskInteraction(), engine::MaskInteraction::VisibleOutsideMask);
    EXPECT_EQ(r->SortingOrder(), 10) << "back behind the basket's front";
  }
  // The clock stands 0.05 s past the landing. This step leads to 1.95 s and the next to 2.15 s,
  // one on each side of the 2 s hide.
  StepSeconds(1.9f);
  EXPECT_TRUE(first->node()->ActiveInHierarchy());
  StepSeconds(0.2f);
  EXPECT_FALSE(first->node()->ActiveInHierarchy()) << "hides 2 s after showing the shape";
  EXPECT_FALSE(shape->node()->ActiveInHierarchy());
  EXPECT_EQ(ActiveBaskets(g), 0);

  // 3.5 s after the shape was received the next basket flies in to the same spot.
  StepSeconds(1.25f);
  EXPECT_EQ(ActiveBaskets(g), 0);
  // From 3.4 s to 3.6 s after the landing, across the 3.5 s at which the next basket comes.
  StepSeconds(0.2f);
  ItemShapePlace* second = Basket(g);
  ASSERT_NE(second, first);
  EXPECT_TRUE(second->node()->ActiveInHierarchy());
  StepSeconds(0.2f);
  ASSERT_EQ(Count("fx_spawn_whoosh"), 2);
  EXPECT_NEAR(Times("fx_spawn_whoosh")[1] - landed, 3.5 + 0.2, 0.04);
  StepSeconds(1.0f);
  EXPECT_EQ(second->state, 1);
  EXPECT_NEAR(second->node()->Position().x, spot.x, 1e-4);
  EXPECT_NEAR(second->node()->Position().y, spot.y, 1e-4);
  EXPECT_NE(second->placeID, first->placeID);
}

TEST_F(ShapesTest, WrongShapeGoesBackWithTheShake) {
  Minigame_Shapes* g = BuildShapes();
  WaitUntilReady();
  ItemShapePlace* basket = Basket(g);
  // Two of the three chosen shapes do not fit; the loop keeps the last of them.
  ItemDrag* wrong = nullptr;
  for (auto& s : g->SpawningShapes())
    if (s->objectID != basket->placeID) wrong = s.Get();
  ASSERT_NE(wrong, nullptr);
  const Vec3 home = wrong->DefaultPosition();
  const engine::Vec2 into = basket->HelpPoint();
  Drag(home, {into.x, into.y, 0});
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_tx_try_again"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  // The way back takes time: the shape is Returning right after the release and Ready again within
  // the second stepped below.
  EXPECT_EQ(wrong->state, ItemDrag::Returning);
  StepSeconds(1.0f);
  EXPECT_EQ(wrong->state, ItemDrag::Ready);
  EXPECT_NEAR(wrong->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(wrong->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(g->ScoreReached(), 0);
  EXPECT_EQ(basket->state, 1);
  EXPECT_TRUE(basket->Collider()->Enabled()) << "the basket still waits for its shape";
  ASSERT_EQ(Events("minigame_drop").size(), 1u);
  EXPECT_EQ(Events("minigame_drop")[0].value("accepted", true), false);
  EXPECT_EQ(Events("minigame_drop")[0].value("place", ""), basket->placeID);
}

TEST_F(ShapesTest, ThirdShapeClosesTheGameAndFinishesOnce) {
  Minigame_Shapes* g = BuildShapes();
  // Turns false once the node is destroyed, which lets the end of the test check that the game is
  // gone without touching g.
  engine::Ref<engine::Node> gameNode(g->node());
  WaitUntilReady();
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(DropRightShape(g), nullptr) << "drop " << k;
    if (k < 2) {
      // Only after the first two drops, as no basket follows the third. The last second covers the
      // 0.86 s flight.
      StepSeconds(1.0f + 3.5f + 1.0f);  // pull, next basket, its flight
      EXPECT_FALSE(g->IsClosing());
    }
  }
  StepSeconds(1.05f);
  ASSERT_EQ(g->ScoreReached(), 3);
  EXPECT_TRUE(g->IsClosing());
  // The shape lands 1.0 s after the drop and 1.05 s were stepped, so the win lies 0.05 s back.
  const double won = Now() - 0.05;
  EXPECT_EQ(Count("fx_leveldone1"), 0);
  StepSeconds(2.2f);
  ASSERT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_NEAR(Times("fx_leveldone1")[0] - won, 2.1, 0.05);
  for (auto& d : g->Dragables()) EXPECT_FALSE(d->node()->ActiveInHierarchy());
  for (auto& p : g->Places()) EXPECT_FALSE(p->node()->ActiveInHierarchy());
  StepSeconds(0.75f);
  ASSERT_EQ(Count("fx_tx_you_did_it"), 1);
  EXPECT_NEAR(Times("fx_tx_you_did_it")[0] - won, 2.35, 0.05);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 2.85, 0.05);
  // Runs on to about 7 s after the win, long enough to show a second finish or another basket.
  StepSeconds(4);
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Count("fx_spawn_whoosh"), 3) << "no fourth basket";
  EXPECT_EQ(Events("minigame_drop").size(), 3u);
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// The hint hand shows the shape that fits the basket now shown.
TEST_F(ShapesTest, HintPointsFromTheMatchingShapeToTheBasket) {
  Minigame_Shapes* g = BuildShapes();
  WaitUntilReady();
  // Idle time long enough for a hint to appear. More than one may have come by then, so only the
  // first is read.
  StepSeconds(20);
  const auto hints = Events("minigame_hint");
  ASSERT_GE(hints.size(), 1u);
  EXPECT_EQ(hints[0].value("item", ""), Basket(g)->placeID);
  EXPECT_EQ(hints[0].value("place", ""), Basket(g)->placeID);
}

// Leaving while a basket flies in: its shadow, waiting on the ground, goes with the minigame.
TEST_F(ShapesTest, LeavingWhileTheBasketFliesLeavesNothingBehind) {
  Minigame_Shapes* g = BuildShapes();
  StepSeconds(0.3f);
  // Four lasting children plus the game's node make five. A sixth means the shadow is hanging
  // directly under the root, out of reach of the destruction of the game's node.
  ASSERT_GT(root->ChildCount(), 5u);
  g->Hide();
  engine::Destroy(g->node());
  // Outlasts the rest of the flight and the time at which the shapes would have come up.
  StepSeconds(5);
  EXPECT_EQ(root->ChildCount(), 4u);
  EXPECT_EQ(finished, 0);
}

}  // namespace
}  // namespace popride::testing
