// The numbers minigame on its real template: every item and its box show one popped picture,
// one box at a time at the same spot, the item's own voice, wrong drops sent back, fewer boxes
// when fewer distinct pictures were popped, and the ground and airborne arrivals.
#include <functional>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/numbers/minigame_numbers.h"

namespace popride::testing {
namespace {

using engine::Vec3;

class NumbersTest : public MinigameTest {
 protected:
  Minigame_Numbers* BuildNumbers(const MinigameManager::Elements& elements,
                                 bool airborne = false) {
    return Build<Minigame_Numbers>("minigames/Numbers", elements, airborne);
  }
  double StepUntil(const std::function<bool()>& pred, float seconds = 10) {
    for (int i = 0; i < int(seconds / kDt); ++i) {
      if (pred()) return Now();
      Step();
    }
    return pred() ? Now() : -1;
  }
  static bool Ready(ItemPlace* p) {
    return p && p->node()->ActiveInHierarchy() && p->state == 1 && p->Collider()->Enabled();
  }
  // The box on stage is ready and every item not yet taken is up.
  void WaitForStage(Minigame_Numbers* g) {
    ASSERT_GT(StepUntil([&] {
                if (!Ready(g->MiddleBox())) return false;
                int ready = 0;
                for (auto& d : g->Dragables()) ready += d->state == ItemDrag::Ready;
                return ready == int(g->Dragables().size()) - g->ScoreReached();
              }),
              0);
  }
  static ItemNumber* NumberItem(MiniGameBase* g, const std::string& id) {
    return dynamic_cast<ItemNumber*>(Item(g, id));
  }
};

// Each box and its item show the same popped picture, different boxes different ones, and the
// item's voice is that element's own clip; numbers, letters and pictures alike.
TEST_F(NumbersTest, EachBoxAndItsItemShowOnePoppedPicture) {
  for (const char* set : {"numbers", "letters", "pictures"}) {
    SCOPED_TRACE(set);
    Start(2048, 1536);
    const auto elements = SetElements(set, 3);
    ASSERT_EQ(elements.size(), 3u);
    Minigame_Numbers* g = BuildNumbers(elements);
    EXPECT_EQ(g->minigameID, "Numbers");
    EXPECT_EQ(g->ElementsNeeded(), 3);
    ASSERT_EQ(g->Places().size(), 3u);
    std::set<std::string> shown;
    for (auto& p : g->Places()) {
      auto* box = dynamic_cast<ItemNumberBox*>(p.Get());
      ItemNumber* item = NumberItem(g, p->placeID);
      ASSERT_NE(box, nullptr);
      ASSERT_NE(item, nullptr);
      ASSERT_NE(box->NumberSprite(), nullptr);
      EXPECT_EQ(item->NumberSprite(), box->NumberSprite());
      for (const auto& e : elements)
        if (e.sprite == box->NumberSprite()) {
          shown.insert(e.elementID);
          EXPECT_EQ(item->IconNameSfx(), e.sound->Name());
        }
    }
    EXPECT_EQ(shown.size(), 3u) << "three different popped pictures";
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  }
}

// A drop is named by the item's own voice 0.75 s after the drop; the box goes 1.5 s after the
// acceptance with the item in it, and 2.5 s after the acceptance the next box comes to the same
// spot.
TEST_F(NumbersTest, NamedThenNextBoxAtTheSameSpot) {
  const auto elements = SetElements("numbers", 3);
  Minigame_Numbers* g = BuildNumbers(elements);
  const Vec3 spot = g->BoxPos();
  WaitForStage(g);
  ItemPlace* box = g->MiddleBox();
  ItemNumber* item = NumberItem(g, box->placeID);
  DragTo(item, box);
  const double drop = Now();
  ASSERT_EQ(Count("fx_drop2"), 1);
  const double accepted = StepUntil([&] { return g->ScoreReached() == 1; });
  EXPECT_NEAR(accepted - drop, 1.0, 2 * kDt);
  ASSERT_EQ(Count(item->IconNameSfx()), 1);
  EXPECT_NEAR(Times(item->IconNameSfx())[0] - drop, 0.75, 2 * kDt);
  EXPECT_EQ(Count("fx_tx_good_job"), 0) << "no praise of the rotation";

  StepSeconds(1.4f);
  EXPECT_TRUE(box->node()->ActiveInHierarchy());
  StepSeconds(0.2f);
  EXPECT_FALSE(box->node()->ActiveInHierarchy()) << "hidden 1.5 s after the acceptance";
  EXPECT_FALSE(item->node()->ActiveInHierarchy());

  ItemPlace* next = nullptr;
  const double arrives = StepUntil([&] {
    next = g->MiddleBox();
    return next != box && next->node()->ActiveInHierarchy();
  });
  EXPECT_NEAR(arrives - accepted, 2.5, 1.5 * kDt);
  WaitForStage(g);
  EXPECT_NEAR(next->node()->Position().x, spot.x, 1e-4);
  EXPECT_NEAR(next->node()->Position().y, spot.y, 1e-4);
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", false), true);
}

// An item of another picture dropped on the box is sent back; the box keeps waiting.
TEST_F(NumbersTest, WrongDropGoesBack) {
  Minigame_Numbers* g = BuildNumbers(SetElements("numbers", 3));
  WaitForStage(g);
  ItemPlace* box = g->MiddleBox();
  ItemDrag* other = nullptr;
  for (auto& d : g->Dragables())
    if (d->objectID != box->placeID) other = d.Get();
  ASSERT_NE(other, nullptr);
  const Vec3 home = other->DefaultPosition();
  DragTo(other, box);
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_tx_try_again"), 1);
  StepSeconds(1);
  EXPECT_EQ(other->state, ItemDrag::Ready);
  EXPECT_NEAR(other->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(other->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(g->ScoreReached(), 0);
  EXPECT_TRUE(Ready(box));
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", true), false);
  EXPECT_EQ(drops[0].value("place", ""), box->placeID);
}

// Fewer distinct popped pictures than boxes: only that many boxes and items take part, none of
// them empty, and the game is won after that many drops.
TEST_F(NumbersTest, FewerPicturesUseFewerBoxes) {
  for (size_t distinct : {2u, 1u}) {
    SCOPED_TRACE(distinct);
    Start(2048, 1536);
    finished = 0;
    const auto numbers = SetElements("numbers", distinct);
    MinigameManager::Elements pops = numbers;
    pops.push_back(numbers[0]);  // a repeat does not make a third picture
    Minigame_Numbers* g = BuildNumbers(pops);
    ASSERT_EQ(g->Places().size(), distinct);
    ASSERT_EQ(g->Dragables().size(), distinct);
    EXPECT_EQ(g->ScoreCount(), int(distinct));
    std::set<const engine::Sprite*> pictures;
    for (auto& d : g->Dragables()) {
      auto* item = dynamic_cast<ItemNumber*>(d.Get());
      ASSERT_NE(item->NumberSprite(), nullptr) << "no empty item";
      pictures.insert(item->NumberSprite().get());
      ASSERT_NE(PlaceOf(g, item->objectID), nullptr) << "every item has its box";
    }
    EXPECT_EQ(pictures.size(), distinct);
    // The items left out never come up.
    std::vector<ItemNumber*> all;
    g->node()->GetComponentsInChildren(all, /*includeInactive=*/true);
    ASSERT_EQ(all.size(), 3u);

    std::vector<ItemPlace*> order;
    for (size_t turn = 0; turn < distinct; ++turn) {
      WaitForStage(g);
      order.push_back(g->MiddleBox());
      DragTo(Item(g, g->MiddleBox()->placeID), g->MiddleBox());
      StepUntil([&] { return g->ScoreReached() == int(turn) + 1; });
    }
    int spawned = 0;
    for (auto* item : all) spawned += !(item->DefaultPosition() == Vec3{});
    EXPECT_EQ(spawned, int(distinct)) << "only the items in play came up";
    EXPECT_TRUE(g->IsClosing()) << "won after " << distinct << " drops";
    StepSeconds(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(std::set<ItemPlace*>(order.begin(), order.end()).size(), distinct);
  }
}

// The closing: everything vanishes 2 s after the winning acceptance, the finish comes at 2.75 s
// and the minigame is gone at 5.25 s, leaving nothing behind.
TEST_F(NumbersTest, WinningDropFinishes2_75sLater) {
  Minigame_Numbers* g = BuildNumbers(SetElements("numbers", 3));
  engine::Ref<engine::Node> gameNode(g->node());
  double won = -1;
  for (int turn = 0; turn < 3; ++turn) {
    WaitForStage(g);
    DragTo(Item(g, g->MiddleBox()->placeID), g->MiddleBox());
    won = StepUntil([&] { return g->ScoreReached() == turn + 1; });
  }
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(2.9f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 2.75, 1.5 * kDt);
  EXPECT_NEAR(Times("fx_leveldone1")[0] - won, 2.0, 1.5 * kDt);
  EXPECT_NEAR(Times("fx_tx_you_did_it")[0] - won, 2.25, 1.5 * kDt);
  EXPECT_EQ(Count("fx_tx_sort_by_color"), 1);
  StepSeconds(2.2f);
  EXPECT_TRUE(gameNode);
  StepSeconds(0.3f);
  EXPECT_FALSE(gameNode);
  StepSeconds(2.2f);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(Events("minigame_drop").size(), 3u);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// On the ground the box flies in from the right; on airborne levels it grows where it stands and
// the items follow 0.5 s after (1.25 s on the ground).
TEST_F(NumbersTest, GroundFlyInAndAirborneGrowInPlace) {
  for (bool airborne : {false, true}) {
    SCOPED_TRACE(airborne ? "airborne" : "ground");
    Start(2048, 1536);
    Minigame_Numbers* g = BuildNumbers(SetElements("numbers", 3), airborne);
    ItemPlace* box = g->MiddleBox();
    Step();
    if (airborne)
      EXPECT_NEAR(box->node()->Position().x, g->BoxPos().x, 1e-4);
    else
      EXPECT_GT(box->node()->Position().x, g->BoxPos().x + 5);
    const double landed = StepUntil([&] { return box->state == 1; });
    EXPECT_NEAR(landed, airborne ? 0.15 : 0.86, 3 * kDt);
    const double up = StepUntil([&] { return g->Dragables().front()->node()->ActiveSelf(); });
    EXPECT_NEAR(up - landed, airborne ? 0.5 : 1.25, 2 * kDt);
  }
}

}  // namespace
}  // namespace popride::testing
