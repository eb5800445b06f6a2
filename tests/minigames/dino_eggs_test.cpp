// The dino eggs minigame on its real template: big nests drop one per second onto shuffled spots,
// eggs grow in under them with the one under the middle nest raised, each egg lands on one of
// its nest's spots at random, filled nests praise, no hint hand and no introduction voice ever
// come, and the win finishes once. Never shrunk.
#include <algorithm>
#include <cmath>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/dino_eggs/minigame_dino_eggs.h"
#include "platform/core/resources.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// The helpers return nests and eggs in the minigame's own list order, not from left to right. The
// nests are shuffled over their spots, so index 0 may stand anywhere in the row.
class DinoEggsTest : public MinigameTest {
 protected:
  Minigame_DinoEggs* BuildDinoEggs(engine::Bounds bounds = RideBounds()) {
    return Build<Minigame_DinoEggs>("minigames/dinoeggs", {}, false, bounds);
  }
  // Three nests one per second, then three eggs 0.2 s apart: all ready by 3.55 s.
  void WaitForEggs() { StepSeconds(3.7f); }

  // Raw pointers, good only while the minigame's nodes live, so take a fresh list after each
  // build.
  static std::vector<ItemDrag*> Eggs(MiniGameBase* g) {
    std::vector<ItemDrag*> out;
    for (auto& d : g->Dragables()) out.push_back(d.Get());
    return out;
  }
  // A place of another type comes out as null. The template test asserts against that; the other
  // tests use the pointers unchecked.
  static std::vector<ItemDinoNest*> Nests(MiniGameBase* g) {
    std::vector<ItemDinoNest*> out;
    for (auto& p : g->Places()) out.push_back(dynamic_cast<ItemDinoNest*>(p.Get()));
    return out;
  }
  // World positions at the moment of the call. The spots fall with their nest, so call this once
  // the nest has landed, or the numbers will not match where an egg ends up.
  static std::vector<Vec3> SpotsOf(const ItemDinoNest* nest) {
    std::vector<Vec3> out;
    for (auto& c : nest->node()->FindChild("TakePoints")->Children()) out.push_back(c->Position());
    return out;
  }
};

TEST_F(DinoEggsTest, TemplateNeedsNoPoppedContentAndEveryNestHasSpots) {
  Minigame_DinoEggs* g = BuildDinoEggs();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "dinoeggs");
  EXPECT_EQ(g->ElementsNeeded(), 0);
  // A filled nest refuses a second egg, so with fewer nests than eggs the full score could not be
  // reached.
  EXPECT_GE(g->Places().size(), g->Dragables().size());
  EXPECT_EQ(g->ScoreCount(), int(g->Dragables().size()));
  for (auto* n : Nests(g)) {
    ASSERT_NE(n, nullptr);
    EXPECT_GE(n->TakePoints().size(), 2u) << "room to choose a spot";
  }
  for (auto& d : g->Dragables()) {
    auto* egg = dynamic_cast<ItemDinoEgg*>(d.Get());
    ASSERT_NE(egg, nullptr);
    ASSERT_NE(egg->Picture(), nullptr);
    const auto& all = egg->Pictures();
    EXPECT_NE(std::find(all.begin(), all.end(), egg->Picture()), all.end());
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(DinoEggsTest, NestsDropOnePerSecondOntoShuffledSpots) {
  // Each layout holds the nests' x in list order, so the same spots handed to other nests count as
  // a new layout.
  std::set<std::vector<float>> layouts;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Start(2048, 1536, seed);
    Minigame_DinoEggs* g = BuildDinoEggs();
    const double t0 = Now();
    const auto nests = Nests(g);
    // The authored spots, from the template (the first nest is already in the air).
    auto tpl = app->GetResources().Load<engine::Template>("minigames/dinoeggs");
    ASSERT_NE(tpl, nullptr);
    std::set<std::pair<float, float>> authored;
    for (auto& c : tpl->Root()->Find("Places")->Children())
      authored.insert({c->LocalPosition().x, c->LocalPosition().y});

    // Times from here: at about 0.95 s the first nest is still falling, at 1.2 s it has landed and
    // the second is in the air, and at 3.2 s the third, dropped at 2 s, has landed too.
    Step();
    EXPECT_TRUE(nests[0]->node()->ActiveSelf());
    EXPECT_FALSE(nests[1]->node()->ActiveSelf());
    // Taken as the top of the fall. The nest may not have moved visibly in its first step, because
    // the landing height is compared with this one to within 1e-4.
    const Vec3 start = nests[0]->node()->LocalPosition();
    StepSeconds(0.95f);
    EXPECT_EQ(nests[0]->state, 0) << "still falling";
    EXPECT_FALSE(nests[1]->node()->ActiveSelf());
    StepSeconds(0.25f);
    EXPECT_EQ(nests[0]->state, 1) << "landed at 1 s and squashed";
    EXPECT_TRUE(nests[0]->Collider()->Enabled());
    EXPECT_NEAR(nests[0]->node()->LocalPosition().y, start.y - 15, 1e-4) << "fell 15 units";
    EXPECT_TRUE(nests[1]->node()->ActiveSelf());
    StepSeconds(2.0f);

    std::set<std::pair<float, float>> landed;
    std::vector<float> layout;
    for (auto* n : nests) {
      EXPECT_EQ(n->state, 1);
      // An exact comparison: the squash has to end on full height, not close to it.
      EXPECT_EQ(n->node()->LocalScale().y, 1.0f);
      landed.insert({n->node()->LocalPosition().x, n->node()->LocalPosition().y});
      layout.push_back(n->node()->LocalPosition().x);
    }
    // Sets ignore order, so this holds for any permutation but fails if two nests share a spot or
    // one lands off the authored points.
    EXPECT_EQ(landed, authored) << "the nests swap the authored spots";
    layouts.insert(layout);
    // A landing thud for each nest, 0.85 s into its fall.
    std::vector<double> thuds = Times("fx_land_thud1");
    // A landing may play either clip, so both lists are merged and sorted before they are matched
    // to the falls at 0.85, 1.85 and 2.85 s.
    for (double t : Times("fx_land_thud2")) thuds.push_back(t);
    std::sort(thuds.begin(), thuds.end());
    ASSERT_EQ(thuds.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(thuds[i] - t0, i + 0.85, 0.02);
  }
  EXPECT_GT(layouts.size(), 1u);
}

TEST_F(DinoEggsTest, EggsStandUnderTheNestsWithTheMiddleOneRaised) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Start(2048, 1536, seed);
    Minigame_DinoEggs* g = BuildDinoEggs();
    const auto eggs = Eggs(g);
    // Start values beyond any real height, so the first egg replaces both. The rows are read
    // before the eggs appear and later compared exactly.
    float yLow = 1e9f, yHigh = -1e9f;
    for (auto* e : eggs) {
      yLow = std::min(yLow, e->node()->Position().y);
      yHigh = std::max(yHigh, e->node()->Position().y);
    }
    ASSERT_LT(yLow, yHigh) << "the template has a high and a low row";
    // The last nest starts at 2 s, so the first egg is due at 3 s: none at 2.98 s, one at 3.03 s.
    // At 3.73 s all three have grown in.
    StepSeconds(2.98f);
    for (auto* e : eggs) EXPECT_FALSE(e->node()->ActiveSelf());
    StepSeconds(0.05f);
    EXPECT_TRUE(eggs[0]->node()->ActiveSelf()) << "1 s after the last nest started to fall";
    StepSeconds(0.7f);

    std::vector<float> nestX;
    for (auto* n : Nests(g)) nestX.push_back(n->node()->Position().x);
    // Sorting makes index 1 the middle nest of the three, wherever the shuffle put it in the list.
    std::sort(nestX.begin(), nestX.end());
    std::vector<float> eggX;
    int raised = 0;
    for (auto* e : eggs) {
      EXPECT_EQ(e->state, ItemDrag::Ready);
      const Vec3 p = e->node()->Position();
      eggX.push_back(p.x);
      // Compared without tolerance: an egg has to take its nest's x unchanged, or it would be
      // judged by the low row here.
      if (p.x == nestX[1]) {
        EXPECT_EQ(p.y, yHigh) << "under the middle nest";
        ++raised;
      } else {
        EXPECT_EQ(p.y, yLow);
      }
    }
    std::sort(eggX.begin(), eggX.end());
    EXPECT_EQ(eggX, nestX) << "one egg under each nest";
    EXPECT_EQ(raised, 1);
  }
}

TEST_F(DinoEggsTest, TheRaisedEggIsUnderTheUpperMiddleNest) {
  struct Case {
    std::vector<float> xs;
    float raised;
  };
  // The raised x is the one at index size / 2 after sorting. Four eggs sort to -6, -2, 2, 6 and
  // index 2 gives 2; two sort to -3, 3 and index 1 gives 3.
  for (const Case& c :
       {Case{{4, -4, 0}, 0}, Case{{-6, 2, -2, 6}, 2}, Case{{3, -3}, 3}, Case{{1}, 1}}) {
    std::vector<Vec3> p;
    // The first entry starts high, whatever its x. In the row 4, -4, 0 the height therefore has to
    // pass from x 4 to x 0.
    for (size_t i = 0; i < c.xs.size(); ++i) p.push_back({c.xs[i], i == 0 ? 1.0f : -1.0f, 0});
    Minigame_DinoEggs::LineUpRows(p);
    // Looked up by x, so the order of the points after the call does not matter.
    for (const Vec3& q : p)
      EXPECT_EQ(q.y, q.x == c.raised ? 1.0f : -1.0f)
          << "row of " << c.xs.size() << ", egg at x " << q.x;
  }
}

TEST_F(DinoEggsTest, AnEggLandsOnOneOfItsNestsSpotsAtRandom) {
  std::set<int> spotsUsed;
  for (uint64_t seed = 1; seed <= 10; ++seed) {
    Start(2048, 1536, seed);
    Minigame_DinoEggs* g = BuildDinoEggs();
    WaitForEggs();
    ItemDinoNest* nest = Nests(g)[0];
    ItemDrag* egg = Eggs(g)[0];
    // Read before the drop, while the nest still has its full set of free spots.
    const auto spots = SpotsOf(nest);
    ASSERT_EQ(nest->TakePoints().size(), spots.size());
    DragTo(egg, nest);
    EXPECT_EQ(nest->TakePoints().size(), spots.size() - 1) << "the chosen spot is used up";
    StepSeconds(1.05f);
    EXPECT_EQ(egg->node()->Parent(), nest->node());
    EXPECT_EQ(g->ScoreReached(), 1);
    // Stays -1 if no spot lies within 0.001 of the egg in x and y, which the assert below turns
    // into a failure.
    int at = -1;
    for (size_t i = 0; i < spots.size(); ++i)
      if (std::abs(egg->node()->Position().x - spots[i].x) < 1e-3f &&
          std::abs(egg->node()->Position().y - spots[i].y) < 1e-3f)
        at = int(i);
    ASSERT_GE(at, 0) << "the egg lies on a spot of the nest";
    spotsUsed.insert(at);
    // Praised, and the filled nest takes no second egg: it goes back where it stood.
    StepSeconds(0.5f);
    EXPECT_EQ(Count("fx_tx_good_job"), 1);
    ItemDrag* other = Eggs(g)[1];
    const Vec3 home = other->DefaultPosition();
    DragTo(other, nest);
    StepSeconds(0.6f);
    EXPECT_EQ(other->state, ItemDrag::Ready);
    EXPECT_NEAR(other->node()->Position().x, home.x, 1e-3);
    EXPECT_NEAR(other->node()->Position().y, home.y, 1e-3);
    EXPECT_EQ(g->ScoreReached(), 1);
    const auto drops = Events("minigame_drop");
    ASSERT_EQ(drops.size(), 2u);
    // The fallback is the opposite of the expected value in both checks, so an event without the
    // field fails too.
    EXPECT_TRUE(drops[0].value("accepted", false));
    EXPECT_FALSE(drops[1].value("accepted", true));
  }
  EXPECT_GT(spotsUsed.size(), 1u);
}

// A nest authored without spots logs it and still takes its egg, at the spots' parent.
TEST_F(DinoEggsTest, ANestWithoutSpotsStillTakesItsEgg) {
  // Built by hand because the spots must be gone before Init, which is where the error is logged.
  engine::Node* n = engine::Instantiate("minigames/dinoeggs", root);
  ASSERT_NE(n, nullptr);
  auto* g = n->GetComponent<Minigame_DinoEggs>();
  engine::Node* spots = n->Find("Places/NestA/TakePoints");
  ASSERT_NE(spots, nullptr);
  while (spots->ChildCount()) auto gone = spots->Child(0)->Detach();
  g->SetData({});
  g->Init(false);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 1);
  g->Activate(RideBounds(), nullptr);
  WaitForEggs();
  ItemDinoNest* nest = Nests(g)[0];
  // The shuffle moves nests between positions but not in the list, so index 0 must still be the
  // nest that was stripped.
  ASSERT_EQ(nest->node()->Name(), "NestA");
  DragTo(Eggs(g)[0], nest);
  StepSeconds(1.05f);
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_NEAR(Eggs(g)[0]->node()->Position().x, spots->Position().x, 1e-3);
  EXPECT_NEAR(Eggs(g)[0]->node()->Position().y, spots->Position().y, 1e-3);
}

TEST_F(DinoEggsTest, NoHintHandAndNoIntroductionHoweverLongTheChildWaits) {
  // The callback is reached through a static accessor, so it outlives a game. If this minigame
  // left it in place, the long wait below would call it.
  int stale = 0;
  ChildHelper::CallBackHelpNeeded() = [&stale] { ++stale; };  // left over by an earlier game
  Minigame_DinoEggs* g = BuildDinoEggs();
  WaitForEggs();
  DragTo(Eggs(g)[0], Nests(g)[1]);
  StepSeconds(60);
  EXPECT_EQ(stale, 0);
  EXPECT_FALSE(ChildHelper::Instance()->IsHinting());
  EXPECT_TRUE(Events("minigame_hint").empty());
  for (const char* intro :
       {"fx_tx_sort_by_color", "fx_tx_sort_by_size", "fx_tx_match_the_silhouettes"})
    EXPECT_EQ(Count(intro), 0) << intro;
}

TEST_F(DinoEggsTest, AllEggsHomeWinAndFinishOnce) {
  Minigame_DinoEggs* g = BuildDinoEggs();
  // These references turn false once their node is destroyed, where a raw pointer would dangle.
  // The particles get their own because they leave the minigame and outlive it.
  engine::Ref<engine::Node> gameNode(g->node());
  engine::Ref<engine::Node> particles(g->node()->FindChild("Celebration"));
  WaitForEggs();
  const auto eggs = Eggs(g);
  const auto nests = Nests(g);
  for (size_t i = 0; i < eggs.size(); ++i) {
    // Eggs 0, 1 and 2 go to nests 1, 2 and 0, which shows that an egg is not tied to the nest of
    // its own index.
    DragTo(eggs[i], nests[(i + 1) % nests.size()]);
    StepSeconds(0.2f);
  }
  // Stepping one frame at a time fixes the moment of the win to within a step; the limit of 128
  // keeps a game that never closes from hanging the test.
  for (int i = 0; i < 128 && !g->IsClosing(); ++i) Step();
  ASSERT_TRUE(g->IsClosing());
  const double won = Now();
  EXPECT_EQ(g->ScoreReached(), 3);
  for (auto* n : nests) EXPECT_TRUE(n->node()->ActiveSelf()) << "filled nests stay until the end";

  StepSeconds(2.05f);
  for (auto* n : nests) EXPECT_FALSE(n->node()->ActiveSelf());
  // Now 3.85 s after the win, just past the finish at 3.75 s.
  StepSeconds(1.8f);
  ASSERT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_NEAR(Times("fx_leveldone1")[0] - won, 3.0, 0.05);
  ASSERT_EQ(Count("fx_tx_hooray"), 1);
  EXPECT_NEAR(Times("fx_tx_hooray")[0] - won, 3.25, 0.05);
  ASSERT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 3.75, 0.05);
  // Three accepted eggs use the first three praises of the rotation, so none is repeated.
  for (const char* praise : {"fx_tx_good_job", "fx_tx_great", "fx_tx_nice"})
    EXPECT_EQ(Count(praise), 1) << praise;
  Step(2);
  EXPECT_FALSE(gameNode);
  EXPECT_TRUE(particles);
  StepSeconds(2.1f);
  EXPECT_FALSE(particles) << "the celebration is removed 2 s after the finish";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Leaving the ride while nests fall, or while the celebration rises, leaves nothing behind and
// never reports a finish.
TEST_F(DinoEggsTest, LeavingMidGameOrMidCelebrationLeavesNothingBehind) {
  for (bool celebrating : {false, true}) {
    SCOPED_TRACE(celebrating ? "celebrating" : "nests falling");
    Start(2048, 1536);
    Minigame_DinoEggs* g = BuildDinoEggs();
    if (celebrating) {
      WaitForEggs();
      const auto eggs = Eggs(g);
      for (size_t i = 0; i < eggs.size(); ++i) DragTo(eggs[i], Nests(g)[i]);
      for (int i = 0; i < 128 && !g->IsClosing(); ++i) Step();
      ASSERT_TRUE(g->IsClosing());
      StepSeconds(3.1f);  // the particles have left the minigame and rise
      // The four standing nodes, the minigame and its detached particles make six.
      ASSERT_GT(root->ChildCount(), 5u);
    } else {
      // At 1.5 s the first nest has landed, the second is falling and the third has not started,
      // so all three stages are interrupted.
      StepSeconds(1.5f);
    }
    g->Hide();
    engine::Destroy(g->node());
    // Longer than the rest of the closing, so a finish or sound timer left running would show
    // itself here.
    StepSeconds(8);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  }
}

TEST_F(DinoEggsTest, StandsCentredAndIsNeverShrunk) {
  // Centre (2, 0) and half-sizes (3, 5): 6 units wide with the bottom edge at 0 - 5 = -5, which is
  // where the minigame has to stand.
  const engine::Bounds narrow{{2, 0}, {3, 5}};
  for (auto [w, h] : {std::pair{2048, 1536}, std::pair{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    Start(w, h);
    Minigame_DinoEggs* g = BuildDinoEggs(narrow);
    EXPECT_NEAR(g->node()->Position().x, 2, 1e-5);
    EXPECT_NEAR(g->node()->Position().y, -5, 1e-5);
    EXPECT_EQ(g->node()->LocalScale().x, 1.0f);
  }
}

}  // namespace
}  // namespace popride::testing
