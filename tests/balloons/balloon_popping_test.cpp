// Popping: taps and swipes, the balloon's own motion, escapes, what each kind of balloon does when
// it pops, and hiding.
#include <algorithm>
#include <set>

#include "balloon_ride_fixture.h"
#include "balloons/item_anim.h"
#include "balloons/item_correct.h"
#include "balloons/item_present.h"
#include "balloons/weather_system.h"
#include "lib/effects/item_particle_system.h"

namespace popride::testing {
namespace {

using SavedConent::BalloonType;

// A ride with no spawning of its own, so a test places every balloon itself.
struct Popping : BalloonRide {
  // State 2 is set after Ride, so it replaces whatever state starting the ride left behind. The
  // defaults give a letters ride in angle mode with Safari as the secondary set.
  void Quiet(const std::string& main = "letters", const std::string& secondary = "Safari",
             BalloonMode mode = BalloonMode::ANGLE) {
    Ride(main, secondary, mode);
    sys->SetState(2);
  }
};

TEST_F(Popping, TapPopsAValueBalloonSaysItsNameAndFillsItsSlot) {
  Quiet();
  ItemBalloon* b = Raise(BalloonType::value, {0, 0});
  // Raise can return null, for example while a pool is empty, so the test has to stop here before
  // it uses the pointer.
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->elementID, "A");
  // Remembers how many events exist now, so that the later searches see only the sounds caused by
  // the tap.
  size_t from = events.size();
  Down({0.1f, 0.2f});
  Frames(1);
  EXPECT_EQ(b->State(), ItemBalloon::kBursting);
  EXPECT_EQ(sys->Progress().PopCount(), 1);
  EXPECT_EQ(sys->IndexValue(), 1);
  std::vector<std::string> played = Played(from);
  for (const char* s : {"fx_cartoonwink1", "el_A"})
    EXPECT_NE(std::find(played.begin(), played.end(), s), played.end()) << s;
  bool delayed = false;
  // The exact comparison works only with 0.1f. The float widened to double is about 0.1000000015,
  // which is not equal to the double 0.1, so dropping the suffix would make this fail.
  for (size_t i = from; i < events.size(); ++i)
    if (events[i].value("name", "") == "el_A") delayed = events[i].value("delay", 0.0) == 0.1f;
  EXPECT_TRUE(delayed) << "the voice follows the wink";
  EXPECT_TRUE(sys->SC_ItemCorrect->IsFlying());
  EXPECT_FALSE(bar->CheckElementDone(0)) << "the slot fills when the mark lands";
  Up({0.1f, 0.2f});
  // The mark needs a little over a second to land, so 1.3 s covers the flight. The 0.8 s that
  // follows brings the total to 2.1 s, just past the burst.
  Seconds(1.3f);
  EXPECT_TRUE(bar->CheckElementDone(0));
  EXPECT_FALSE(bar->CheckElementDone(1));
  // The burst plays 2 s, then the balloon is back in its pool.
  Seconds(0.8f);
  EXPECT_TRUE(sys->LiveBalloons().empty());
  ExpectPoolsComplete(PooledTotal());
  // New value balloons show the next letter.
  ItemBalloon* next = Raise(BalloonType::value, {0, 0});
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->elementID, "B");
}

TEST_F(Popping, SwipePopsEveryBalloonItCrossesOnePerFrame) {
  Quiet();
  std::vector<ItemBalloon*> row;
  for (float x : {-3.0f, 0.0f, 3.0f}) row.push_back(Raise(BalloonType::p_smile, {x, 0}));
  for (auto* b : row) ASSERT_NE(b, nullptr);
  // The finger lands to the left of the whole row, so the touch itself pops nothing and every
  // later burst comes from a move.
  Down({-5, 0});
  Frames(1);
  for (auto* b : row) EXPECT_EQ(b->State(), ItemBalloon::kRising);
  // After move i, balloons 0 to i must be bursting and the rest still rising. With i = 1 the
  // finger is at x 0, so the first two have burst and the third has not.
  for (size_t i = 0; i < row.size(); ++i) {
    Move({-3.0f + 3.0f * float(i), 0.1f});
    Frames(1);
    for (size_t k = 0; k < row.size(); ++k)
      EXPECT_EQ(row[k]->State(), k <= i ? ItemBalloon::kBursting : ItemBalloon::kRising)
          << "after move " << i << ", balloon " << k;
  }
}

TEST_F(Popping, OneTouchPopsOneOfTwoOverlappingBalloonsAndAStillFingerNoMore) {
  Quiet();
  // Both balloons share one position, so a single touch covers the two of them.
  ItemBalloon* a = Raise(BalloonType::p_smile, {1, 1});
  ItemBalloon* b = Raise(BalloonType::p_smile, {1, 1});
  ASSERT_TRUE(a && b);
  Down({1, 1});
  Frames(1);
  // Adds the two states as 0 or 1, because the test does not care which of the pair goes first.
  int burst = (a->State() == ItemBalloon::kBursting) + (b->State() == ItemBalloon::kBursting);
  EXPECT_EQ(burst, 1);
  Frames(10);  // the finger rests
  burst = (a->State() == ItemBalloon::kBursting) + (b->State() == ItemBalloon::kBursting);
  EXPECT_EQ(burst, 1);
  // A shift of 0.05 is enough: a move lets the finger pop again, while the ten resting frames did
  // not.
  Move({1.05f, 1.0f});
  Frames(1);
  EXPECT_EQ(a->State(), ItemBalloon::kBursting);
  EXPECT_EQ(b->State(), ItemBalloon::kBursting);
}

TEST_F(Popping, ClassicBalloonsStartWithABurstAngleBalloonsDriftWithTheScenery) {
  Quiet("colors", "", BalloonMode::VERTICAL);
  // Takes a balloon straight from its pool and drives it by hand. Each simulated frame needs both
  // calls: app->Step advances the clock and EnterFrame moves the balloon.
  ItemBalloon* b = sys->arrayBalloonLibs_PopSmile.front().Get();
  b->Activate(DataSpawnPoint::Create({0, -8, 0}, 1, 1), 1, 1, true);
  EXPECT_NEAR(b->node()->LocalScale().x, 1.1f, 1e-5);
  app->Step(kDt);
  b->EnterFrame(1, 0);
  // The base speed 1 plus the extra 5 gives 6 units per second, so one frame lifts the balloon by
  // 0.1, from -8 to -7.9.
  EXPECT_NEAR(b->node()->Position().y, -8 + 6 * kDt, 1e-4) << "1 + 5 extra units per second";
  // Starts at 1 because one frame has already run above; 33 more make the 34 after which the extra
  // speed must be zero.
  for (int i = 1; i < 34; ++i) {
    app->Step(kDt);
    b->EnterFrame(1, 0);
  }
  EXPECT_EQ(b->AdditionalAccel(), 0) << "the extra speed is gone after 34 frames";
  float y = b->node()->Position().y;
  app->Step(kDt);
  b->EnterFrame(0.5f, 0);
  // Only the base speed is left, halved by the ride's 0.5: 0.5 / 60, or about 0.0083 units in this
  // frame.
  EXPECT_NEAR(b->node()->Position().y - y, 0.5f * kDt, 1e-4) << "scaled by the ride's speed";
  EXPECT_LE(std::abs(b->node()->LocalRotation()), ItemBalloon::_RotationPower + 1e-3);

  ItemBalloon* c = sys->arrayBalloonLibs_PopSmile.back().Get();
  // Set before Activate, because the scale is checked straight after activation with no frame in
  // between.
  ModifiedBalloonSystem::SetBalloonGlobalScale(0.97f);
  c->Activate(DataSpawnPoint::Create({2, 0, 0}, 1, 1), 1, 1.5f, false);
  EXPECT_NEAR(c->node()->LocalScale().x, 0.97f, 1e-5);
  app->Step(kDt);
  c->EnterFrame(0.5f, 0);
  EXPECT_NEAR(c->node()->Position().x, 2, 1e-5) << "a standing ride: straight up";
  // The balloon's own speed of 1.5 gives 0.025 units in one frame, although the ride speed passed
  // in is 0.5.
  EXPECT_NEAR(c->node()->Position().y, 1.5f * kDt, 1e-4) << "not scaled by the ride";
  app->Step(kDt);
  c->EnterFrame(0.5f, -0.25f);
  // The second argument is a distance for this frame, not a speed. It is added as it stands, so 2
  // - 0.25 gives 1.75, with no frame time involved.
  EXPECT_NEAR(c->node()->Position().x, 1.75f, 1e-5) << "drifts by the scenery's displacement";
}

TEST_F(Popping, EscapedBalloonsSlowTheRideAndGoBackUnpopped) {
  struct Case {
    engine::Vec2 at;
    const char* what;
  };
  const Case cases[] = {{{0, 13.0f}, "over the top"},
                        {{-ModifiedBalloonSystem::PointEdge().x, 0}, "off the left edge"}};
  for (const Case& c : cases) {
    // Each case boots afresh, so the escape count of 1 and the slowed speed cannot include
    // anything from the case before.
    Boot();
    Quiet();
    const size_t total = PooledTotal();
    // Starts from a known 1, so that the loss caused by one escape shows as 0.9.
    link.speedScale = 1;
    ItemBalloon* b = Raise(BalloonType::value, c.at);
    ASSERT_NE(b, nullptr);
    Frames(1);
    EXPECT_EQ(b->State(), ItemBalloon::kHidden) << c.what;
    EXPECT_NEAR(link.speedScale, 0.9f, 1e-5) << c.what;
    EXPECT_EQ(sys->Progress().PopCount(), 0) << c.what;
    EXPECT_EQ(CountEvents("balloon_escaped"), 1) << c.what;
    ExpectPoolsComplete(total);
  }
  // Just below the top it rises on; the frame after it crosses 13 it escapes.
  Boot();
  Quiet();
  ItemBalloon* b = Raise(BalloonType::p_smile, {0, 12.99f});
  Frames(1);
  EXPECT_EQ(b->State(), ItemBalloon::kRising);
  Frames(1);
  EXPECT_EQ(b->State(), ItemBalloon::kHidden);
}

// What each kind does when it pops, besides its burst.
TEST_F(Popping, EveryKindHasItsConsequence) {
  struct Case {
    BalloonType type;
    std::vector<std::string> soundsAnyOf;  // one of these plays within the wait
    float wait;
    // Receives the fixture when it is called. The table is built before the loop boots each ride,
    // so a check has to read sys through this argument and not hold on to an earlier one.
    std::function<void(BalloonRide&)> check;
  };
  auto none = [](BalloonRide&) {};
  // Shared by the kinds whose icon flies on the second mark. It also makes sure that the first
  // mark, the one value balloons use, stays still.
  auto specialMark = [](BalloonRide& r) {
    EXPECT_TRUE(r.sys->SC_ItemCorrectSecond->IsFlying());
    EXPECT_FALSE(r.sys->SC_ItemCorrect->IsFlying());
  };
  const Case cases[] = {
      {BalloonType::w_rain, {"fx_tx_its_raining", "fx_tx_rain"}, 0.55f, specialMark},
      {BalloonType::w_snow, {"fx_tx_its_snowing", "fx_tx_snow"}, 0.55f, specialMark},
      {BalloonType::w_candy, {"fx_tx_candy_rain"}, 0.55f, specialMark},
      {BalloonType::w_rainbow, {"fx_rainbow"}, 0.15f, specialMark},
      {BalloonType::p_gift,
       {},
       0.1f,
       [](BalloonRide& r) {
         // Counts the presents that are visible, so opening none or more than one both fail.
         int shown = 0;
         for (auto& p : r.sys->arrayPresents) shown += p->node()->ActiveSelf();
         EXPECT_EQ(shown, 1);
       }},
      {BalloonType::p_anim,
       {},
       0.1f,
       [](BalloonRide& r) {
         int shown = 0;
         for (auto& a : r.sys->arrayItemAnims) shown += a->State() != 0;
         EXPECT_EQ(shown, 1);
       }},
      {BalloonType::p_party, {"fx_party1"}, 0.05f, none},
      {BalloonType::p_music, {"fx_music1", "fx_music2", "fx_music3", "fx_music4"}, 0.05f, none},
      {BalloonType::p_star, {"fx_pop_star"}, 0.05f, none},
      {BalloonType::p_smile, {"fx_pop_simple1", "fx_pop_simple2", "fx_pop_simple3"}, 0.05f, none},
      {BalloonType::v_boost, {"fx_tx_boost"}, 0.05f, specialMark},
      {BalloonType::v_flip, {"fx_tx_flip"}, 0.05f, specialMark},
      {BalloonType::v_dance, {"fx_tx_dance"}, 0.05f, specialMark},
      {BalloonType::secondary, {"fx_cartoonwink1"}, 0.05f, specialMark},
  };
  for (const Case& c : cases) {
    Boot();
    Quiet("letters", "Safari", BalloonMode::ANGLE);
    ItemBalloon* b = Raise(c.type, {2, 1});
    ASSERT_NE(b, nullptr) << int(c.type);
    size_t from = events.size();
    Down({2, 1});
    Frames(1);
    EXPECT_EQ(b->State(), ItemBalloon::kBursting) << int(c.type);
    Seconds(c.wait);
    // An empty sound list counts as heard. The gift and the animation kinds have no sound to look
    // for and are judged by their check alone.
    bool heard = c.soundsAnyOf.empty();
    for (auto& s : c.soundsAnyOf) heard = heard || WasPlayed(s, from);
    EXPECT_TRUE(heard) << int(c.type);
    c.check(*this);
    EXPECT_EQ(sys->Progress().PopCount(), 0) << "only value balloons count";
    EXPECT_TRUE(reports.empty());
    // HasFailure stays true for the rest of the test once anything has failed, so going on would
    // blame every later kind as well. The loop names the first bad kind and stops.
    if (HasFailure()) {
      ADD_FAILURE() << "kind " << int(c.type);
      return;
    }
  }
}

TEST_F(Popping, CandyVoicesFollowTheirTiming) {
  Quiet();
  ItemBalloon* b = Raise(BalloonType::w_candy, {0, 0});
  ASSERT_NE(b, nullptr);
  size_t from = events.size();
  Down({0, 0});
  Frames(1);
  // The checks fall 0.45, 0.55 and 1.05 s after the pop frame. The first voice must start between
  // the first two, and one of the two follow-ups must be heard by the third.
  Seconds(0.45f);
  EXPECT_FALSE(WasPlayed("fx_tx_candy_rain", from));
  Seconds(0.1f);
  EXPECT_TRUE(WasPlayed("fx_tx_candy_rain", from));
  Seconds(0.5f);
  EXPECT_TRUE(WasPlayed("fx_tx_yummy", from) || WasPlayed("fx_tx_hooray", from));
}

TEST_F(Popping, CandyFollowUpIsCutByHide) {
  Quiet();
  ItemBalloon* b = Raise(BalloonType::w_candy, {0, 0});
  ASSERT_NE(b, nullptr);
  Down({0, 0});
  Frames(1);
  Seconds(0.6f);
  // Taken after the first voice has had time to play and just before the hide, so that only a
  // follow-up which outlived Hide would be found.
  size_t from = events.size();
  sys->Hide(false);
  Seconds(1);
  EXPECT_FALSE(WasPlayed("fx_tx_yummy", from) || WasPlayed("fx_tx_hooray", from));
}

TEST_F(Popping, VehicleActionsArriveOnceWhenTheirIconHasFlown) {
  Quiet();
  ItemBalloon* boost = Raise(BalloonType::v_boost, {-2, 0});
  ASSERT_TRUE(boost);
  Down({-2, 0});
  Frames(1);
  // Checks at 1.0 s and again at 1.15 s, on either side of the 1.1 s flight, to show that the
  // action comes with the landing and not with the pop.
  Seconds(1.0f);
  EXPECT_TRUE(actions.empty()) << "the ride hears of it after the 1.1 s flight";
  Seconds(0.15f);
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0], BalloonType::v_boost);
  // Two pops in quick succession: the first flight is cut short and still arrives, once.
  Up({-2, 0});
  Frames(1);
  ItemBalloon* flip = Raise(BalloonType::v_flip, {2, 0});
  ItemBalloon* dance = Raise(BalloonType::v_dance, {-2, 0});
  ASSERT_TRUE(flip && dance);
  Down({2, 0});
  Frames(1);
  Up({2, 0});
  // Only a few frames separate the two pops, far less than a flight, so the flip's icon is still
  // in the air when the dance needs the same mark.
  Frames(3);
  Down({-2, 0});
  Frames(1);
  EXPECT_EQ(actions.size(), 2u) << "the cut-off flip arrives at once";
  // Long enough for the dance's own flight. A total of 3 then also shows that the flip, delivered
  // early, was not delivered again.
  Seconds(1.5f);
  ASSERT_EQ(actions.size(), 3u);
  EXPECT_EQ(actions[1], BalloonType::v_flip);
  EXPECT_EQ(actions[2], BalloonType::v_dance);
}

TEST_F(Popping, SecondaryBalloonsWalkTheirSetAndAreNotCounted) {
  Quiet();
  std::set<std::string> seen;
  for (int i = 0; i < 6; ++i) {
    ItemBalloon* b = Raise(BalloonType::secondary, {0, 0});
    // Popped balloons need about 2 s before they return, so a quick run of pops can empty this
    // pool. After 2.1 s the first ones are back and the second try must succeed.
    if (!b) {
      Seconds(2.1f);  // wait for the pool
      b = Raise(BalloonType::secondary, {0, 0});
    }
    ASSERT_NE(b, nullptr);
    seen.insert(b->elementID);
    size_t from = events.size();
    Down({0, 0});
    Frames(1);
    Up({0, 0});
    Frames(1);
    EXPECT_TRUE(WasPlayed("el_" + b->elementID, from)) << b->elementID;
  }
  EXPECT_EQ(seen.size(), 6u) << "each of Safari's six in turn";
  EXPECT_EQ(sys->Progress().PopCount(), 0);
  // Secondary balloons step through their own set, so six pops leave the main set still at its
  // first letter.
  EXPECT_EQ(sys->IndexValue(), 0);
}

TEST_F(Popping, HideWithAnimationBurstsEverythingThenPoolsItASecondLater) {
  // Calls Ride directly instead of Quiet, because this test needs balloons that the ride has
  // spawned by itself.
  Ride("letters", "Safari", BalloonMode::ANGLE);
  Seconds(8, 5.6f);
  const size_t total = PooledTotal();
  ASSERT_GE(sys->LiveBalloons().size(), 2u);
  size_t from = events.size();
  sys->Hide(true);
  EXPECT_EQ(sys->State(), 0);
  // Both states are accepted, since a balloon may already have finished its burst when the hide
  // comes.
  for (auto& b : sys->LiveBalloons())
    EXPECT_TRUE(b->State() == ItemBalloon::kBursting || b->State() == ItemBalloon::kBurstDone);
  int pops = 0;
  // rfind with position 0 can match only at the start of the string, so this counts the sounds
  // whose name begins with "fx_pop".
  for (auto& s : Played(from)) pops += s.rfind("fx_pop", 0) == 0;
  EXPECT_GE(pops, 2);
  // The balloons must still be out at 0.9 s and pooled at 1.1 s, which brackets the one-second
  // delay.
  Seconds(0.9f);
  EXPECT_FALSE(sys->LiveBalloons().empty());
  Seconds(0.2f);
  EXPECT_TRUE(sys->LiveBalloons().empty());
  ExpectPoolsComplete(total);
  EXPECT_FALSE(bar->node()->ActiveSelf());
  // Nothing moves or spawns after the hide.
  Seconds(3, 5.6f);
  EXPECT_TRUE(sys->LiveBalloons().empty());
}

TEST_F(Popping, HideBeforeAnyRideIsHarmless) {
  sys->Hide(false);
  sys->Hide(true);
  // Waits past the one-second delay of an animated hide, so its late clean-up also runs with no
  // balloons to collect.
  Seconds(1.2f);
  EXPECT_EQ(sys->State(), 0);
  ExpectPoolsComplete(PooledTotal());
}

TEST_F(Popping, ANewRideWithoutAHideLosesNoBalloonAndHearsNoOldFlight) {
  Quiet();
  const size_t total = PooledTotal();
  ItemBalloon* v = Raise(BalloonType::value, {0, 0});
  ItemBalloon* d = Raise(BalloonType::v_dance, {3, 0});
  // Left unpopped, so the restart has to collect a rising balloon as well as two that are
  // bursting.
  Raise(BalloonType::p_smile, {-3, 0});
  ASSERT_TRUE(v && d);
  Down({0, 0});
  Frames(1);
  Up({0, 0});
  Frames(1);
  Down({3, 0});
  Frames(1);
  Up({3, 0});
  Frames(1);
  Quiet("numbers");
  ExpectPoolsComplete(total);
  EXPECT_TRUE(sys->LiveBalloons().empty());
  // Outlasts both flights begun before the restart. If either were still connected, it would fill
  // a slot or report an action within this time.
  Seconds(1.5f);
  EXPECT_FALSE(bar->CheckElementDone(0)) << "the old letter's mark fills nothing";
  EXPECT_TRUE(actions.empty()) << "the old dance never reaches the new ride";
  // The popped letter had moved the index to 1; the new ride must begin at 0 again.
  EXPECT_EQ(sys->IndexValue(), 0);
}

TEST_F(Popping, SmileBalloonsTakeANewFaceAndPopSoundEachTime) {
  Quiet();
  std::set<const engine::Sprite*> faces;
  std::set<std::string> taps;
  for (int i = 0; i < 12; ++i) {
    // None of the twelve is popped, so they are all out at once, at x from -6 to 5, and the pool
    // has to hold that many.
    ItemBalloon* b = Raise(BalloonType::p_smile, {float(i) - 6, 0});
    ASSERT_NE(b, nullptr) << i;
    faces.insert(b->SR_Icon->GetSprite().get());
    taps.insert(b->soundClipTap);
  }
  // The limits are loose on purpose: they ask for variety among the twelve, not for a particular
  // sequence of faces or sounds.
  EXPECT_GE(faces.size(), 3u);
  EXPECT_GE(taps.size(), 2u);
  for (auto& t : taps) EXPECT_EQ(t.rfind("fx_pop_simple", 0), 0u) << t;
  EXPECT_EQ(faces.count(nullptr), 0u);
}

TEST_F(Popping, KindsWithoutAPoolAreOnlyHidden) {
  Quiet();
  ItemBalloon* b = Raise(BalloonType::p_smile, {0, 0});
  ASSERT_NE(b, nullptr);
  // Changed only after the balloon has been raised, so it starts as a normal smile balloon and
  // finds no matching pool when it returns.
  b->balloonType = BalloonType::none;
  // Measured while the balloon is out. An unchanged size at the end therefore means that it was
  // not put back among the smiles.
  size_t smiles = sys->arrayBalloonLibs_PopSmile.size();
  Down({0, 0});
  Frames(1);
  Seconds(2.1f);
  EXPECT_FALSE(b->node()->ActiveSelf());
  EXPECT_EQ(sys->arrayBalloonLibs_PopSmile.size(), smiles);
  EXPECT_TRUE(sys->LiveBalloons().empty());
}

TEST_F(Popping, ABalloonReturnedTwiceIsInItsPoolOnce) {
  Quiet();
  size_t total = PooledTotal();
  auto& pool = sys->arrayBalloonLibs_PopSmile;
  const size_t full = pool.size();
  // Compares addresses, so it counts how often this very balloon is in the pool. The pool is held
  // by reference, which keeps each count current.
  auto copies = [&](const ItemBalloon* b) {
    return std::count_if(pool.begin(), pool.end(), [b](auto& r) { return r.Get() == b; });
  };
  // One already waiting in its pool, sent back again.
  ItemBalloon* waiting = pool.back().Get();
  sys->BalloonBack(waiting);
  EXPECT_EQ(copies(waiting), 1);
  EXPECT_EQ(pool.size(), full);
  // One on screen, sent back early and then again when the ride hides its live balloons.
  ItemBalloon* b = Raise(BalloonType::p_smile, {0, 0});
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(pool.size(), full - 1);
  sys->BalloonBack(b);
  sys->BalloonBack(b);
  EXPECT_EQ(copies(b), 1);
  EXPECT_EQ(pool.size(), full);
  sys->Hide(false);
  EXPECT_EQ(copies(b), 1);
  EXPECT_EQ(pool.size(), full);
  ExpectPoolsComplete(total);
}

}  // namespace
}  // namespace popride::testing
