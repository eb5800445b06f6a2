// The sizes-and-colours minigame on its real template: authored bears in three sizes and their
// own colours, boxes biggest-left, each success praised from the good-job rotation, a wrong size
// sent back, the win and its one finish.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/sizes_colors/minigame_sizes_colors.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// Plays the game by matching ids, "big", "mid" and "small", each shared by one bear and one box.
// Positions are checked against the template and the praise against the rotation list, so the
// tests follow changes to either.
class SizesColorsTest : public MinigameTest {
 protected:
  Minigame_SizesColors* BuildGame(bool airborne = false) {
    // It uses no popped content; the ride hands it whatever was popped.
    return Build<Minigame_SizesColors>("minigames/SizesColors", Pictures(2), airborne);
  }
  // Gives the authored x positions of a group from left to right, shifted by where the game
  // stands. They are read from the template because live nodes move. The sum holds only while the
  // group node itself has no offset or scale of its own.
  std::vector<float> AuthoredSpots(Minigame_SizesColors* g, const char* group) {
    auto tpl = app->GetResources().Load<engine::Template>("minigames/SizesColors");
    std::vector<float> spots;
    for (auto& child : tpl->Root()->Find(group)->Children())
      spots.push_back(g->node()->Position().x + child->LocalPosition().x);
    std::sort(spots.begin(), spots.end());
    return spots;
  }
  // Null when the path does not exist. The calls below use the result directly, so they rely on
  // every box having Body/Front and every bear having Body/Bow.
  static engine::SpriteRenderer* Renderer(engine::Node* n, const char* path) {
    engine::Node* c = n->Find(path);
    return c ? c->GetComponent<engine::SpriteRenderer>() : nullptr;
  }
};

TEST_F(SizesColorsTest, BoxesStandBiggestLeftAndTheBearsKeepTheirColours) {
  Minigame_SizesColors* g = BuildGame();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "SizesColors");
  EXPECT_EQ(g->ElementsNeeded(), 0);
  const auto boxSpots = AuthoredSpots(g, "Places");
  const auto bearSpots = AuthoredSpots(g, "Items");
  WaitUntilReady();

  std::vector<std::pair<float, float>> xAndScale;
  for (auto& p : g->Places()) {
    EXPECT_EQ(p->state, 1);
    xAndScale.push_back({p->node()->Position().x, p->node()->LocalScale().x});
    EXPECT_EQ(Renderer(p->node(), "Body/Front")->GetColor(), Minigame_Sizes::kBoxColor);
  }
  // Pairs sort by x first, so afterwards the scales can be read from left to right.
  std::sort(xAndScale.begin(), xAndScale.end());
  ASSERT_EQ(xAndScale.size(), 3u);
  for (size_t i = 0; i < xAndScale.size(); ++i) {
    EXPECT_NEAR(xAndScale[i].first, boxSpots[i], 1e-4) << "the boxes keep the authored spots";
    // The leftmost box has no neighbour to its left to be compared with.
    if (i) {
      EXPECT_GT(xAndScale[i - 1].second, xAndScale[i].second) << "bigger to the left";
    }
  }
  EXPECT_EQ(g->Places()[0]->placeID, "big") << "authored out of order; the sort put it first";

  // The bears come up on the authored spots, each bow in its own colour, none in the boxes'.
  std::vector<float> xs;
  // Colours are stored as tuples because a std::set needs an ordering. Equal bows would collapse
  // into one entry, so a size of 3 proves that all differ.
  std::set<std::tuple<float, float, float>> bows;
  for (auto& d : g->Dragables()) {
    EXPECT_EQ(d->state, ItemDrag::Ready);
    xs.push_back(d->DefaultPosition().x);
    const engine::Color c = Renderer(d->node(), "Body/Bow")->GetColor();
    EXPECT_NE(c, Minigame_Sizes::kBoxColor);
    bows.insert({c.r, c.g, c.b});
  }
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], bearSpots[i], 1e-4);
  EXPECT_EQ(bows.size(), 3u);
  EXPECT_EQ(Count("fx_tx_sort_by_size"), 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Drops the bears as mid, small, big, which is not the order of the boxes, so success cannot
// depend on going from left to right.
TEST_F(SizesColorsTest, EachSuccessIsPraisedFromTheRotationAndTheThirdWins) {
  Minigame_SizesColors* g = BuildGame();
  engine::Ref<engine::Node> gameNode(g->node());
  WaitUntilReady();
  // The k-th success has to play the k-th clip of this list, starting from the first in a new
  // game.
  const std::vector<std::string> rotation = MiniGameBase::GoodJobSounds();
  std::vector<double> drops;
  int k = 0;
  for (const char* id : {"mid", "small", "big"}) {
    ItemPlace* box = PlaceOf(g, id);
    DragTo(Item(g, id), box);
    drops.push_back(Now());
    EXPECT_EQ(Count("fx_drop2"), k + 1);
    // Acceptance comes 1.0 s after the drop and the praise 0.5 s after that, so 1.6 s is just past
    // both.
    StepSeconds(1.6f);
    ASSERT_EQ(Count(rotation[size_t(k)]), 1) << "praise " << k;
    EXPECT_NEAR(Times(rotation[size_t(k)])[0] - drops.back(), 1.5, 0.05);
    EXPECT_EQ(g->ScoreReached(), k + 1);
    // The hover highlight grew the box; it must be back to its size once the bear is in.
    EXPECT_NEAR(box->node()->Find("Body")->LocalScale().x, 1.0f, 1e-4) << id;
    // An accepted bear becomes a child of its box, and from then on moves and hides with it.
    EXPECT_EQ(Item(g, id)->node()->Parent(), box->node());
    ++k;
  }
  EXPECT_TRUE(g->IsClosing());
  for (auto& p : g->Places()) EXPECT_TRUE(p->node()->ActiveInHierarchy()) << "boxes stay full";

  // The finish is due 1.0 + 3.75 = 4.75 s after the last drop, and this step reaches 5.6 s. The
  // second wait of 4 s shows that it does not come twice.
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - (drops.back() + 1.0), 3.75, 0.05);
  EXPECT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_EQ(Count("fx_tx_you_did_it"), 1);
  StepSeconds(4);
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// The drop lands squarely on a box that is waiting, so only the differing ids can make the game
// refuse it.
TEST_F(SizesColorsTest, AWrongSizeGoesBack) {
  Minigame_SizesColors* g = BuildGame();
  WaitUntilReady();
  ItemDrag* big = Item(g, "big");
  const Vec3 home = big->DefaultPosition();
  DragTo(big, PlaceOf(g, "small"));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_tx_try_again"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  StepSeconds(1);
  EXPECT_EQ(big->state, ItemDrag::Ready);
  EXPECT_NEAR(big->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(big->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(g->ScoreReached(), 0);
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  // The fallback is true, so an event without the field would fail here.
  EXPECT_EQ(drops[0].value("accepted", true), false);
  EXPECT_EQ(drops[0].value("item", ""), "big");
  EXPECT_EQ(drops[0].value("place", ""), "small");
  // Goes through the whole rotation, since a refused drop must not play any of its clips.
  for (const auto& praise : MiniGameBase::GoodJobSounds()) EXPECT_EQ(Count(praise), 0);
}

TEST_F(SizesColorsTest, AirborneBoxesPopUpQuicklyBiggestLeft) {
  Minigame_SizesColors* g = BuildGame(/*airborne=*/true);
  StepSeconds(1.0f);
  for (auto& p : g->Places()) EXPECT_EQ(p->state, 1);
  // Places() is ordered by size after the game's sort, so index 0 is the biggest box and has to
  // stand left of index 2, the smallest.
  EXPECT_LT(g->Places()[0]->node()->Position().x, g->Places()[2]->node()->Position().x);
  EXPECT_EQ(g->Places()[0]->placeID, "big");
  // Two seconds after the build the bears are up as well; a drag before that would find nothing
  // ready to pick up.
  StepSeconds(1.0f);
  for (auto& d : g->Dragables()) EXPECT_EQ(d->state, ItemDrag::Ready);
  DragTo(Item(g, "small"), PlaceOf(g, "small"));
  StepSeconds(1.6f);
  // The praise starts with the first clip of the rotation on airborne levels too, again within 1.6
  // s of the drop.
  EXPECT_EQ(Count(MiniGameBase::GoodJobSounds()[0]), 1);
}

}  // namespace
}  // namespace popride::testing
