// The cracking-eggs minigame on its real template: three of four eggs grow in, taps crack them
// picture by picture until the babies hop out (once), the nests drop only when all three have
// hatched, babies go into their own nests (or back from a wrong one), the win finishes once, the
// hint taps an egg, and the autoplayer plays it through with touches alone.
#include <algorithm>
#include <cmath>
#include <set>

#include "app/autoplay.h"
#include "minigame_fixture.h"
#include "minigames/games/crack_eggs/minigame_crack_eggs.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec2;
using engine::Vec3;

// Eggs grow in 0.2 s apart from 0.5 s and can be tapped once grown; the tap voice comes at 1.9 s.
constexpr float kEggsReady = 1.2f;
// After the third egg breaks: nests from 1.3 s, 0.5 s apart, each falling 1 s and squashing.
constexpr float kNestsLanded = 3.6f;

class CrackEggsTest : public MinigameTest {
 protected:
  Minigame_CrackEggs* BuildGame(int tapNeedToCrack = 1) {
    engine::Node* n = engine::Instantiate("minigames/CrackEggs", root);
    EXPECT_NE(n, nullptr);
    if (!n) return nullptr;
    auto* g = n->GetComponent<Minigame_CrackEggs>();
    EXPECT_NE(g, nullptr);
    if (!g) return nullptr;
    g->SetTapNeedToCrack(tapNeedToCrack);
    g->SetData({});
    g->Init(false);
    g->Activate(RideBounds(), nullptr);
    g->callback_finish = [this] {
      ++finished;
      finishedAt = Now();
    };
    return g;
  }

  void TapAt(Vec3 world, int finger = 0) {
    const Vec3 s = Screen(world);
    app->GetInput().QueueTouchDown(finger, s.x, s.y);
    Step();
    app->GetInput().QueueTouchUp(finger, s.x, s.y);
    Step();
  }
  void Tap(CrackedEgg* egg, int times = 1) {
    for (int i = 0; i < times; ++i) TapAt(egg->node()->Position());
  }
  // Taps every played egg open and waits until the babies have hopped out.
  void HatchAll(Minigame_CrackEggs* g) {
    for (auto& egg : g->Eggs())
      while (!egg->IsDone()) Tap(egg.Get());
    StepSeconds(0.5f);
  }
  static CrackEggs_BabyDino* DinoOf(Minigame_CrackEggs* g, size_t i) {
    return g->Eggs()[i]->Dino();
  }

  int DinoPops() const { return Count("fx_dino_pop1") + Count("fx_dino_pop2"); }
  int TapSounds() const {
    return Count("fx_egg_tap1") + Count("fx_egg_tap2") + Count("fx_egg_tap3");
  }
};

TEST_F(CrackEggsTest, ThreeOfTheFourEggsArePlayedAndTheLeftOutNestGoesWithItsEgg) {
  std::set<std::string> leftOut;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    Start(2048, 1536, seed);
    auto tpl = app->GetResources().Load<engine::Template>("minigames/CrackEggs");
    ASSERT_NE(tpl, nullptr);
    std::vector<float> slots;
    for (auto& child : tpl->Root()->Find("Eggs")->Children())
      slots.push_back(child->LocalPosition().x);
    slots.resize(3);  // the first three authored eggs give the spots

    Minigame_CrackEggs* g = BuildGame();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->minigameID, "CrackEggs");
    EXPECT_EQ(g->ElementsNeeded(), 0);
    ASSERT_EQ(g->Eggs().size(), 3u);
    ASSERT_EQ(g->Places().size(), 3u);
    ASSERT_EQ(g->Dragables().size(), 3u);
    CrackedEgg* out = g->LeftOutEgg();
    ASSERT_NE(out, nullptr);
    leftOut.insert(out->Dino()->objectID);
    EXPECT_FALSE(out->node()->ActiveSelf());
    EXPECT_FALSE(out->Nest()->node()->ActiveSelf()) << "its nest is left out too";

    std::vector<float> xs;
    for (size_t i = 0; i < 3; ++i) {
      CrackedEgg* egg = g->Eggs()[i].Get();
      EXPECT_NE(egg, out);
      // The lists follow the eggs: egg i's baby is item i, its nest place i, and they match.
      EXPECT_EQ(g->Dragables()[i].Get(), egg->Dino());
      EXPECT_EQ(g->Places()[i].Get(), egg->Nest());
      EXPECT_EQ(egg->Dino()->objectID, egg->Nest()->placeID);
      xs.push_back(egg->node()->LocalPosition().x);
    }
    std::sort(xs.begin(), xs.end());
    std::sort(slots.begin(), slots.end());
    for (size_t i = 0; i < 3; ++i)
      EXPECT_NEAR(xs[i], slots[i], 1e-4) << "the eggs take the three spots";

    StepSeconds(kEggsReady);
    for (auto& egg : g->Eggs()) EXPECT_TRUE(egg->buttonEnabled);
    EXPECT_FALSE(out->node()->ActiveInHierarchy()) << "the left-out egg never comes";
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  }
  EXPECT_EQ(leftOut.size(), 4u) << "any of the four may be left out";
}

TEST_F(CrackEggsTest, EggsGrowInOneByOneThenTheTapVoice) {
  BuildGame();
  StepSeconds(2.2f);
  const auto pops = Times("fx_spawn_pop1");
  auto all = pops;
  for (double t : Times("fx_spawn_pop2")) all.push_back(t);
  std::sort(all.begin(), all.end());
  ASSERT_EQ(all.size(), 3u);
  const double start = all[0] - 0.5;
  EXPECT_NEAR(all[1] - all[0], 0.2, 0.03);
  EXPECT_NEAR(all[2] - all[1], 0.2, 0.03);
  ASSERT_EQ(Count("fx_tap_on_eggs"), 1);
  EXPECT_NEAR(Times("fx_tap_on_eggs")[0] - start, 1.9, 0.05);
}

// How many taps open an egg: one crack picture per _tapNeedToCrack taps, and the step after the
// last picture breaks it.
struct TapCase {
  int tapNeedToCrack;
  int tapsToBreak;
};

class CrackEggsTapsTest : public CrackEggsTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(CrackEggsTapsTest, EachCrackStepShowsTheNextPictureAndTheLastBreaksTheEgg) {
  const TapCase c = GetParam();
  Minigame_CrackEggs* g = BuildGame(c.tapNeedToCrack);
  StepSeconds(kEggsReady);
  CrackedEgg* egg = g->Eggs()[0].Get();
  ASSERT_EQ(egg->CrackCount(), 3);
  EXPECT_FALSE(egg->CrackRenderer()->node()->ActiveSelf()) << "no crack before the first step";
  for (int tap = 1; tap < c.tapsToBreak; ++tap) {
    Tap(egg);
    const int steps = tap / c.tapNeedToCrack;
    EXPECT_EQ(TapSounds(), steps) << "tap " << tap;
    EXPECT_FALSE(egg->IsDone()) << "tap " << tap;
    if (steps > 0) {
      EXPECT_TRUE(egg->CrackRenderer()->node()->ActiveSelf());
      EXPECT_EQ(egg->CrackRenderer()->GetSprite(), egg->Cracks()[size_t(steps - 1)])
          << "tap " << tap;
    }
  }
  EXPECT_EQ(Count("fx_egg_crack"), 0);
  Tap(egg);
  EXPECT_TRUE(egg->IsDone());
  EXPECT_EQ(TapSounds(), 3) << "the breaking step shows no new picture";
  EXPECT_FALSE(egg->buttonEnabled);
  Step(2);
  EXPECT_EQ(Count("fx_egg_crack"), 1);
  EXPECT_FALSE(egg->node()->ActiveSelf()) << "the shell is gone";

  // Every tap is in the event log, the last one as the break.
  const auto taps = Events("minigame_tap");
  ASSERT_EQ(int(taps.size()), c.tapsToBreak);
  EXPECT_EQ(taps.back().value("minigame", ""), "CrackEggs");
  EXPECT_EQ(taps.back().value("egg", ""), egg->Dino()->objectID);
  EXPECT_EQ(taps.back().value("done", false), true);
  EXPECT_EQ(taps.front().value("done", true), false);
}

INSTANTIATE_TEST_SUITE_P(TapsPerCrack, CrackEggsTapsTest,
                         ::testing::Values(TapCase{1, 4}, TapCase{2, 8}, TapCase{3, 12}));

TEST_F(CrackEggsTest, TheBabyHopsOutOnceWhereTheEggWasAndExtraTapsDoNothing) {
  Minigame_CrackEggs* g = BuildGame();
  StepSeconds(kEggsReady);
  CrackedEgg* egg = g->Eggs()[1].Get();
  CrackEggs_BabyDino* dino = egg->Dino();
  engine::Node* body = dino->node()->Find("Body");
  ASSERT_NE(body, nullptr);
  const float authored = body->LocalScale().x;
  const Vec3 at = egg->node()->Position();
  Tap(egg, 4);
  const double broke = Now();
  EXPECT_EQ(dino->node()->Parent(), g->node()) << "out of the egg, into the game";
  EXPECT_EQ(dino->state, ItemDrag::Idle) << "not grabbable while it hops";
  Tap(egg, 3);  // taps on the empty spot, even on the hopping baby
  StepSeconds(0.6f);
  EXPECT_EQ(DinoPops(), 1);
  const double pop = std::max(Count("fx_dino_pop1") ? Times("fx_dino_pop1")[0] : 0.0,
                              Count("fx_dino_pop2") ? Times("fx_dino_pop2")[0] : 0.0);
  EXPECT_NEAR(pop - broke, 0.3, 0.05);
  EXPECT_EQ(dino->state, ItemDrag::Ready);
  EXPECT_NEAR(dino->DefaultPosition().x, at.x, 0.05);
  EXPECT_NEAR(dino->DefaultPosition().y, at.y, 0.2);
  EXPECT_NEAR(body->LocalScale().x, authored * 1.9f, 1e-3) << "grown to full size";
  EXPECT_EQ(g->EggCrackDoneCounter(), 1);
  EXPECT_EQ(Count("fx_egg_crack"), 1);
  EXPECT_EQ(egg->CrackCounter(), 4) << "the extra taps changed nothing";

  // Ready before the nests exist: dropped in the sky, it flies back to where it hatched.
  const Vec3 home = dino->DefaultPosition();
  Drag(dino->node()->Position(), home + Vec3{3, -2, 0});
  StepSeconds(0.6f);
  EXPECT_EQ(dino->state, ItemDrag::Ready);
  EXPECT_NEAR(dino->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(dino->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(Count("fx_wrong7"), 0);
}

TEST_F(CrackEggsTest, TheNestsDropOnlyOnceAllThreeHaveHatched) {
  Minigame_CrackEggs* g = BuildGame();
  StepSeconds(kEggsReady);
  Tap(g->Eggs()[0].Get(), 4);
  Tap(g->Eggs()[1].Get(), 4);
  StepSeconds(8);
  EXPECT_FALSE(g->NestsAreSpawned());
  for (auto& p : g->Places()) EXPECT_FALSE(p->node()->ActiveSelf()) << "no nest with an egg left";
  EXPECT_EQ(Count("fx_land_thud1") + Count("fx_land_thud2"), 0);

  Tap(g->Eggs()[2].Get(), 4);
  const double third = Now();
  std::vector<double> spawned(3, -1);
  while (Now() - third < kNestsLanded) {
    Step();
    for (size_t i = 0; i < 3; ++i)
      if (spawned[i] < 0 && g->Places()[i]->node()->ActiveSelf()) spawned[i] = Now();
    if (Now() - third < 2.7) {
      EXPECT_FALSE(g->NestsAreSpawned());
    }
  }
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(spawned[i] - third, 1.3 + 0.5 * double(i), 0.05) << i;
  EXPECT_TRUE(g->NestsAreSpawned());
  std::vector<double> thuds = Times("fx_land_thud1");
  for (double t : Times("fx_land_thud2")) thuds.push_back(t);
  std::sort(thuds.begin(), thuds.end());
  ASSERT_EQ(thuds.size(), 3u);
  EXPECT_NEAR(thuds[0] - third, 1.3 + 0.85, 0.05);

  // They stand on the ground at the authored nest spots, ready and with their shadows.
  auto tpl = app->GetResources().Load<engine::Template>("minigames/CrackEggs");
  std::vector<float> slots;
  for (auto& child : tpl->Root()->Find("Nests")->Children())
    slots.push_back(child->LocalPosition().x);
  slots.resize(3);
  std::sort(slots.begin(), slots.end());
  std::vector<float> xs;
  for (auto& p : g->Places()) {
    EXPECT_EQ(p->state, 1);
    EXPECT_TRUE(p->Collider()->Enabled());
    EXPECT_NEAR(p->node()->LocalPosition().y, 0, 1e-4);
    EXPECT_NEAR(p->node()->LocalScale().y, 1, 1e-4) << "the squash is over";
    engine::Node* shadow = p->node()->Find("Shadow");
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->Parent(), p->node()) << "the shadow is back on its nest";
    EXPECT_TRUE(shadow->ActiveSelf());
    xs.push_back(p->node()->LocalPosition().x);
  }
  std::sort(xs.begin(), xs.end());
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(xs[i], slots[i], 1e-4);
}

TEST_F(CrackEggsTest, ABabyDroppedOnAnotherBabysNestGoesBack) {
  Minigame_CrackEggs* g = BuildGame();
  StepSeconds(kEggsReady);
  HatchAll(g);
  StepSeconds(kNestsLanded);
  CrackEggs_BabyDino* dino = DinoOf(g, 0);
  const Vec3 home = dino->DefaultPosition();
  DragTo(dino, g->Places()[1].Get());
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  StepSeconds(1);
  EXPECT_EQ(dino->state, ItemDrag::Ready);
  EXPECT_EQ(dino->node()->Parent(), g->node());
  EXPECT_NEAR(dino->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(dino->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(g->Places()[1]->state, 1);
  EXPECT_TRUE(g->Places()[1]->Collider()->Enabled()) << "the other nest still waits for its own";
  EXPECT_EQ(g->ScoreReached(), 0);
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", true), false);
  EXPECT_EQ(drops[0].value("item", ""), dino->objectID);
  EXPECT_EQ(drops[0].value("place", ""), g->Places()[1]->placeID);
}

TEST_F(CrackEggsTest, EachBabyHomeScoresAndTheThirdWinsWithOneFinish) {
  Minigame_CrackEggs* g = BuildGame();
  StepSeconds(kEggsReady);
  HatchAll(g);
  StepSeconds(kNestsLanded);

  double lastDrop = 0;
  for (size_t i = 0; i < 3; ++i) {
    CrackEggs_BabyDino* dino = DinoOf(g, i);
    ItemPlace* nest = g->Places()[i].Get();
    DragTo(dino, nest);
    lastDrop = Now();
    EXPECT_EQ(dino->state, ItemDrag::Idle);
    EXPECT_EQ(dino->node()->Parent(), nest->node());
    EXPECT_FALSE(nest->Collider()->Enabled());
    StepSeconds(2.4f);  // the baby lands 1 s after the drop
    EXPECT_EQ(g->ScoreReached(), int(i)) << "the score waits until 1.5 s after the landing";
    StepSeconds(0.2f);
    EXPECT_EQ(g->ScoreReached(), int(i) + 1);
    EXPECT_TRUE(nest->node()->ActiveInHierarchy()) << "the nest keeps its baby until the end";
    auto* body = dino->node()->Find("Body")->GetComponentInChildren<engine::SpriteRenderer>();
    EXPECT_EQ(body->GetMaskInteraction(), engine::MaskInteraction::VisibleOutsideMask);
  }
  const double won = lastDrop + 2.5;  // landing 1 s after the drop, the score 1.5 s later
  EXPECT_EQ(Count("fx_drop2"), 3);
  EXPECT_EQ(Count("fx_take_celebrate1") + Count("fx_take_celebrate2"), 3);
  StepSeconds(1.8f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 1.85, 0.06);
  for (auto& p : g->Places()) EXPECT_FALSE(p->node()->ActiveSelf()) << "hidden with the babies";
  EXPECT_EQ(Count("fx_hide_pop"), 3);
  ASSERT_EQ(Count("fx_leveldone2"), 1);
  EXPECT_NEAR(Times("fx_leveldone2")[0] - won, 1.1, 0.06);
  ASSERT_EQ(Count("fx_tx_hooray"), 1);
  EXPECT_NEAR(Times("fx_tx_hooray")[0] - won, 1.35, 0.06);
  StepSeconds(3);
  EXPECT_EQ(finished, 1) << "one finish";
  EXPECT_EQ(MiniGameBase::Instance(), nullptr) << "the minigame is gone";
  EXPECT_EQ(Events("minigame_finished").size(), 1u);

  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 3u);
  for (auto& d : drops) {
    EXPECT_EQ(d.value("accepted", false), true);
    EXPECT_EQ(d.value("item", "a"), d.value("place", "b"));
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(CrackEggsTest, TheHintTapsAnEggFirstAndShowsTheWayHomeLater) {
  Minigame_CrackEggs* g = BuildGame();
  ChildHelper* helper = ChildHelper::Instance();
  ASSERT_NE(helper, nullptr);
  StepSeconds(5.2f);  // the first wait runs out with no tap
  ASSERT_TRUE(helper->IsHinting());
  const Vec3 egg = g->Eggs()[0]->node()->Position();
  EXPECT_NEAR(helper->TR_Hand->Position().x, egg.x, 1e-3);
  EXPECT_NEAR(helper->TR_Hand->Position().y, egg.y, 1e-3);
  ASSERT_EQ(Events("minigame_hint").size(), 1u);
  EXPECT_EQ(Events("minigame_hint")[0].value("egg", ""), g->Eggs()[0]->Dino()->objectID);

  // Once that egg is open, the hint goes to the next one.
  Tap(g->Eggs()[0].Get(), 4);
  EXPECT_FALSE(helper->IsHinting()) << "a tap hides the hint";
  StepSeconds(11);
  ASSERT_TRUE(helper->IsHinting());
  const Vec3 next = g->Eggs()[1]->node()->Position();
  EXPECT_NEAR(helper->TR_Hand->Position().x, next.x, 1e-3);

  // With every egg open and the nests in, it is a drag hint from a baby to its own nest.
  Tap(g->Eggs()[1].Get(), 4);
  Tap(g->Eggs()[2].Get(), 4);
  StepSeconds(kNestsLanded + 25);
  ASSERT_TRUE(helper->IsHinting());
  const auto hints = Events("minigame_hint");
  ASSERT_FALSE(hints.empty());
  EXPECT_EQ(hints.back().value("item", ""), hints.back().value("place", "x"));
  EXPECT_EQ(hints.back().value("place", ""), g->Places()[0]->placeID);
}

// The autoplayer plays the game to its end with touches alone: it taps the eggs open, then
// carries the babies home.
TEST_F(CrackEggsTest, TheAutoplayerTapsTheEggsOpenAndCarriesTheBabiesHome) {
  BuildGame();
  app::AutoPlayer player(11, app::AutoPlayer::Goal{"", "", false, "", false});
  std::vector<app::ScriptTouch> touches;
  const Vec2 size = app->ScreenSize();
  for (int frame = 0; frame < 64 * 60 && finished == 0; ++frame) {
    touches.clear();
    player.Tick(*app, Now() + kDt, touches);
    for (const auto& t : touches) {
      const float x = t.fx * size.x, y = (1 - t.fy) * size.y;
      auto& in = app->GetInput();
      switch (t.kind) {
        case engine::RawTouchKind::Down:
          in.QueueTouchDown(t.finger, x, y);
          break;
        case engine::RawTouchKind::Move:
          in.QueueTouchMove(t.finger, x, y);
          break;
        case engine::RawTouchKind::Up:
          in.QueueTouchUp(t.finger, x, y);
          break;
        default:
          in.QueueTouchCancel(t.finger, x, y);
          break;
      }
    }
    Step();
  }
  EXPECT_EQ(finished, 1);
  EXPECT_GE(player.GetCounts().minigameTaps, 12);
  EXPECT_GE(Events("minigame_tap").size(), 12u);
  int accepted = 0;
  for (auto& d : Events("minigame_drop")) accepted += d.value("accepted", false) ? 1 : 0;
  EXPECT_EQ(accepted, 3);
}

}  // namespace
}  // namespace popride::testing
