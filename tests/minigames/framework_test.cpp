// The minigame base, drag and place, and the hint hand: the screen classifier and shrinking, the
// praise rotation, drops accepted, sent back or ignored, the closing sequence and leaving early.
#include <algorithm>
#include <set>

#include "lib/effects/item_particle_system.h"
#include "minigame_fixture.h"
#include "platform/core/physics.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// --- Screen classifier ---------------------------------------------------------------------------

TEST(AspectRatioTest, OnlyTabletResolutionsAreFourByThree) {
  struct Case {
    float w, h;
    AspectRatio::Ratio expected;
  };
  // A resolution is matched against a table, not by its ratio: 1024x600 counts as 4x3 though it is
  // wider, and 2048x1535 misses by a single pixel.
  const Case cases[] = {
      {2048, 1536, AspectRatio::Ratio::_4x3},  {1536, 2048, AspectRatio::Ratio::_4x3},
      {1024, 600, AspectRatio::Ratio::_4x3},   {2732, 2048, AspectRatio::Ratio::_4x3},
      {2048, 1535, AspectRatio::Ratio::_16x9}, {1920, 1080, AspectRatio::Ratio::_16x9},
      {1200, 1920, AspectRatio::Ratio::_16x9},  // the table's rows are not rotated for it
      {0, 0, AspectRatio::Ratio::_16x9},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AspectRatio(c.w, c.h).ratio(), c.expected) << c.w << "x" << c.h;
  EXPECT_EQ(AspectRatio::TabletResolutions().size(), 21u);
}

// --- A minigame built in code: places and items with box colliders at chosen x -----------------

class CodeGame : public MiniGameBase {
 public:
  // The lists are protected in the base. Fill them before Init; the order of adding is the index
  // used in Places() and Dragables().
  void Add(ItemPlace* p) { _places.push_back(p); }
  void Add(ItemDrag* d) { _dragables.push_back(d); }
  // The number of acceptances that ends the game. It is independent of how many items were added.
  void SetScoreCount(int n) { _scoreCount = n; }
  void SetParticles(WumoLibs::ItemParticleSystem* ps) { _onLevelDoneParticles = ps; }
  void SetSfx(std::string done, std::string talk) {
    _onLevelDoneSfx = std::move(done);
    _onLevelDoneSecondaryTalk = std::move(talk);
  }
  // Counts an accepted drop without any dragging, so the closing can be tested on its own.
  void Accept() { OnPlaceAccepted("", nullptr); }
  void CallRunHelper() { RunHelper(); }
  int deactivations = 0;

 protected:
  // Reached when the score is complete. Counting the calls shows whether a closing game can be
  // closed a second time.
  void Deactivate() override {
    ++deactivations;
    StartStandardClosing();
  }
};

class CodeGameTest : public MinigameTest {
 protected:
  // Set by Make and replaced by each later call. It dangles once the node is destroyed or Start
  // has begun a new app, so call Make again after Start.
  CodeGame* game = nullptr;

  // Places and items of width 2 at the given x (world units, minigame at the origin).
  CodeGame* Make(const std::vector<float>& placeXs, const std::vector<float>& itemXs,
                 std::string id = "Code") {
    engine::Node* n = root->CreateChild("Game");
    game = n->AddComponent<CodeGame>();
    game->minigameID = std::move(id);
    for (size_t i = 0; i < placeXs.size(); ++i) {
      engine::Node* p = n->CreateChild("Place" + std::to_string(i));
      p->SetLocalPosition({placeXs[i], 0, 0});
      auto* box = p->AddComponent<engine::BoxCollider2D>();
      box->SetSize({2, 2});
      auto* place = p->AddComponent<ItemPlace>();
      place->colliderBox = box;
      // Item i carries the same id as place i, so they match by default. Tests that need a wrong
      // place overwrite placeID.
      place->placeID = "p" + std::to_string(i);
      game->Add(place);
    }
    for (size_t i = 0; i < itemXs.size(); ++i) {
      engine::Node* d = n->CreateChild("Item" + std::to_string(i));
      // Four units above the places: item boxes span y 3 to 5 and place boxes -1 to 1, so nothing
      // overlaps before a drag.
      d->SetLocalPosition({itemXs[i], 4, 0});
      auto* box = d->AddComponent<engine::BoxCollider2D>();
      box->SetSize({2, 2});
      auto* item = d->AddComponent<ItemDrag>();
      item->colliderProduct = box;
      item->objectID = "p" + std::to_string(i);
      game->Add(item);
    }
    return game;
  }
  // Bounds take half-sizes, hence width / 2. The bottom edge is at -5, so activating with these
  // bounds moves the minigame down by 5; tests should read positions from the nodes.
  static engine::Bounds Wide(float width) { return {{0, 0, 0}, {width / 2, 5, 0}}; }
};

// Places span 2 + 10 = 12 units wide; items are narrower.
TEST_F(CodeGameTest, ShrinksToFitOnTabletsButNeverEnlarges) {
  struct Case {
    int w, h;
    std::string id;
    float boundsWidth;
    float scale;
  };
  // On a tablet 9 / 12 gives 0.75, while 14 / 12 would enlarge and is held at 1. The wide screen
  // is not shrunk at all, and neither are the two egg games, picked out by their id.
  const Case cases[] = {
      {2048, 1536, "Code", 9, 0.75f}, {2048, 1536, "Code", 14, 1},    {1920, 1080, "Code", 9, 1},
      {2048, 1536, "dinoeggs", 9, 1}, {2048, 1536, "BirdEggs", 9, 1},
  };
  for (const Case& c : cases) {
    Start(c.w, c.h);
    // The middle place comes last, so the width has to come from the outermost edges, -6 and 6.
    // First to last place would give 7.
    Make({-5, 5, 0}, {-2, 2}, c.id);
    EXPECT_FLOAT_EQ(game->GetMinigameWidth(), 12);
    game->Init(false);
    EXPECT_FALSE(game->node()->ActiveSelf());
    game->Activate(Wide(c.boundsWidth), nullptr);
    EXPECT_TRUE(game->node()->ActiveSelf());
    EXPECT_FLOAT_EQ(game->node()->LocalScale().x, c.scale) << c.id << " " << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(game->node()->LocalScale().y, c.scale);
  }
}

TEST_F(CodeGameTest, StandsOnTheBottomEdgeOfTheArea) {
  Make({0}, {0});
  game->Init(false);
  // The area is 40 units wide, so no shrinking interferes. Its bottom edge is 1 - 4 = -3.
  game->Activate({{3, 1, 0}, {20, 4, 0}}, nullptr);
  EXPECT_FLOAT_EQ(game->node()->Position().x, 3);
  EXPECT_FLOAT_EQ(game->node()->Position().y, -3);
  EXPECT_EQ(MiniGameBase::Instance(), game);
}

TEST_F(CodeGameTest, PraiseRotatesSixInOrderThenReshuffles) {
  const std::vector<std::string> first = {"fx_tx_good_job", "fx_tx_great",     "fx_tx_nice",
                                          "fx_tx_smart",    "fx_tx_well_done", "fx_tx_wow"};
  for (int i = 0; i < 6; ++i) MiniGameBase::PlayGoodJob();
  EXPECT_EQ(Played(), first);
  // Read before the seventh praise plays, so the list must already be reshuffled once the sixth
  // has been given.
  const std::string seventh = MiniGameBase::GoodJobSounds()[0];
  MiniGameBase::PlayGoodJob();
  EXPECT_EQ(Played().back(), seventh);
  // The reshuffle may change the order but must not lose a praise or bring in a new one.
  std::set<std::string> pass(MiniGameBase::GoodJobSounds().begin(),
                             MiniGameBase::GoodJobSounds().end());
  EXPECT_EQ(pass, std::set<std::string>(first.begin(), first.end()));

  // A new app starts the rotation again from the first praise.
  Start(2048, 1536);
  // The rotation is static state. Without a reset at app start, this would continue the shuffled
  // pass.
  MiniGameBase::PlayGoodJob();
  EXPECT_EQ(Played(), std::vector<std::string>{"fx_tx_good_job"});
}

TEST_F(CodeGameTest, ColourTableAndItsErrors) {
  EXPECT_EQ(MiniGameBase::GetFromColorType(SavedConent::ColorType::black),
            (engine::Color{31.f / 255, 31.f / 255, 31.f / 255, 1}));
  // The fractions are 235 / 255 and 4 / 255.
  EXPECT_EQ(MiniGameBase::GetFromColorType(SavedConent::ColorType::yellow),
            (engine::Color{1, 0.92156863f, 0.015686275f, 1}));
  const int errors = engine::LogCount(engine::LogLevel::Error);
  // A value outside the table must log one error and still return. The count is compared with the
  // one taken before, so earlier errors do not matter.
  MiniGameBase::GetFromColorType(SavedConent::ColorType(12));
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), errors + 1);
}

// The fourth acceptance with a score of 4 closes; the finish comes 3.75 s later, once.
TEST_F(CodeGameTest, ClosingSequenceFinishesOnceAndCleansUp) {
  Make({-2, 2}, {-2, 2});
  engine::Node* confetti = game->node()->CreateChild("Confetti");
  auto* ps = confetti->AddComponent<WumoLibs::ItemParticleSystem>();
  game->SetParticles(ps);
  // Four acceptances with only two items: the score count decides the end, not the lists.
  game->SetScoreCount(4);
  game->SetSfx("fx_leveldone1", "fx_tx_you_did_it");
  game->Init(false);
  game->Activate(Wide(30), nullptr);
  game->callback_finish = [this] {
    ++finished;
    finishedAt = Now();
  };
  for (int i = 0; i < 3; ++i) game->Accept();
  EXPECT_EQ(game->deactivations, 0);
  // The closing starts inside this call, so it can be checked without a step, and t0 is the zero
  // point for the times below.
  game->Accept();
  const double t0 = Now();
  game->Accept();  // a late acceptance while closing starts nothing new
  EXPECT_EQ(game->deactivations, 1);

  engine::Ref<engine::Node> gameNode(game->node());
  engine::Ref<engine::Node> particles(confetti);
  // The checks fall between the events of the closing: 3.1 s is after the sound at 3.0, 4.1 s
  // after the finish at 3.75, 5.1 s after the minigame is destroyed and 7.1 s after the particles
  // are.
  StepSeconds(3.1f);
  EXPECT_EQ(particles->Parent(), particles->GetScene()->Root()) << "detached to play";
  ASSERT_EQ(Times("fx_leveldone1").size(), 1u);
  EXPECT_NEAR(Times("fx_leveldone1")[0] - t0, 3.0, 0.05);
  StepSeconds(1.0f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - t0, 3.75, 0.05);
  EXPECT_NEAR(Times("fx_tx_you_did_it")[0] - t0, 3.25, 0.05);
  StepSeconds(1.0f);
  EXPECT_FALSE(gameNode) << "destroyed at 4.75 s";
  EXPECT_TRUE(particles) << "the particles outlive the minigame";
  StepSeconds(2.0f);
  EXPECT_FALSE(particles) << "destroyed at 6.75 s";
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(Events("minigame_started").size(), 1u);
  EXPECT_EQ(Events("minigame_finished").size(), 1u);
}

// A ride cleared (every tween killed) after the celebration started must not leave its
// detached particles in the scene.
TEST_F(CodeGameTest, ClearedRideStillDestroysDetachedParticles) {
  Make({-2}, {-2});
  engine::Node* confetti = game->node()->CreateChild("Confetti");
  game->SetParticles(confetti->AddComponent<WumoLibs::ItemParticleSystem>());
  game->SetScoreCount(1);
  game->Init(false);
  game->Activate(Wide(30), nullptr);
  game->Accept();
  engine::Ref<engine::Node> particles(confetti);
  // Past the 3.0 s mark, where the particles leave the minigame, so destroying its node no longer
  // takes them along.
  StepSeconds(3.2f);
  ASSERT_TRUE(particles);
  game->Hide();
  engine::Destroy(game->node());
  // Ends any delayed removal that runs as a tween. The particles must still go within two steps,
  // so their removal cannot depend on one.
  app->Tweens().KillAll();
  Step(2);
  EXPECT_FALSE(particles);
  EXPECT_EQ(finished, 0);
}

TEST_F(CodeGameTest, LeavingDuringTheGameOrItsClosingNeverFinishes) {
  // One acceptance completes the score here, so both moments lie before the 3.75 s finish, which
  // must then not be reported.
  for (float leaveAt : {0.5f, 2.5f}) {
    Start(2048, 1536);
    Make({-2}, {-2});
    game->SetScoreCount(1);
    game->Init(false);
    game->Activate(Wide(30), nullptr);
    int calls = 0;
    game->callback_finish = [&calls] { ++calls; };
    game->Accept();
    StepSeconds(leaveAt);
    engine::Ref<engine::Node> n(game->node());
    game->Hide();
    EXPECT_FALSE(game->Places()[0]->node()->ActiveSelf());
    // The callback is shared by all games. If it stayed set, the helper could later call into a
    // destroyed minigame.
    EXPECT_EQ(ChildHelper::CallBackHelpNeeded(), nullptr);
    engine::Destroy(game->node());
    StepSeconds(8);
    EXPECT_EQ(calls, 0) << "left at " << leaveAt;
    EXPECT_FALSE(n);
  }
}

// Ready places and items of the code game, with touches in world points.
class DropTest : public CodeGameTest {
 protected:
  // The code game has no entrance of its own, so each place is made ready by hand: active,
  // collider on, state 1. Colliders are enabled in list order, which the test with overlapping
  // places relies on. The 0.3 s lets the items finish spawning.
  void Ready() {
    game->Init(false);
    game->Activate(Wide(30), nullptr);
    for (auto& p : game->Places()) {
      p->node()->SetActive(true);
      p->Collider()->SetEnabled(true);
      p->SetState(1);
    }
    for (auto& d : game->Dragables()) d->Spawn();
    StepSeconds(0.3f);
  }
  // Takes world points and gives press, move and release a step each. The item jumps straight to
  // the target, so nothing on the way is touched.
  void Drag(Vec3 from, Vec3 to) {
    auto& in = app->GetInput();
    Vec3 a = Screen(from), b = Screen(to);
    in.QueueTouchDown(0, a.x, a.y);
    Step();
    in.QueueTouchMove(0, b.x, b.y);
    Step();
    in.QueueTouchUp(0, b.x, b.y);
    Step();
  }
};

// Overlapping a wrong place and the matching one: the matching one takes it, whatever the order.
TEST_F(DropTest, MatchingPlaceWinsOverAWrongOneUnderneath) {
  Make({3, 3.5f}, {-4});
  game->Places()[0]->placeID = "other";  // enabled first, so met first by the query
  game->Places()[1]->placeID = "p0";
  Ready();
  ItemDrag* item = game->Dragables()[0].Get();
  // The boxes span x 2 to 4 and 2.5 to 4.5, and the drop at 3.2 lies in both. It is nearer the
  // wrong centre (0.2 against 0.3), so distance must not decide either.
  Drag(item->node()->Position(), game->Places()[0]->node()->Position() + Vec3{0.2f, 0, 0});
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(Count("fx_wrong7"), 0);
  EXPECT_EQ(item->node()->Parent(), game->Places()[1]->node());
}

// Resting over a wrong place: a tap is not a wrong drop, a real move onto it is.
TEST_F(DropTest, TapOverAWrongPlaceIsNotAWrongDrop) {
  Make({-4}, {-4});
  game->Places()[0]->placeID = "other";
  Ready();
  ItemDrag* item = game->Dragables()[0].Get();
  const Vec3 place = game->Places()[0]->node()->Position();
  const Vec3 home = item->node()->Position();
  item->node()->SetPosition(place);
  Step();
  // A move of 0.1 units still counts as a tap. The item goes home, but without the wrong sound.
  Drag(place, place + Vec3{0.1f, 0, 0});
  EXPECT_EQ(Count("fx_wrong7"), 0);
  EXPECT_EQ(item->state, ItemDrag::Returning);
  StepSeconds(0.5f);
  EXPECT_EQ(item->state, ItemDrag::Ready);
  Drag(home, place);  // back at its spawn spot; now a real move onto the wrong place
  EXPECT_EQ(Count("fx_wrong7"), 1);
}

// Over another item but no place, the highlight stays; in empty space it goes.
TEST_F(DropTest, HighlightSurvivesOverAnotherItemButNotEmptySpace) {
  Make({0}, {-4, 4});
  Ready();
  ItemDrag* a = game->Dragables()[0].Get();
  ItemPlace* place = game->Places()[0].Get();
  const Vec3 other = game->Dragables()[1]->node()->Position();
  auto& in = app->GetInput();
  auto at = [&](Vec3 w) { return Screen(w); };
  Vec3 s = at(a->node()->Position());
  in.QueueTouchDown(0, s.x, s.y);
  Step();
  // Three stops in one drag: onto the place at x 0, onto the item at x 4, then into empty space.
  // The checks tell the stops apart by x, so those values must stay different.
  for (Vec3 w : {place->node()->Position(), other, Vec3{-8, 5, 0}}) {
    Vec3 p = at(w);
    in.QueueTouchMove(0, p.x, p.y);
    Step();
    if (w.x == place->node()->Position().x) {
      EXPECT_TRUE(place->IsTouching()) << "over the place";
    }
    if (w.x == other.x) {
      EXPECT_TRUE(place->IsTouching()) << "over another item only";
    }
  }
  EXPECT_FALSE(place->IsTouching()) << "in empty space";
  EXPECT_EQ(game->HoveredPlace(a), nullptr);
  in.QueueTouchUp(0, s.x, s.y);
  Step();
}

// --- Hint hand -----------------------------------------------------------------------------------

class HelperTest : public CodeGameTest {
 protected:
  ChildHelper* helper = nullptr;
  // The moments at which the helper asked for help, in app time.
  std::vector<double> requests;

  // The base set-up has to come first because it creates the root. The short, known waits replace
  // the helper's own so the tests can count on them, and the last step lets the helper start
  // before a test uses it.
  void SetUp() override {
    CodeGameTest::SetUp();
    engine::Node* h = root->CreateChild("Helper");
    helper = h->AddComponent<ChildHelper>();
    engine::Node* hand = h->CreateChild("Hand");
    engine::Node* inner = hand->CreateChild("Inner");
    helper->TR_Hand = hand;
    helper->TR_HandInner = inner;
    helper->SR_Hand = inner->AddComponent<engine::SpriteRenderer>();
    engine::Node* ring = h->CreateChild("Ring");
    helper->TR_Selection = ring;
    helper->SR_Selection = ring->AddComponent<engine::SpriteRenderer>();
    helper->totalTimeToWait = {5, 10, 20};
    helper->timeMove = 1;
    Step();
  }
};

// 5 s after the last activity, 10 s after the first hint ends, then 20 s; a grab moves one step.
TEST_F(HelperTest, WaitsEscalate) {
  ASSERT_EQ(ChildHelper::Instance(), helper);
  // Shows a hint as well as noting the time, because the next wait is counted from the end of the
  // hint, not from the request.
  ChildHelper::CallBackHelpNeeded() = [this] {
    requests.push_back(Now());
    ChildHelper::Activate({0, 0}, {3, 0});
  };
  const double t0 = Now();
  ChildHelper::Playing();
  StepSeconds(4.9f);
  EXPECT_TRUE(requests.empty());
  StepSeconds(0.2f);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NEAR(requests[0] - t0, 5, 0.05);
  EXPECT_TRUE(helper->IsHinting());
  // One play: 0.5 + 1 + 0.5 + 0.1 + 1 = 3.1 s; the hint plays twice.
  StepSeconds(6.3f);
  EXPECT_FALSE(helper->IsHinting());
  // Two plays of 3.1 s make 6.2 s. The first hint thus ends at about 11.2 s, the second request
  // comes at 21.2 s, its hint ends at 27.4 s and the third request follows at 47.4 s.
  const double hintEnd = requests[0] + 6.2;
  StepSeconds(10);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NEAR(requests[1] - hintEnd, 10, 0.1);
  const double secondEnd = requests[1] + 6.2;
  StepSeconds(27);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NEAR(requests[2] - secondEnd, 20, 0.1);
  EXPECT_EQ(helper->IndexTime(), 2) << "stays on the last wait";
}

TEST_F(HelperTest, GrabAdvancesTheWaitAndHidesTheHandAtOnce) {
  ChildHelper::CallBackHelpNeeded() = [this] { requests.push_back(Now()); };
  // Showing a hint already moves the wait from index 0 to 1; the grab below moves it on to 2,
  // which is 20 s.
  ChildHelper::Activate({0, 0}, {3, 0});
  StepSeconds(1);
  ASSERT_TRUE(helper->IsHinting());
  EXPECT_EQ(helper->IndexTime(), 1);
  // Checked without a step in between: the hand and the ring must vanish within the call.
  ChildHelper::Upgrade();
  EXPECT_FALSE(helper->IsHinting());
  EXPECT_FALSE(helper->TR_Selection->ActiveSelf());
  EXPECT_EQ(helper->IndexTime(), 2);
  EXPECT_FLOAT_EQ(helper->TimeWaitValue(), 20);
}

// The tap hint taps four times (0.2 + 0.5 + 0.3 + 0.1 s each) at one spot, then counts again.
TEST_F(HelperTest, TapHintTapsFourTimesThenCountsAgain) {
  ChildHelper::Playing();
  ChildHelper::Activate(engine::Vec2{2, 1});
  EXPECT_TRUE(helper->IsHinting());
  EXPECT_FLOAT_EQ(helper->TR_Hand->Position().x, 2);
  // The inner hand starts 0.7 units to the side and slides onto the spot in the first 0.2 s of a
  // tap.
  EXPECT_FLOAT_EQ(helper->TR_HandInner->LocalPosition().x, 0.7f);
  StepSeconds(0.21f);
  EXPECT_NEAR(helper->TR_HandInner->LocalPosition().x, 0, 0.02);
  // Four taps of 1.1 s take 4.4 s. This stops at 4.3 s, with the hint still running, and the next
  // step goes to 4.5 s.
  StepSeconds(4 * 1.1f - 0.21f - 0.1f);
  EXPECT_TRUE(helper->IsHinting());
  StepSeconds(0.2f);
  EXPECT_FALSE(helper->IsHinting());
  EXPECT_FLOAT_EQ(helper->TR_Hand->Position().x, 2) << "the hand stayed on its spot";
  // The next wait is 10 s and has run for about 0.1 s.
  EXPECT_GT(helper->TimeWaitValue(), 9) << "counting the next, longer wait";
}

// No ready place: no hint, and none until the next activity signal.
TEST_F(HelperTest, NothingReadyShowsNothingUntilActivity) {
  // Ready() is not called, so the place keeps the state it has after activation and there is
  // nothing to point at.
  Make({-2}, {-2});
  game->Init(false);
  game->Activate(Wide(30), nullptr);
  game->AddCallbackToHelper();
  StepSeconds(30);
  EXPECT_FALSE(helper->IsHinting());
  // The 30 s are well past the first wait of 5 s. The timer rests at 0 instead of starting over,
  // so the helper does not keep asking.
  EXPECT_FLOAT_EQ(helper->TimeWaitValue(), 0);
  EXPECT_TRUE(Events("minigame_hint").empty());
}

}  // namespace
}  // namespace popride::testing
