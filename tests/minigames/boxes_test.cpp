// The boxes minigame on its real template: the middle box first, then the others one by one at
// the same spot, picture balloons that belong to a box or to none, the picture's name as a
// balloon sinks in, the win and its finish, and the ground and airborne arrivals.
#include <functional>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/boxes/minigame_boxes.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

class BoxesTest : public MinigameTest {
 protected:
  Minigame_Boxes* BuildBoxes(bool airborne = false) {
    return Build<Minigame_Boxes>("minigames/Boxes", {}, airborne);
  }

  // Steps frame by frame until pred holds (at most `seconds`); the time it held, or -1.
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
  // Waits for the box on stage to be ready and for every balloon to be up.
  void WaitForStage(Minigame_Boxes* g) {
    ASSERT_GT(StepUntil([&] {
                if (!Ready(g->MiddleBox())) return false;
                int ready = 0;
                for (auto& d : g->Dragables()) ready += d->state == ItemDrag::Ready;
                return ready == int(g->Dragables().size()) - g->ScoreReached();
              }),
              0);
  }
  // Drops the balloon of the box on stage into it; the time of its acceptance.
  double FillStage(Minigame_Boxes* g) {
    ItemPlace* box = g->MiddleBox();
    const int before = g->ScoreReached();
    DragTo(Item(g, box->placeID), box);
    return StepUntil([&] { return g->ScoreReached() > before; });
  }
};

// Of three boxes the one between the others, of two the left one, of one that one; other counts
// are an authoring error.
TEST_F(BoxesTest, MiddlePlaceOfOneTwoOrThreeBoxes) {
  engine::Node* n = engine::Instantiate("minigames/Boxes", root);
  ASSERT_NE(n, nullptr);
  auto place = [&](const char* name) {
    return engine::Ref<ItemPlace>(n->Find(std::string("Places/") + name)->GetComponent<ItemPlace>());
  };
  auto L = place("BoxLeft"), M = place("BoxMiddle"), R = place("BoxRight");
  using List = std::vector<engine::Ref<ItemPlace>>;
  struct Case {
    List places;
    ItemPlace* expected;
  };
  const Case cases[] = {
      {{L, M, R}, M.Get()}, {{R, L, M}, M.Get()}, {{M, R, L}, M.Get()},
      {{L, R}, L.Get()},    {{R, L}, L.Get()},    {{M}, M.Get()},
  };
  for (const Case& c : cases) EXPECT_EQ(Minigame_Boxes::GetMiddlePlace(c.places), c.expected);
  // Equal x: of two the second.
  R->node()->SetPosition(L->node()->Position());
  EXPECT_EQ(Minigame_Boxes::GetMiddlePlace({L, R}), R.Get());
  EXPECT_EQ(Minigame_Boxes::GetMiddlePlace({R, L}), L.Get());
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  EXPECT_EQ(Minigame_Boxes::GetMiddlePlace({}), nullptr);
  EXPECT_EQ(Minigame_Boxes::GetMiddlePlace({L, M, R, L}), nullptr);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 2);
}

// The authored middle box always comes first; each next one, chosen among those left, arrives at
// the same spot 2.5 s after the acceptance, and the boxes come in more than one order.
TEST_F(BoxesTest, MiddleBoxFirstThenTheOthersAtTheSameSpot) {
  std::set<std::string> seconds;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Start(2048, 1536, seed);
    Minigame_Boxes* g = BuildBoxes();
    ASSERT_NE(g->MiddleBox(), nullptr);
    EXPECT_EQ(g->MiddleBox()->placeID, "ball") << "the box authored in the middle";
    const Vec3 spot = g->BoxPos();
    EXPECT_NEAR(spot.x, g->node()->Position().x, 1e-4) << "the middle of the minigame";
    std::set<std::string> seen = {"ball"};
    for (int turn = 0; turn < 3; ++turn) {
      WaitForStage(g);
      ItemPlace* box = g->MiddleBox();
      EXPECT_NEAR(box->node()->Position().x, spot.x, 1e-4);
      EXPECT_NEAR(box->node()->Position().y, spot.y, 1e-4);
      if (turn == 1) seconds.insert(box->placeID);
      seen.insert(box->placeID);
      const double accepted = FillStage(g);
      ASSERT_GT(accepted, 0);
      if (turn == 2) break;
      ItemPlace* next = nullptr;
      const double arrives = StepUntil([&] {
        next = g->MiddleBox();
        return next != box && next->node()->ActiveInHierarchy();
      });
      EXPECT_NEAR(arrives - accepted, 2.5, 1.5 * kDt);
      EXPECT_EQ(box->node()->ActiveInHierarchy(), false) << "the filled box has gone";
    }
    EXPECT_EQ(seen.size(), 3u) << "every box once";
  }
  EXPECT_EQ(seconds.size(), 2u) << "the second box is a random one of the two left";
}

// With only two boxes the left one comes first.
TEST_F(BoxesTest, OfTwoBoxesTheLeftComesFirst) {
  engine::Node* n = engine::Instantiate("minigames/Boxes", root);
  engine::Destroy(n->Find("Places/BoxMiddle"));
  Step();
  auto* g = n->GetComponent<Minigame_Boxes>();
  g->SetData({});
  g->Init(false);
  g->Activate(RideBounds(), nullptr);
  ASSERT_NE(g->MiddleBox(), nullptr);
  EXPECT_EQ(g->MiddleBox()->placeID, "apple");
  WaitForStage(g);
  EXPECT_NEAR(g->MiddleBox()->node()->Position().x, n->Find("Places/BoxLeft")->Position().x, 1e-4);
}

// The balloon names its picture 0.25 s into the acceptance, together with the box's take sound;
// it sinks behind the box's mask; the box hides 1 s after the acceptance with the balloon in it.
TEST_F(BoxesTest, AcceptedBalloonNamesItsPictureAndSinksIn) {
  Minigame_Boxes* g = BuildBoxes();
  WaitForStage(g);
  ItemPlace* box = g->MiddleBox();
  auto* balloon = dynamic_cast<ItemDragableBalloon*>(Item(g, "ball"));
  ASSERT_NE(balloon, nullptr);
  EXPECT_EQ(balloon->IconNameSfx(), "fx_tx_ball");
  DragTo(balloon, box);
  const double takeStart = Now();
  ASSERT_EQ(Count("fx_drop2"), 1);
  ASSERT_EQ(Count("fx_take1") + Count("fx_take2"), 1);
  const double take = Count("fx_take1") ? Times("fx_take1")[0] : Times("fx_take2")[0];
  EXPECT_NEAR(take, Times("fx_drop2")[0], 1e-6) << "the take sound starts the acceptance";
  StepSeconds(0.4f);
  ASSERT_EQ(Count("fx_tx_ball"), 1);
  EXPECT_NEAR(Times("fx_tx_ball")[0] - take, 0.25, 1.5 * kDt);
  std::vector<engine::SpriteRenderer*> renderers;
  balloon->node()->GetComponentsInChildren(renderers);
  for (auto* r : renderers)
    EXPECT_EQ(r->GetMaskInteraction(), engine::MaskInteraction::VisibleOutsideMask);
  EXPECT_EQ(Count("fx_tx_good_job"), 0) << "no praise of the rotation";

  const double accepted = StepUntil([&] { return g->ScoreReached() == 1; });
  EXPECT_NEAR(accepted - takeStart, 1.0, 2 * kDt) << "the pull takes 1 s";
  EXPECT_EQ(balloon->node()->Parent(), box->node());
  StepSeconds(0.9f);
  EXPECT_TRUE(box->node()->ActiveInHierarchy());
  StepSeconds(0.2f);
  EXPECT_FALSE(box->node()->ActiveInHierarchy()) << "the box goes 1 s after the acceptance";
  EXPECT_FALSE(balloon->node()->ActiveInHierarchy()) << "with its balloon";
  EXPECT_EQ(Count("fx_hide_pop"), 1);

  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("item", ""), "ball");
  EXPECT_EQ(drops[0].value("place", ""), "ball");
  EXPECT_EQ(drops[0].value("accepted", false), true);
}

// A balloon of another box, or of none, is sent back with the wrong-drop feedback.
TEST_F(BoxesTest, BalloonOfAnotherBoxGoesBack) {
  Minigame_Boxes* g = BuildBoxes();
  WaitForStage(g);
  ItemPlace* box = g->MiddleBox();
  for (const char* id : {"apple", "banana"}) {
    SCOPED_TRACE(id);
    ItemDrag* item = Item(g, id);
    const Vec3 home = item->DefaultPosition();
    DragTo(item, box);
    EXPECT_EQ(item->state, ItemDrag::Returning);
    StepSeconds(1);
    EXPECT_EQ(item->state, ItemDrag::Ready);
    EXPECT_NEAR(item->node()->Position().x, home.x, 1e-3);
    EXPECT_NEAR(item->node()->Position().y, home.y, 1e-3);
    const auto last = Events("minigame_drop").back();
    EXPECT_EQ(last.value("item", ""), id);
    EXPECT_EQ(last.value("place", ""), "ball");
    EXPECT_EQ(last.value("accepted", true), false);
  }
  EXPECT_EQ(Count("fx_wrong7"), 2);
  EXPECT_EQ(Count("fx_drop2"), 0);
  EXPECT_EQ(g->ScoreReached(), 0);
  EXPECT_TRUE(Ready(box)) << "the box still waits for its balloon";
}

// When the child waits, the hand goes from the balloon of the box on stage to that box.
TEST_F(BoxesTest, HintShowsTheBalloonOfTheBoxOnStage) {
  Minigame_Boxes* g = BuildBoxes();
  WaitForStage(g);
  StepSeconds(5.5f);
  const auto hints = Events("minigame_hint");
  ASSERT_EQ(hints.size(), 1u);
  EXPECT_EQ(hints[0].value("item", ""), "ball");
  EXPECT_EQ(hints[0].value("place", ""), "ball");
}

// The third acceptance wins: everything vanishes at 2 s, the finish comes at 2.75 s while the
// minigame is still there, and 1 s later it is gone, leaving nothing behind.
TEST_F(BoxesTest, WinningDropFinishes2_75sLater) {
  Minigame_Boxes* g = BuildBoxes();
  engine::Ref<engine::Node> gameNode(g->node());
  bool activeAtFinish = false;
  g->callback_finish = [&] {
    ++finished;
    finishedAt = Now();
    activeAtFinish = g->node()->ActiveSelf();
  };
  double won = -1;
  for (int turn = 0; turn < 3; ++turn) {
    WaitForStage(g);
    won = FillStage(g);
  }
  ASSERT_EQ(g->ScoreReached(), 3);
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(2.1f);
  EXPECT_FALSE(Item(g, "cat")->node()->ActiveInHierarchy()) << "the balloons left over go";
  EXPECT_NEAR(Times("fx_leveldone2")[0] - won, 2.0, 1.5 * kDt);
  StepSeconds(0.8f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 2.75, 1.5 * kDt);
  EXPECT_TRUE(activeAtFinish) << "the finish comes before the minigame is removed";
  ASSERT_EQ(Count("fx_tx_hooray"), 1);
  EXPECT_NEAR(Times("fx_tx_hooray")[0] - won, 2.25, 1.5 * kDt);
  EXPECT_EQ(Count("fx_tx_sort_by_color"), 1);
  StepSeconds(0.7f);
  EXPECT_TRUE(gameNode);
  StepSeconds(0.2f);
  EXPECT_FALSE(gameNode) << "destroyed 3.75 s after the win";
  StepSeconds(2.5f);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Events("minigame_drop").size(), 3u);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Leaving the ride while a box celebrates: the stars it let go of go with the minigame.
TEST_F(BoxesTest, LeavingMidGameLeavesNothingBehind) {
  Minigame_Boxes* g = BuildBoxes();
  WaitForStage(g);
  FillStage(g);
  StepSeconds(0.2f);
  ASSERT_GT(root->ChildCount(), 5u) << "the take stars shine off the box";
  g->Hide();
  engine::Destroy(g->node());
  StepSeconds(4);
  EXPECT_EQ(root->ChildCount(), 4u);
  EXPECT_EQ(finished, 0);
}

// On the ground a box flies in from the right and the balloons follow 1.25 s after it landed;
// on airborne levels it grows where it stands, floats, and the balloons follow 0.5 s after.
TEST_F(BoxesTest, GroundFlyInAndAirborneGrowInPlace) {
  for (bool airborne : {false, true}) {
    SCOPED_TRACE(airborne ? "airborne" : "ground");
    Start(2048, 1536);
    Minigame_Boxes* g = BuildBoxes(airborne);
    ItemPlace* box = g->MiddleBox();
    const Vec3 spot = g->BoxPos();
    const float scale = 1;  // as authored
    Step();
    engine::Node* shadow = box->node()->Find("Shadow");
    if (airborne) {
      EXPECT_NEAR(box->node()->Position().x, spot.x, 1e-4);
      EXPECT_LT(box->node()->LocalScale().x, scale);
      EXPECT_FALSE(shadow->ActiveSelf()) << "no ground shadow in the sky";
    } else {
      EXPECT_GT(box->node()->Position().x, spot.x + 5) << "it comes from the right";
    }
    const double landed = StepUntil([&] { return box->state == 1; });
    EXPECT_EQ(shadow->ActiveSelf(), !airborne) << "a shadow on the ground once it stands there";
    EXPECT_NEAR(landed, airborne ? 0.15 : 0.86, 3 * kDt);
    EXPECT_NEAR(box->node()->LocalScale().x, scale, 1e-4);
    ItemDrag* first = g->Dragables().front().Get();
    const double up = StepUntil([&] { return first->node()->ActiveSelf(); });
    EXPECT_NEAR(up - landed, airborne ? 0.5 : 1.25, 2 * kDt);
    engine::Node* body = box->node()->Find("Body");
    const Vec3 a = body->LocalPosition();
    StepSeconds(0.5f);
    const Vec3 b = body->LocalPosition();
    if (airborne)
      EXPECT_GT(std::abs(a.x - b.x) + std::abs(a.y - b.y), 1e-4) << "it floats";
    else
      EXPECT_EQ(a, b) << "it stands on the ground";
  }
}

}  // namespace
}  // namespace popride::testing
