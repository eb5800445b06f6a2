// The bird eggs minigame on its real template: four nests grow in, three eggs grow in under three
// of them, every egg goes into any free nest, a filled nest celebrates and praises and keeps its
// egg, the extra nest stays empty, the game is won after the eggs, and it is never shrunk.
#include <algorithm>
#include <cmath>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/bird_eggs/minigame_bird_eggs.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// Steps the bird eggs minigame through time by hand and checks it by node state, by the count and
// time of sounds, and by logged events. A test that drags first waits out the entrance so that the
// eggs are ready, then drops eggs on nests and steps on to the moments when landing, praise or
// closing is due. Nests are addressed by list index: the first three get an egg under them, which
// leaves index 3 as the extra one. Sound times are compared with a clock reading taken at the
// build, the drop or the win.
class BirdEggsTest : public MinigameTest {
 protected:
  // The element list is empty because this game needs none. The bounds stay open to the caller so
  // that the placement test can pass a strip narrower than the row of nests.
  Minigame_BirdEggs* BuildBirdEggs(engine::Bounds bounds = RideBounds()) {
    return Build<Minigame_BirdEggs>("minigames/BirdEggs", {}, false, bounds);
  }
  // Four nests 0.25 s apart and 1 s more, three eggs 0.2 s apart: all ready by 2.8 s.
  void WaitForEggs() { StepSeconds(2.9f); }

  // Keeps the order of Dragables, so index i means the same egg throughout a test. The raw
  // pointers must not be used once the minigame has been destroyed.
  static std::vector<ItemDrag*> Eggs(MiniGameBase* g) {
    std::vector<ItemDrag*> out;
    for (auto& d : g->Dragables()) out.push_back(d.Get());
    return out;
  }
  static std::vector<ItemPlace*> Nests(MiniGameBase* g) {
    std::vector<ItemPlace*> out;
    for (auto& p : g->Places()) out.push_back(p.Get());
    return out;
  }
  // Counts direct children of the nest that carry an egg component. An accepted egg is reparented
  // to its nest at the drop, so it counts from then on, even before it has landed.
  static int EggsIn(const ItemPlace* nest) {
    int n = 0;
    for (auto& c : nest->node()->Children())
      if (c->GetComponent<ItemBirdEgg>()) ++n;
    return n;
  }
};

TEST_F(BirdEggsTest, TemplateHasMoreNestsThanEggsAndUsesNoPoppedContent) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "BirdEggs");
  EXPECT_EQ(g->ElementsNeeded(), 0);
  EXPECT_GT(g->Places().size(), g->Dragables().size());
  // The score to reach follows the eggs and not the nests, which is what lets the game be won with
  // one nest still empty.
  EXPECT_EQ(g->ScoreCount(), int(g->Dragables().size()));
  for (auto& d : g->Dragables()) EXPECT_NE(dynamic_cast<ItemBirdEgg*>(d.Get()), nullptr);
  for (auto& p : g->Places()) EXPECT_NE(dynamic_cast<ItemBirdNest*>(p.Get()), nullptr);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(BirdEggsTest, NestsGrowInPlaceOneByOneThenEggsUnderThem) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  // Read before the first step, so the introduction's time further down is measured from the
  // build.
  const double t0 = Now();
  const auto nests = Nests(g);
  const auto eggs = Eggs(g);
  std::vector<Vec3> authored;
  for (auto* n : nests) authored.push_back(n->node()->Position());

  Step();
  EXPECT_TRUE(nests[0]->node()->ActiveSelf());
  EXPECT_FALSE(nests[1]->node()->ActiveSelf());
  // About 0.32 s have passed: the first nest started at 0 and has grown, the second started at
  // 0.25 s, and the third is not due until 0.5 s.
  StepSeconds(0.3f);
  EXPECT_EQ(nests[0]->state, 1) << "grown after 0.15 s";
  EXPECT_TRUE(nests[1]->node()->ActiveSelf());
  EXPECT_FALSE(nests[2]->node()->ActiveSelf());
  // At about 0.92 s the fourth nest, due at 0.75 s, is up as well. The first egg is not due until
  // 4 x 0.25 + 1 = 2.0 s.
  StepSeconds(0.6f);
  for (auto* n : nests) EXPECT_TRUE(n->node()->ActiveSelf());
  for (auto* e : eggs) EXPECT_FALSE(e->node()->ActiveSelf()) << "eggs wait 1 s after the nests";
  // This reaches about 2.07 s, between the first egg at 2.0 s and the second at 2.2 s.
  StepSeconds(1.15f);
  EXPECT_TRUE(eggs[0]->node()->ActiveSelf()) << "first egg at 2.0 s";
  EXPECT_FALSE(eggs[1]->node()->ActiveSelf());
  EXPECT_EQ(Count("fx_tx_sort_by_color"), 0);
  StepSeconds(0.8f);

  for (size_t i = 0; i < nests.size(); ++i) {
    // Exact equality is intended: growing in may change a nest's scale but must leave its authored
    // position untouched.
    EXPECT_EQ(nests[i]->node()->Position().x, authored[i].x) << "nests do not move";
    EXPECT_EQ(nests[i]->node()->Position().y, authored[i].y);
    EXPECT_EQ(nests[i]->node()->LocalScale().x, 1.0f);
  }
  // Each egg stands under one of the first nests, at the eggs' authored height.
  std::set<float> under;
  for (auto* e : eggs) {
    EXPECT_EQ(e->state, ItemDrag::Ready);
    const Vec3 p = e->node()->Position();
    EXPECT_NEAR(p.y, g->node()->Position().y + 0.45f, 1e-4);
    under.insert(p.x);
  }
  // The sets compare floats exactly, so an egg must take over its nest's x unchanged. Two eggs
  // under the same nest would collapse into one entry and fail the comparison.
  const std::set<float> firstNests = {authored[0].x, authored[1].x, authored[2].x};
  EXPECT_EQ(under, firstNests);
  // The introduction and the hint hand come after the last egg.
  ASSERT_EQ(Count("fx_tx_sort_by_color"), 1);
  // Three eggs 0.2 s apart from 2.0 s on put the introduction at 2.0 + 3 x 0.2 = 2.6 s.
  EXPECT_NEAR(Times("fx_tx_sort_by_color")[0] - t0, 2.6, 0.02);
  EXPECT_TRUE(bool(ChildHelper::CallBackHelpNeeded()));
}

TEST_F(BirdEggsTest, EggsStandUnderRandomNestsWithRandomPictures) {
  std::set<std::vector<float>> orders;
  std::set<const engine::Sprite*> pictures;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    // A new seed before each build is what varies the shuffle and the picture draw between rounds
    // while keeping every round repeatable.
    Start(2048, 1536, seed);
    Minigame_BirdEggs* g = BuildBirdEggs();
    for (auto& d : g->Dragables()) {
      auto* egg = dynamic_cast<ItemBirdEgg*>(d.Get());
      // No time has been stepped since the build, so the picture must be drawn and put on a
      // renderer during set-up, not when the egg appears.
      ASSERT_NE(egg->Picture(), nullptr);
      const auto& all = egg->Pictures();
      EXPECT_NE(std::find(all.begin(), all.end(), egg->Picture()), all.end());
      std::vector<engine::SpriteRenderer*> renderers;
      egg->node()->GetComponentsInChildren(renderers, true);
      EXPECT_TRUE(std::any_of(renderers.begin(), renderers.end(), [&](auto* r) {
        return r->GetSprite() == egg->Picture();
      })) << "the egg shows its picture";
      pictures.insert(egg->Picture().get());
    }
    WaitForEggs();
    // The x values are listed in the order of the eggs, so a different assignment of eggs to nests
    // gives a different vector. Three eggs under three nests allow 3! = 6 of them.
    std::vector<float> xs;
    for (auto& d : g->Dragables()) xs.push_back(d->node()->Position().x);
    orders.insert(xs);
  }
  EXPECT_GT(orders.size(), 1u) << "eggs stand under different nests in different games";
  EXPECT_GT(pictures.size(), 2u) << "egg pictures are drawn at random";
}

TEST_F(BirdEggsTest, FilledNestCelebratesPraisesAndKeepsItsEgg) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  WaitForEggs();
  const auto eggs = Eggs(g);
  const auto nests = Nests(g);
  auto* egg = dynamic_cast<ItemBirdEgg*>(eggs[0]);
  ItemPlace* nest = nests[3];  // the one with no egg under it: any nest takes any egg
  engine::Node* shadow = egg->node()->FindChild("Shadow");
  ASSERT_NE(shadow, nullptr);

  DragTo(egg, nest);
  // Later sound times are measured from this reading, taken right after the release.
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  // Either take sound may be played, so the sum is checked: exactly one of them, whichever it is.
  EXPECT_EQ(Count("fx_take1") + Count("fx_take2"), 1);
  EXPECT_EQ(egg->state, ItemDrag::Idle);
  // The nest closes at the drop and not at the landing, so a second egg cannot enter while the
  // first is still on its way.
  EXPECT_FALSE(nest->Collider()->Enabled());
  EXPECT_EQ(egg->node()->Parent(), nest->node());
  StepSeconds(0.5f);
  EXPECT_FALSE(shadow->ActiveSelf()) << "in the nest the egg casts no ground shadow";
  EXPECT_EQ(g->ScoreReached(), 0) << "scored when the egg has landed";
  // Now 1.05 s after the drop, just past the landing at 1.0 s, which is when the score goes up and
  // the egg rests on the nest's take point.
  StepSeconds(0.55f);
  EXPECT_EQ(g->ScoreReached(), 1);
  const Vec3 spot = nest->node()->FindChild("TakePoint")->Position();
  EXPECT_NEAR(egg->node()->Position().x, spot.x, 1e-4);
  EXPECT_NEAR(egg->node()->Position().y, spot.y, 1e-4);
  // The celebration also has two possible sounds. Merging their times lets one check cover both
  // the single play and its moment.
  auto celebrate = Times("fx_take_celebrate1");
  for (double t : Times("fx_take_celebrate2")) celebrate.push_back(t);
  ASSERT_EQ(celebrate.size(), 1u);
  EXPECT_NEAR(celebrate[0] - drop, 1.0, 0.05);
  // This brings the time to 1.6 s after the drop; the praise is due at 1.5 s, half a second after
  // the landing.
  StepSeconds(0.55f);
  ASSERT_EQ(Count("fx_tx_good_job"), 1) << "the first praise of the rotation";
  EXPECT_NEAR(Times("fx_tx_good_job")[0] - drop, 1.5, 0.05);

  // The nest stays with its egg; the next filled nest says the next praise.
  StepSeconds(2);
  EXPECT_TRUE(nest->node()->ActiveInHierarchy());
  EXPECT_TRUE(egg->node()->ActiveInHierarchy());
  EXPECT_EQ(EggsIn(nest), 1);
  DragTo(eggs[1], nests[0]);
  StepSeconds(1.6f);
  EXPECT_EQ(Count("fx_tx_great"), 1);
  EXPECT_FALSE(g->IsClosing());

  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 2u);
  for (auto& d : drops) {
    // The fallback is the failing answer, so an event without the field fails the test instead of
    // passing unnoticed.
    EXPECT_TRUE(d.value("accepted", false));
    EXPECT_EQ(d.value("item", ""), "egg");
  }
}

TEST_F(BirdEggsTest, DropsBesideANestOrOnAFilledOneGoBack) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  WaitForEggs();
  const auto eggs = Eggs(g);
  const auto nests = Nests(g);
  DragTo(eggs[0], nests[1]);
  // Lets the first egg land, celebrate and be praised, so the next drops meet a settled, filled
  // nest.
  StepSeconds(2.6f);

  struct Case {
    const char* what;
    Vec3 to;
  };
  const Vec3 filled = nests[1]->node()->Position() + Vec3{0, 1, 0};
  const Vec3 sky = {eggs[1]->DefaultPosition().x, 5, 0};
  for (const Case& c : {Case{"into the sky", sky}, Case{"onto the filled nest", filled}}) {
    SCOPED_TRACE(c.what);
    ItemDrag* egg = eggs[1];
    const Vec3 home = egg->DefaultPosition();
    // Drag takes plain points, which allows a release where there is no nest at all.
    Drag(egg->node()->Position(), c.to);
    EXPECT_EQ(egg->state, ItemDrag::Returning);
    StepSeconds(0.6f);
    EXPECT_EQ(egg->state, ItemDrag::Ready);
    EXPECT_NEAR(egg->node()->Position().x, home.x, 1e-3);
    EXPECT_NEAR(egg->node()->Position().y, home.y, 1e-3);
    // The latest event belongs to the drop just made. Here the fallback is true, so a missing
    // field fails.
    EXPECT_EQ(Events("minigame_drop").back().value("accepted", true), false);
  }
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_EQ(EggsIn(nests[1]), 1) << "a filled nest takes no second egg";
  // The one accepted sound comes from the first egg; neither refused drop may add another.
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(Count("fx_wrong7"), 0) << "no nest is wrong for an egg: nothing to scold";
}

TEST_F(BirdEggsTest, EveryEggHomeWinsWhileTheExtraNestStaysEmpty) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  // References are kept instead of raw pointers because they turn false once their node is
  // destroyed, which is checked after the finish. The celebration is looked up now, while it still
  // hangs under the game.
  engine::Ref<engine::Node> gameNode(g->node());
  engine::Ref<engine::Node> particles(g->node()->FindChild("Celebration"));
  WaitForEggs();
  const auto eggs = Eggs(g);
  const auto nests = Nests(g);
  for (size_t i = 0; i < eggs.size(); ++i) {
    DragTo(eggs[i], nests[i]);
    // The pause is shorter than the 1 s an egg needs to land, so several eggs are under way
    // together and the game has to count each landing separately.
    StepSeconds(0.2f);
  }
  // The last egg was dropped only 0.2 s ago and has not landed, so accepting the drop alone must
  // not win.
  EXPECT_FALSE(g->IsClosing());
  // Stops on the very step in which the game starts closing, so the win time read below is exact
  // to one step. The cap keeps a game that never closes from looping forever.
  for (int i = 0; i < 128 && !g->IsClosing(); ++i) Step();
  ASSERT_EQ(g->ScoreReached(), 3);
  ASSERT_TRUE(g->IsClosing()) << "won after the last egg, with a nest still empty";
  const double won = Now();
  ItemPlace* extra = nests[3];
  EXPECT_EQ(EggsIn(extra), 0);
  EXPECT_EQ(extra->state, 1);
  EXPECT_TRUE(extra->Collider()->Enabled());

  StepSeconds(2.05f);
  for (auto* n : nests) EXPECT_FALSE(n->node()->ActiveSelf()) << "everything hides at 2 s";
  for (auto* e : eggs) EXPECT_FALSE(e->node()->ActiveSelf());
  // Reaches about 3.85 s after the win, past the finish sound at 3.0 s, the voice at 3.25 s and
  // the finish callback at 3.75 s.
  StepSeconds(1.8f);
  ASSERT_EQ(Count("fx_leveldone2"), 1);
  EXPECT_NEAR(Times("fx_leveldone2")[0] - won, 3.0, 0.05);
  ASSERT_EQ(Count("fx_tx_you_did_it"), 1);
  EXPECT_NEAR(Times("fx_tx_you_did_it")[0] - won, 3.25, 0.05);
  ASSERT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 3.75, 0.05);
  Step(2);
  EXPECT_FALSE(gameNode) << "the minigame goes with its finish";
  EXPECT_TRUE(particles) << "the celebration still rises";
  StepSeconds(2.1f);
  EXPECT_FALSE(particles) << "and is gone 2 s after the finish";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(BirdEggsTest, HintGoesFromAWaitingEggToAnEmptyNest) {
  Minigame_BirdEggs* g = BuildBirdEggs();
  WaitForEggs();
  const auto eggs = Eggs(g);
  const auto nests = Nests(g);
  DragTo(eggs[0], nests[0]);  // the first egg of the list is home now, in the first nest
  // Stops at the first hint event, so the hand is read while it is still at its starting point.
  for (int i = 0; i < 64 * 20 && Events("minigame_hint").empty(); ++i) Step();
  ASSERT_EQ(Events("minigame_hint").size(), 1u);
  ChildHelper* helper = ChildHelper::Instance();
  ASSERT_NE(helper, nullptr);
  ASSERT_TRUE(helper->IsHinting());
  // The hand sets out from a waiting egg, not from the one in the nest, towards an empty nest.
  const Vec3 hand = helper->TR_Hand->Position();
  // Compares x and y only, since the hand may lie at another depth than the egg.
  const auto at = [&](const Vec3& p) {
    return std::abs(hand.x - p.x) < 1e-3f && std::abs(hand.y - p.y) < 1e-3f;
  };
  // Either waiting egg is accepted, because the choice between the two is not fixed.
  EXPECT_TRUE(at(eggs[1]->node()->Position()) || at(eggs[2]->node()->Position()));
  EXPECT_FALSE(at(eggs[0]->node()->Position()));
}

// Exempt from shrinking on 4:3 tablets, shifted left on wide screens.
TEST_F(BirdEggsTest, PlacedByScreenAndNeverShrunk) {
  struct Case {
    int w, h;
    float shift;
  };
  const engine::Bounds narrow{{2, 0}, {3, 5}};  // far narrower than the row of nests
  // The ratios 4:3 and 3:4 keep the game at x = 2, while 16:9 and the still wider screen both move
  // it by the same 0.7, to 1.3.
  for (const Case& c : {Case{2048, 1536, 0}, Case{1536, 2048, 0}, Case{1920, 1080, -0.7f},
                        Case{2340, 1080, -0.7f}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Start(c.w, c.h);
    Minigame_BirdEggs* g = BuildBirdEggs(narrow);
    const Vec3 p = g->node()->Position();
    EXPECT_NEAR(p.x, 2 + c.shift, 1e-5);
    EXPECT_NEAR(p.y, -5, 1e-5);
    EXPECT_EQ(g->node()->LocalScale().x, 1.0f);
  }
}

}  // namespace
}  // namespace popride::testing
