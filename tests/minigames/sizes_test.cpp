// The sizes minigame on its real template: built from the given elements, boxes biggest-left,
// balloons at shuffled spots, drops accepted and scored or sent back, the picture's name, the
// win and its finish.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/ui.h"

namespace popride::testing {
namespace {

using engine::Vec3;

class SizesTest : public MinigameTest {};

TEST_F(SizesTest, BuildsFromTheGivenElements) {
  const auto elements = Pictures(3);
  ASSERT_EQ(elements.size(), 3u);
  Minigame_Sizes* g = BuildSizes(elements);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "Sizes");
  EXPECT_EQ(g->ElementsNeeded(), 3);
  ASSERT_EQ(g->Dragables().size(), 3u);
  std::set<std::string> shown;
  for (auto& d : g->Dragables()) {
    auto* item = dynamic_cast<Sizes_Dragable*>(d.Get());
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->Icon(), nullptr) << item->objectID << " has no picture";
    const auto* e = [&]() -> const SavedConent::DataElement* {
      for (auto& el : elements)
        if (el.sprite == item->Icon()) return &el;
      return nullptr;
    }();
    ASSERT_NE(e, nullptr) << "the picture is one of the popped elements";
    shown.insert(e->elementID);
    // Its box says the name of that same picture.
    auto* box = dynamic_cast<SIzes_Place*>(PlaceOf(g, item->objectID));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->IconNameSfx(), e->sound->Name());
  }
  EXPECT_EQ(shown.size(), 3u) << "three different pictures";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// A pop list that repeats an element still gives distinct pictures when it holds enough.
TEST_F(SizesTest, RepeatedPopsStillGiveDistinctPictures) {
  auto three = Pictures(3);
  MinigameManager::Elements pops = {three[0], three[0], three[1], three[0], three[2]};
  Minigame_Sizes* g = BuildSizes(pops);
  std::set<const engine::Sprite*> icons;
  for (auto& d : g->Dragables()) icons.insert(dynamic_cast<Sizes_Dragable*>(d.Get())->Icon().get());
  EXPECT_EQ(icons.size(), 3u);
}

TEST_F(SizesTest, BiggestBoxLandsLeftMostWhateverTheAuthoredOrder) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  // The authored spots: the template's boxes, where the minigame now stands.
  auto tpl = app->GetResources().Load<engine::Template>("minigames/Sizes");
  ASSERT_NE(tpl, nullptr);
  std::vector<float> spots;
  for (auto& child : tpl->Root()->Find("Places")->Children())
    spots.push_back(g->node()->Position().x + child->LocalPosition().x);
  std::sort(spots.begin(), spots.end());
  WaitUntilReady();
  std::vector<std::pair<float, float>> xAndScale;
  for (auto& p : g->Places()) {
    EXPECT_EQ(p->state, 1);
    xAndScale.push_back({p->node()->Position().x, p->node()->LocalScale().x});
  }
  std::sort(xAndScale.begin(), xAndScale.end());
  for (size_t i = 0; i < xAndScale.size(); ++i) {
    EXPECT_NEAR(xAndScale[i].first, spots[i], 1e-4) << "the boxes keep the authored spots";
    if (i) {
      EXPECT_GT(xAndScale[i - 1].second, xAndScale[i].second) << "bigger to the left";
    }
  }
  // The template authors them out of order, so the sort is what put them there.
  EXPECT_EQ(g->Places()[0]->placeID, "big");
}

TEST_F(SizesTest, BalloonSpotsAreShuffledEachGame) {
  std::set<std::vector<std::string>> orders;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Start(2048, 1536, seed);
    Minigame_Sizes* g = BuildSizes(Pictures());
    WaitUntilReady();
    std::vector<std::pair<float, std::string>> byX;
    for (auto& d : g->Dragables()) {
      EXPECT_EQ(d->state, ItemDrag::Ready);
      byX.push_back({d->node()->Position().x, d->objectID});
    }
    std::sort(byX.begin(), byX.end());
    std::vector<std::string> order;
    for (auto& [x, id] : byX) order.push_back(id);
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(SizesTest, RightDropIsAcceptedScoredAndNamed) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  WaitUntilReady();
  ItemDrag* big = Item(g, "big");
  auto* box = dynamic_cast<SIzes_Place*>(PlaceOf(g, "big"));
  DragTo(big, box);
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(Count("fx_wrong7"), 0);
  EXPECT_EQ(big->state, ItemDrag::Idle);
  EXPECT_FALSE(box->Collider()->Enabled());
  EXPECT_EQ(g->ScoreReached(), 0) << "scored when the balloon has landed";
  StepSeconds(1.05f);
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_EQ(big->node()->Parent(), box->node());
  EXPECT_NEAR(box->node()->Find("Body")->LocalScale().x, 1.0f, 1e-4)
      << "the hover highlight does not stay on the box that took the balloon";
  StepSeconds(0.6f);
  ASSERT_EQ(Count(box->IconNameSfx()), 1);
  EXPECT_NEAR(Times(box->IconNameSfx())[0] - drop, 1.5, 0.05);
  StepSeconds(3);
  EXPECT_TRUE(box->node()->ActiveInHierarchy()) << "the box keeps its balloon until the end";
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", false), true);
  EXPECT_EQ(drops[0].value("item", ""), "big");
  EXPECT_EQ(drops[0].value("place", ""), "big");
}

TEST_F(SizesTest, WrongDropIsSentBackWithTheShakeAndTryAgain) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  WaitUntilReady();
  ItemDrag* big = Item(g, "big");
  const Vec3 home = big->DefaultPosition();
  auto renderers = std::vector<engine::SpriteRenderer*>{};
  big->node()->GetComponentsInChildren(renderers);
  const engine::Color body = renderers.back()->GetColor();

  DragTo(big, PlaceOf(g, "small"));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_tx_try_again"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  EXPECT_EQ(big->state, ItemDrag::Returning);
  Step(2);
  EXPECT_EQ(renderers.back()->GetColor(), (engine::Color{1, 0, 0, 1})) << "tinted red";
  StepSeconds(1);
  EXPECT_EQ(big->state, ItemDrag::Ready);
  EXPECT_NEAR(big->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(big->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(renderers.back()->GetColor(), body);
  EXPECT_EQ(g->ScoreReached(), 0);
  EXPECT_EQ(Events("minigame_drop").back().value("accepted", true), false);

  // The try-again voice comes on every other wrong drop.
  DragTo(big, PlaceOf(g, "small"));
  StepSeconds(1);
  DragTo(big, PlaceOf(g, "mid"));
  StepSeconds(1);
  EXPECT_EQ(Count("fx_wrong7"), 3);
  EXPECT_EQ(Count("fx_tx_try_again"), 2);
}

TEST_F(SizesTest, EmptySpaceTapAndCancelGoBackSilently) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  WaitUntilReady();
  ItemDrag* mid = Item(g, "mid");
  const Vec3 home = mid->DefaultPosition();
  Drag(home, home + Vec3{0.2f, 0.1f, 0});  // a tap with a tiny slip
  EXPECT_EQ(mid->state, ItemDrag::Returning);
  StepSeconds(0.5f);
  Drag(home, home + Vec3{0, 3, 0});  // into the sky
  StepSeconds(0.5f);
  Drag(home, PlaceOf(g, "mid")->node()->Position() + Vec3{0, 1, 0}, 0, /*cancel=*/true);
  EXPECT_EQ(Count("fx_wrong7"), 0);
  EXPECT_EQ(Count("fx_tx_try_again"), 0);
  EXPECT_EQ(Count("fx_drop2"), 1) << "a cancelled touch drops like a lifted finger";
  EXPECT_EQ(Count("fx_drop2"), 1);
}

TEST_F(SizesTest, HoverHighlightsThePlaceUnderTheBalloon) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  WaitUntilReady();
  ItemDrag* small = Item(g, "small");
  ItemPlace* box = PlaceOf(g, "mid");
  auto& in = app->GetInput();
  Vec3 s = Screen(small->node()->Position());
  in.QueueTouchDown(0, s.x, s.y);
  Step();
  Vec3 over = Screen(box->node()->Position() + Vec3{0, 1, 0});
  in.QueueTouchMove(0, over.x, over.y);
  Step();
  EXPECT_TRUE(box->IsTouching());
  EXPECT_EQ(g->HoveredPlace(small), box);
  EXPECT_EQ(Count("fx_page17"), 1);
  Vec3 away = Screen({small->DefaultPosition().x, 6, 0});
  in.QueueTouchMove(0, away.x, away.y);
  Step();
  EXPECT_FALSE(box->IsTouching());
  in.QueueTouchUp(0, away.x, away.y);
  Step();
}

TEST_F(SizesTest, ThreeRightDropsWinAndFinishOnce) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  engine::Ref<engine::Node> gameNode(g->node());
  WaitUntilReady();
  for (const char* id : {"small", "big", "mid"}) {
    DragTo(Item(g, id), PlaceOf(g, id));
    StepSeconds(0.2f);
  }
  StepSeconds(1.0f);
  ASSERT_EQ(g->ScoreReached(), 3);
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_EQ(Count("fx_tx_you_did_it"), 1);
  EXPECT_EQ(Count("fx_tx_sort_by_size"), 1);
  StepSeconds(4);
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  // Nothing of the minigame is left in the scene: boxes' shadows and particles went with it.
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// A touch that begins over the on-screen UI (the exit button) never grabs the balloon behind it.
TEST_F(SizesTest, TouchOverTheUiDoesNotGrab) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  WaitUntilReady();
  engine::Node* canvas = root->CreateChild("Canvas");
  canvas->AddComponent<engine::UICanvas>();
  engine::Node* button = canvas->CreateChild("Exit");
  auto* rect = button->AddComponent<engine::UIRect>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});  // the whole screen: every balloon is behind it
  button->AddComponent<engine::UIImage>();
  Step();
  ItemDrag* mid = Item(g, "mid");
  Drag(mid->node()->Position(), PlaceOf(g, "mid")->node()->Position() + Vec3{0, 1, 0});
  EXPECT_EQ(mid->state, ItemDrag::Ready);
  EXPECT_EQ(Count("fx_drop2"), 0);
  EXPECT_NEAR(mid->node()->Position().x, mid->DefaultPosition().x, 1e-4);
}

// Leaving while a box falls: its ground shadow, detached for the fall, goes with the minigame.
TEST_F(SizesTest, LeavingWhileBoxesLandLeavesNothingBehind) {
  Minigame_Sizes* g = BuildSizes(Pictures());
  StepSeconds(0.5f);
  ASSERT_GT(root->ChildCount(), 5u) << "a shadow waits on the ground for its box";
  g->Hide();
  engine::Destroy(g->node());
  StepSeconds(5);
  EXPECT_EQ(root->ChildCount(), 4u);
  EXPECT_EQ(finished, 0);
}

TEST_F(SizesTest, AirborneBoxesPopUpInPlace) {
  Minigame_Sizes* g = BuildSizes(Pictures(), /*airborne=*/true);
  StepSeconds(1.0f);
  for (auto& p : g->Places()) EXPECT_EQ(p->state, 1);
  StepSeconds(1.0f);
  for (auto& d : g->Dragables()) EXPECT_EQ(d->state, ItemDrag::Ready);
}

}  // namespace
}  // namespace popride::testing

namespace popride::testing {
namespace {

// One hint hand for the whole run: the waits keep growing from one minigame to the next instead
// of starting over at 5 s at every stop.
TEST_F(SizesTest, HintWaitsCarryOverToTheNextMinigame) {
  Minigame_Sizes* first = BuildSizes(Pictures());
  StepSeconds(4.3f + 2.5f);  // ready, introduced, counting from the first wait
  StepSeconds(5.1f);
  ASSERT_EQ(Events("minigame_hint").size(), 1u) << "the first wait is 5 s";
  first->Hide();
  engine::Destroy(first->node());
  Step();

  BuildSizes(Pictures(3, 3));
  StepSeconds(4.3f + 2.5f);
  StepSeconds(7);
  EXPECT_EQ(Events("minigame_hint").size(), 1u) << "no fresh 5 s wait for the second game";
  StepSeconds(4);
  EXPECT_EQ(Events("minigame_hint").size(), 2u) << "its first hint comes after the second wait";
}

}  // namespace
}  // namespace popride::testing
