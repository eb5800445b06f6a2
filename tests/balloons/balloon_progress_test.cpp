// Progress through a set and the two status reports; the letters resume; loading fallbacks; the
// idle prompt and the sparkle trail.
#include <algorithm>

#include "balloon_ride_fixture.h"
#include "balloons/item_correct.h"
#include "content/data_guid.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/resources.h"

namespace popride::testing {
namespace {

using SavedConent::BalloonType;

struct Progress : BalloonRide {
  // The set as the ride will load it (shared through the resource cache), to tune a test.
  std::shared_ptr<SavedConent::DataLevel> Set(const std::string& id) {
    return SavedConent::DataLevel::Load(id);
  }
  void Quiet(const std::string& main, BalloonMode mode = BalloonMode::ANGLE) {
    Ride(main, "Safari", mode);
    sys->SetState(2);
  }
  // Pops a fresh value balloon; with land, waits for its mark.
  std::string Pop(bool land = true) {
    ItemBalloon* b = Raise(BalloonType::value, {0, 0});
    if (!b) return "";
    std::string id = b->elementID;
    Down({0, 0});
    Frames(1);
    Up({0, 0});
    Frames(1);
    if (land) Seconds(1.3f);
    return id;
  }
};

TEST_F(Progress, MinigameEveryCountAndFinishWithTheLastElements) {
  struct Case {
    int minigameCount;
    std::vector<int> mgAfterPop;  // pops after whose landing MG_TIME comes
  };
  const Case cases[] = {{3, {3, 6, 9}}, {4, {4, 8}}, {0, {}}};
  for (const Case& c : cases) {
    Boot();
    Set("numbers")->minigameCount = c.minigameCount;
    Quiet("numbers");
    std::vector<std::string> popped;
    for (int i = 1; i <= 10; ++i) {
      reports.clear();
      popped.push_back(Pop());
      bool mg = std::find(c.mgAfterPop.begin(), c.mgAfterPop.end(), i) != c.mgAfterPop.end();
      if (i < 10) {
        ASSERT_EQ(reports.size(), mg ? 1u : 0u) << "count " << c.minigameCount << " pop " << i;
        if (mg) {
          EXPECT_EQ(reports[0].status, BS_Status::MG_TIME);
          std::vector<std::string> last(popped.end() - c.minigameCount, popped.end());
          EXPECT_EQ(reports[0].ids, last);
        }
      } else {
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(reports[0].status, BS_Status::FINISH);
        std::vector<std::string> last(popped.end() - c.minigameCount, popped.end());
        EXPECT_EQ(reports[0].ids, last) << "count " << c.minigameCount;
      }
    }
    EXPECT_EQ(popped.front(), "1");
    EXPECT_EQ(sys->IndexValue(), 10);
    // An ordered set past its end raises no value balloon.
    EXPECT_EQ(Raise(BalloonType::value, {0, 0}), nullptr);
    EXPECT_EQ(CountEvents("balloon_status"), int(c.mgAfterPop.size()) + 1);
  }
}

TEST_F(Progress, AMarkLandingAfterTheFinishReportsFinishAgain) {
  Set("numbers")->minigameCount = 0;
  Quiet("numbers");
  for (int i = 0; i < 9; ++i) Pop();
  sys->SetState(1);  // both stand where they were placed
  ItemBalloon* a = Raise(BalloonType::value, {-3, 0});
  ItemBalloon* b = Raise(BalloonType::value, {3, 0});
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->elementID, "10");
  EXPECT_EQ(b->elementID, "10");
  Down({-3, 0});
  Frames(1);
  Up({-3, 0});
  Seconds(1.3f);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].status, BS_Status::FINISH);
  // The second "10" counts nothing more, but its landing reports the finish again.
  Down({3, 0});
  Frames(1);
  Up({3, 0});
  Seconds(1.3f);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].status, BS_Status::FINISH);
  EXPECT_EQ(sys->IndexValue(), 10);
}

TEST_F(Progress, AnElementCountsOnceEvenWhileItsMarkFlies) {
  Set("numbers")->minigameCount = 3;
  Quiet("numbers");
  sys->SetState(1);
  ItemBalloon* a = Raise(BalloonType::value, {-3, 0});
  ItemBalloon* b = Raise(BalloonType::value, {3, 0});
  ASSERT_TRUE(a && b);
  Down({-3, 0});
  Frames(1);
  Up({-3, 0});
  Frames(2);
  Down({3, 0});  // the same element, its slot not filled yet
  Frames(1);
  Up({3, 0});
  Seconds(1.3f);
  EXPECT_EQ(sys->IndexValue(), 1) << "one element, one count";
  EXPECT_EQ(sys->Progress().PopCount(), 2);
  sys->SetState(2);
  EXPECT_EQ(Pop(), "2") << "the ordered set skips nothing";
  EXPECT_EQ(reports.size(), 1u) << "three value pops: a minigame";
  EXPECT_EQ(reports[0].ids, (std::vector<std::string>{"1", "1", "2"}));
}

TEST_F(Progress, QuickPopsReportOneMinigamePerCount) {
  Set("numbers")->minigameCount = 3;
  Quiet("numbers");
  auto quick = [this](std::vector<float> xs) {
    // Each new flight cuts the last one short, which lands at once.
    for (float x : xs) {
      ItemBalloon* b = Raise(BalloonType::value, {x, 0});
      ASSERT_NE(b, nullptr);
      Down({x, 0});
      Frames(1);
      Up({x, 0});
      Frames(2);
    }
    Seconds(1.3f);
  };
  // Pop 3 lands only when pop 4 has already counted: the stop it passed in the air still comes,
  // at that landing, and the next one three pops after it.
  Pop();
  Pop();
  quick({-4, 0, 4});
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].ids, (std::vector<std::string>{"2", "3", "4"}));
  EXPECT_EQ(Pop(), "6");
  EXPECT_EQ(reports.size(), 1u) << "two pops after a stop is not yet the next one";
  // Pop 8 cuts pop 7 short, which lands at once with the count past the next stop and asks for
  // it; pop 8's own landing asks for no second one.
  quick({-4, 4});
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].ids, (std::vector<std::string>{"6", "7", "8"}));
}

TEST_F(Progress, ReportedListIsACopy) {
  Set("numbers")->minigameCount = 1;
  Quiet("numbers");
  IRideLink::ElementList kept;
  link.onStatus = [&kept](const IRideLink::ElementList& l, BS_Status) { kept = l; };
  Pop();
  ASSERT_EQ(kept.size(), 1u);
  const SavedConent::DataElement* first = &kept[0];
  Pop(false);
  EXPECT_EQ(kept.size(), 1u) << "a later pop does not grow the list the ride holds";
  EXPECT_EQ(&kept[0], first);
  EXPECT_EQ(kept[0].elementID, "1");
}

TEST_F(Progress, PopsAroundAMinigameStillCount) {
  Set("numbers")->minigameCount = 1;
  Quiet("numbers");
  sys->SetState(2);
  ItemBalloon* late = Raise(BalloonType::value, {4, -2});
  ASSERT_NE(late, nullptr);
  Pop();
  ASSERT_EQ(reports.size(), 1u);
  sys->SetState(1);  // the vehicle has stopped: balloons freeze but can be popped
  engine::Vec3 at = late->node()->Position();
  Frames(30);
  EXPECT_EQ(late->node()->Position(), at) << "frozen in state 1";
  Down(at.xy());
  Frames(1);
  Up(at.xy());
  Seconds(1.3f);
  EXPECT_EQ(sys->Progress().PopCount(), 2);
  EXPECT_EQ(sys->IndexValue(), 1) << "its element was already counted";
  ASSERT_EQ(reports.size(), 2u) << "its landing can ask for a minigame while one runs";
  EXPECT_EQ(reports[1].status, BS_Status::MG_TIME);
}

TEST_F(Progress, ColourSetsTintBalloonSlotAndMark) {
  Quiet("colors");
  ItemBalloon* b = Raise(BalloonType::value, {0, 0});
  ASSERT_NE(b, nullptr);
  SavedConent::DataElement* e = b->dataElement;
  ASSERT_NE(e, nullptr);
  ASSERT_FALSE(e->arrayBalloonColors.empty());
  EXPECT_EQ(e->colorSprite, e->arrayBalloonColors.front());
  engine::Color c = SavedConent::DataGuid::Instance()->GetColor(e->colorSprite);
  EXPECT_EQ(b->SR_Body->GetColor(), c);
  Down({0, 0});
  Frames(1);
  EXPECT_TRUE(sys->SC_ItemCorrect->SR_Body->node()->ActiveSelf());
  EXPECT_EQ(sys->SC_ItemCorrect->SR_Body->GetColor(), c);
  Seconds(1.3f);
  int slot = bar->GetElementIndex(e->elementID);
  EXPECT_TRUE(bar->CheckElementDone(slot));
  EXPECT_EQ(bar->Elements()[size_t(slot)]->Color(), c);
}

TEST_F(Progress, ALetterNeverRidesABalloonOfItsOwnColour) {
  Quiet("letters");
  for (int i = 0; i < 40; ++i) {
    ItemBalloon* b = Raise(BalloonType::value, {0, 0});
    ASSERT_NE(b, nullptr);
    SavedConent::DataElement* e = b->dataElement;
    EXPECT_NE(b->SR_Body->GetColor(), SavedConent::DataGuid::Instance()->GetColor(e->colorSprite))
        << e->elementID;
    sys->Hide(false);  // every balloon back in its pool
  }
}

TEST_F(Progress, ShuffledSetsOfferOnlyUnpoppedElementsAndStartAfreshEachRide) {
  Quiet("shapes");
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) ids.push_back(Pop());
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "no element twice";
  // Leave the ride unfinished; the next one can still finish the set.
  sys->Hide(false);
  Quiet("shapes");
  EXPECT_TRUE(sys->PoppedElements().empty());
  for (int i = 0; i < 8; ++i) ASSERT_NE(Pop(), "") << i;
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().status, BS_Status::FINISH);
}

TEST_F(Progress, LettersResumeFromTheTwelfth) {
  struct Case {
    int stored;
    int start;
  };
  const Case cases[] = {{0, 0}, {5, 0}, {12, 12}, {20, 12}, {26, 0}};
  for (const Case& c : cases) {
    Boot();
    store->SetInt("index_letters", c.stored);
    Quiet("letters");
    EXPECT_EQ(sys->IndexValue(), c.start) << c.stored;
    for (int i = 0; i < 26; ++i)
      EXPECT_EQ(bar->CheckElementDone(i), i < c.start) << c.stored << " slot " << i;
    ItemBalloon* b = Raise(BalloonType::value, {0, 0});
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->elementID, std::string(1, char('A' + c.start)));
    Down({0, 0});
    Frames(1);
    EXPECT_EQ(store->GetInt("index_letters"), c.start + 1) << "stored at the pop";
  }
}

// With no set to ride at all, not even the letters (an empty one here, tests/balloons/data), the
// system asks its ride to end instead of riding an empty sky.
struct NoSetAtAll : BalloonRide {
  void SetUp() override {
    extraRoots = {std::string(POPRIDE_TEST_DATA) + "/no_letters"};
    Boot();
  }
};

TEST_F(NoSetAtAll, TheRideIsAskedToEnd) {
  sys->Activate("no_such_set", "", BalloonMode::ANGLE, nullptr);
  EXPECT_FALSE(sys->IsLoaded());
  EXPECT_EQ(sys->State(), 0);
  EXPECT_EQ(link.exits, 1);
  Seconds(1, 5.6f);
  EXPECT_EQ(CountEvents("balloon_spawned"), 0);
}

TEST_F(Progress, EveryOtherValuePopCountsAFinishedGame) {
  Quiet("numbers");
  for (int i = 0; i < 5; ++i) Pop(false);
  EXPECT_EQ(store->GetInt("FinishGameCount"), 2);
}

TEST_F(Progress, MissingSetsFallBack) {
  // A main set that does not exist rides "letters"; a missing secondary set means none.
  sys->Activate("no_such_set", "no_such_world", BalloonMode::ANGLE, nullptr);
  ASSERT_TRUE(sys->IsLoaded());
  EXPECT_EQ(sys->LevelData()->levelID, "letters");
  EXPECT_EQ(sys->LevelSecondaryData(), nullptr);
  EXPECT_FALSE(sys->Spawner().FindTimer("secondary")->active);
  EXPECT_EQ(sys->State(), 3);
  Seconds(60, 5.6f);
  EXPECT_EQ(CountEvents("balloon_spawned") > 0, true);
  for (auto& e : events)
    if (e.value("type", "") == "balloon_spawned") {
      EXPECT_NE(e.value("kind", ""), "secondary");
    }

  // onComplete hands over both sets' minigames.
  sys->Hide(false);
  const SavedConent::DataMiniGames* gotMain = nullptr;
  const SavedConent::DataMiniGames* gotSecondary = nullptr;
  bool called = false;
  sys->Activate("numbers", "Safari", BalloonMode::ANGLE,
                [&](const SavedConent::DataMiniGames* m, const SavedConent::DataMiniGames* s) {
                  called = true;
                  gotMain = m;
                  gotSecondary = s;
                });
  EXPECT_TRUE(called);
  EXPECT_EQ(gotMain, &sys->LevelData()->dataMiniGames);
  EXPECT_EQ(gotSecondary, &sys->LevelSecondaryData()->dataMiniGames);
}

TEST_F(Progress, IdlePromptEveryTenSecondsWhileRidingOnly) {
  auto prompts = [this](size_t from) {
    int n = 0;
    for (auto& s : Played(from))
      n += s == "fx_tx_pop_the_balloons" || s == "fx_tx_tap_the_balloons";
    return n;
  };
  Ride("numbers", "Safari", BalloonMode::ANGLE);
  size_t from = events.size();
  Seconds(9.9f);
  EXPECT_EQ(prompts(from), 0);
  Seconds(0.2f);
  EXPECT_EQ(prompts(from), 1);
  Seconds(10);
  EXPECT_EQ(prompts(from), 2);
  // A touch restarts the wait.
  Down({-9, -7});
  Frames(1);
  Up({-9, -7});
  Seconds(9.5f);
  EXPECT_EQ(prompts(from), 2);
  for (int state : {1, 2}) {
    sys->SetState(state);
    size_t f = events.size();
    Seconds(25);
    EXPECT_EQ(prompts(f), 0) << "state " << state;
  }
}

TEST_F(Progress, SparkleTrailAfterHalfAUnitOfDrag) {
  Quiet("numbers");
  WumoLibs::ItemParticleSystem* ps = sys->PS_Sparkles.Get();
  ASSERT_NE(ps, nullptr);
  size_t from = events.size();
  Down({-6, -5});
  Frames(1);
  Move({-6, -4.8f});
  Frames(1);
  Move({-6, -4.6f});
  Frames(1);
  EXPECT_FALSE(sys->Hits().SparkleOn()) << "0.4 units: no trail";
  EXPECT_FALSE(WasPlayed("fx_sparklesdrag", from));
  Move({-6, -4.45f});
  Frames(1);
  EXPECT_TRUE(sys->Hits().SparkleOn());
  EXPECT_TRUE(ps->IsOn());
  EXPECT_TRUE(WasPlayed("fx_sparklesdrag", from));
  EXPECT_NEAR(ps->node()->Position().y, -4.45f, 1e-3) << "the trail follows the finger";
  Up({-6, -4.45f});
  Frames(1);
  EXPECT_FALSE(sys->Hits().SparkleOn());
  EXPECT_EQ(WumoLibs::ManagerSounds::GetPlayingAudioSource("fx_sparklesdrag"), nullptr);
  // Disabled, no trail at all; any state > 0 allows it again.
  sys->DisableSparkle();
  Down({-6, -5});
  Frames(1);
  Move({-6, -3});
  Frames(1);
  EXPECT_FALSE(sys->Hits().SparkleOn());
  Up({-6, -3});
  Frames(1);
  sys->SetState(2);
  EXPECT_TRUE(sys->Hits().CanDoSparkle());
}

}  // namespace
}  // namespace popride::testing
