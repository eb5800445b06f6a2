// Spawn timing and placement: the family timers and the pacer, the spawn rows and their blocking,
// the template's pools, and a long ride in both layouts.
#include <algorithm>
#include <cmath>
#include <map>

#include "balloon_ride_fixture.h"
#include "platform/core/random.h"
#include "support/game_env.h"

namespace popride::testing {
namespace {

using SavedConent::BalloonType;

TEST(DataTimerTest, ActiveResetDelayAndDone) {
  engine::Engine app;
  // The values are id, TimeMin, TimeMax, timeValue and active. The timer starts switched off at 1,
  // so Reset, DelayBy and EnterFrame below must all leave that 1 alone.
  DataTimer pacer{"spawn", 2, 5, 1, false};
  pacer.Reset(1);
  EXPECT_EQ(pacer.timeValue, 1) << "an inactive timer does not reset";
  pacer.DelayBy(3);
  pacer.EnterFrame(0.5f);
  EXPECT_EQ(pacer.timeValue, 1) << "nor run, nor take delays";
  pacer.Active(true);
  pacer.Reset(1.5f);
  // 2 * 1.5 = 3 exactly, not a draw between 3 and 7.5. An exact comparison is possible because the
  // pacer ignores TimeMax.
  EXPECT_FLOAT_EQ(pacer.timeValue, 3) << "the pacer always takes TimeMin * scale";
  pacer.EnterFrame(3.25f);
  EXPECT_TRUE(pacer.Done());
  // 3 - 3.25 = -0.25. The overshoot has to be kept, because GetNextTimer tells which of two due
  // timers has waited longer by how far each is below 0.
  EXPECT_FLOAT_EQ(pacer.timeValue, -0.25f) << "it keeps falling below 0";
  pacer.Active(false);
  EXPECT_FALSE(pacer.Done()) << "switching off parks it at 1";

  // This timer starts active, so Reset works without a call to Active. The scale stretches both
  // ends of the range, 2..4 to 4..8, and the draw is repeated because one value would prove little
  // about the limits.
  DataTimer value{"value", 2, 4, 0, true};
  for (int i = 0; i < 200; ++i) {
    value.Reset(2);
    ASSERT_GE(value.timeValue, 4);
    ASSERT_LE(value.timeValue, 8);
  }
}

// 0.1 - 0.0625 = 0.0375 still blocks the point; the second frame takes it to -0.025, which frees
// it.
TEST(DataSpawnPointTest, BlockingRunsDownAndSpeedStaysInRange) {
  engine::Engine app;
  DataSpawnPoint p = DataSpawnPoint::Create({1, 2, 0}, 2, 3);
  EXPECT_TRUE(p.IsFree());
  p.time = 0.1f;
  p.EnterFrame(0.0625f);
  EXPECT_FALSE(p.IsFree());
  p.EnterFrame(0.0625f);
  EXPECT_TRUE(p.IsFree());
  p.EnterFrame(1);
  // The whole second is ignored once the time is below 0. Blocking is added to what is there, so a
  // point that kept falling would build up a debt and stay free after its next spawn.
  EXPECT_FLOAT_EQ(p.time, 0.1f - 0.125f) << "stops just below 0";
  for (int i = 0; i < 100; ++i) {
    float s = p.GetSpeedScale();
    ASSERT_GE(s, 2);
    ASSERT_LE(s, 3);
  }
  EXPECT_EQ(DataSpawnPoint::Create({0, 0, 0}).GetSpeedScale(), 0);
}

// Neighbours in the ring wrap round: the one before point 0 is 3, and the one after point 3 is 0.
TEST(GetRealIndexTest, FourPointRing) {
  const int cases[][2] = {{-1, 3}, {0, 0}, {3, 3}, {4, 0}, {2, 2}};
  for (auto& c : cases) EXPECT_EQ(BalloonSpawner::GetRealIndex(c[0]), c[1]) << c[0];
}

TEST_F(BalloonRide, TemplateHoldsFullHiddenPoolsAndShortensThePacer) {
  EXPECT_EQ(sys->arrayItemSpawnPoints.size(), 4u);
  EXPECT_GE(sys->arrayBalloonLibs_Values.size(), 4u);
  EXPECT_GE(sys->arrayBalloonLibs_Secondary.size(), 3u);
  EXPECT_GE(sys->arrayBalloonLibs_PopSmile.size(), 12u);
  EXPECT_GE(sys->arrayBalloonLibs_Weathers.size(), 3u);
  EXPECT_GE(sys->arrayBalloonLibs_PopFun.size(), 6u);
  EXPECT_GE(sys->arrayBalloonLibs_VehicleAction.size(), 6u);
  // The template's interval is 1.0 and Init multiplies it by 0.6. Tests that compare with TimeMin
  // therefore work with the shortened value.
  EXPECT_FLOAT_EQ(sys->dataSpawnTimer.TimeMin, 1.0f * 0.6f);
  EXPECT_TRUE(sys->SC_ItemCorrect);
  EXPECT_TRUE(sys->SC_ItemCorrectSecond);
  EXPECT_TRUE(sys->SC_WeatherSystem);
  EXPECT_FALSE(sys->arrayPresents.empty());
  EXPECT_FALSE(sys->arrayItemAnims.empty());
  // One family timer per id.
  std::map<std::string, int> ids;
  // Counting by id catches a duplicate as well as a missing timer. FindTimer looks timers up by
  // this id, so two with the same one could not be told apart.
  for (auto& t : sys->arrayDataTimer) ++ids[t.timerID];
  for (const char* id : {"value", "weather", "fun", "vehicleaction", "secondary"})
    EXPECT_EQ(ids[id], 1) << id;
  // Every kind in a pool is the kind that pool takes back, and every kind has art and sound.
  ExpectPoolsComplete(PooledTotal());
  for (auto* pool : {&sys->arrayBalloonLibs_Weathers, &sys->arrayBalloonLibs_PopFun,
                     &sys->arrayBalloonLibs_VehicleAction, &sys->arrayBalloonLibs_PopSmile})
    for (auto& b : *pool) {
      // Asserted rather than expected, since the next line reads through SR_Icon.
      ASSERT_TRUE(b->SR_Icon);
      EXPECT_TRUE(b->SR_Icon->GetSprite()) << int(b->balloonType);
      EXPECT_TRUE(WumoLibs::ManagerSounds::GetAudioClip(b->soundClipTap)) << b->soundClipTap;
      for (auto& s : b->arraySoundClips) EXPECT_TRUE(WumoLibs::ManagerSounds::GetAudioClip(s)) << s;
    }
  // Init twice (a second ride controller start) does not shorten the pacing again.
  sys->Init();
  EXPECT_FLOAT_EQ(sys->dataSpawnTimer.TimeMin, 1.0f * 0.6f);
}

TEST_F(BalloonRide, VerticalRowOfNineAndAngleRingOfFour) {
  Ride("colors", "", BalloonMode::VERTICAL);
  const auto& row = sys->Spawner().Points();
  ASSERT_EQ(row.size(), 9u);
  for (size_t k = 0; k < row.size(); ++k) {
    // The row starts 2 units inside the left edge of a screen 10.24 wide to each side, and steps
    // by 2: -8.24, -6.24 and so on up to 7.76.
    EXPECT_NEAR(row[k].p1.x, -8.24f + 2.0f * float(k), 1e-4) << k;
    EXPECT_FLOAT_EQ(row[k].p1.y, sys->TR_Point1->Position().y);
    EXPECT_EQ(row[k].minSpeedY, 2);
    EXPECT_EQ(row[k].maxSpeedY, 3);
  }
  // The same system now changes layout, so Activate has to replace the nine points with the four
  // of the template, not add to them.
  sys->Hide(false);
  Ride("letters", "Safari", BalloonMode::ANGLE);
  ASSERT_EQ(sys->Spawner().Points().size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(sys->Spawner().Points()[i].p1, sys->arrayItemSpawnPoints[i]->p1);
}

// The spawned point is blocked for 0.8 s. In the ring its two neighbours get a tenth of that,
// 0.08, and the point opposite stays free. In the row the first neighbours get half, 0.4, and the
// second ones a fifth, 0.16; the row does not wrap, so at index 0 or 8 one side simply falls away.
TEST_F(BalloonRide, SpawnPointsBlockTheirNeighbours) {
  struct Case {
    BalloonMode mode;
    int index;
    std::vector<float> times;
  };
  const Case cases[] = {
      {BalloonMode::ANGLE, 0, {0.8f, 0.08f, 0, 0.08f}},
      {BalloonMode::ANGLE, 3, {0.08f, 0, 0.08f, 0.8f}},
      {BalloonMode::VERTICAL, 0, {0.8f, 0.4f, 0.16f, 0, 0, 0, 0, 0, 0}},
      {BalloonMode::VERTICAL, 4, {0, 0, 0.16f, 0.4f, 0.8f, 0.4f, 0.16f, 0, 0}},
      {BalloonMode::VERTICAL, 8, {0, 0, 0, 0, 0, 0, 0.16f, 0.4f, 0.8f}},
  };
  for (const Case& c : cases) {
    Ride("colors", "Safari", c.mode);
    // Called directly with no frame stepped, so the times are read before they run down. The zeros
    // in the table also need each Ride to begin with unblocked points.
    sys->Spawner().FillSpawnPointTimes(c.index);
    ASSERT_EQ(sys->Spawner().Points().size(), c.times.size());
    for (size_t i = 0; i < c.times.size(); ++i)
      EXPECT_NEAR(sys->Spawner().Points()[i].time, c.times[i], 1e-5) << c.index << " point " << i;
    // Times add up.
    sys->Spawner().FillSpawnPointTimes(c.index);
    EXPECT_NEAR(sys->Spawner().Points()[size_t(c.index)].time, 1.6f, 1e-5);
    sys->Hide(false);
  }
}

TEST_F(BalloonRide, FreeSpawnPlaceChoosesOnlyFreePointsUniformly) {
  Ride("colors", "Safari", BalloonMode::ANGLE);
  auto& pts = sys->Spawner().MutablePoints();
  pts[1].time = 0.5f;
  std::map<int, int> hits;
  // With three free points, 3000 draws give about 1000 each. The standard deviation is near 26, so
  // the margin of 150 leaves ample room for chance while still showing a skewed choice.
  for (int i = 0; i < 3000; ++i) ++hits[sys->Spawner().FreeSpawnPlace()];
  // The map gains a key only when that index is returned, so a count of 0 means point 1 was not
  // chosen once.
  EXPECT_EQ(hits.count(1), 0u);
  for (int i : {0, 2, 3}) EXPECT_NEAR(hits[i], 1000, 150) << i;
  for (auto& p : pts) p.time = 1;
  // With no free point the result is -1, which a caller must check before using it as an index.
  EXPECT_EQ(sys->Spawner().FreeSpawnPlace(), -1);
}

TEST_F(BalloonRide, MostOverdueTimerWinsAndDelaysTheOthers) {
  Ride("colors", "Safari", BalloonMode::ANGLE);
  DataTimer* value = sys->Spawner().FindTimer("value");
  DataTimer* weather = sys->Spawner().FindTimer("weather");
  DataTimer* secondary = sys->Spawner().FindTimer("secondary");
  DataTimer* action = sys->Spawner().FindTimer("vehicleaction");
  DataTimer* fun = sys->Spawner().FindTimer("fun");
  ASSERT_TRUE(value && weather && secondary && action && fun);
  EXPECT_TRUE(fun->active) << "fun balloons ride along in ANGLE too";
  // Ties go to the later timer in list order: put weather after value.
  auto& list = sys->arrayDataTimer;
  auto pos = [&](const char* id) {
    return std::find_if(list.begin(), list.end(), [&](auto& t) { return t.timerID == id; });
  };
  // iter_swap exchanges the contents of two list slots while the pointers taken above still point
  // at the slots. Without the new lookups value would read the weather timer.
  if (pos("weather") < pos("value")) std::iter_swap(pos("weather"), pos("value"));
  value = sys->Spawner().FindTimer("value");
  weather = sys->Spawner().FindTimer("weather");
  secondary = sys->Spawner().FindTimer("secondary");
  fun = sys->Spawner().FindTimer("fun");
  // An equal -0.5 sets up the tie, and 5 keeps the other families from being due.
  value->timeValue = -0.5f;
  weather->timeValue = -0.5f;
  secondary->timeValue = 5;
  sys->Spawner().FindTimer("vehicleaction")->timeValue = 5;
  fun->timeValue = 5;
  EXPECT_EQ(sys->Spawner().GetNextTimer(), weather);
  // The pacer fires: the weather balloon rises and the others wait delayTime longer.
  sys->dataSpawnTimer.timeValue = 0;
  size_t weathers = sys->arrayBalloonLibs_Weathers.size();
  // One frame at speed 0: no distance is travelled, yet the timers run on by kDt, 1/64 s.
  Frames(1);
  EXPECT_EQ(sys->arrayBalloonLibs_Weathers.size(), weathers - 1);
  ASSERT_EQ(sys->LiveBalloons().size(), 1u);
  const float delay = sys->delayTime;
  // The waiting timer first loses the frame and then gains delayTime, so both terms appear in the
  // sum.
  EXPECT_NEAR(value->timeValue, -0.5f - kDt + delay, 1e-4);
  EXPECT_NEAR(secondary->timeValue, 5 - kDt + delay, 1e-4);
  // Only a range can be checked, as a family's reset is a random draw. The speed scale is 1 here,
  // so the limits are not stretched.
  EXPECT_GE(weather->timeValue, weather->TimeMin) << "the spawned family resets";
  EXPECT_LE(weather->timeValue, weather->TimeMax);
  // The reset comes after the frame is taken off: the tolerance of 1e-5 is far below 1/64, so a
  // pacer reset first would fail.
  EXPECT_NEAR(sys->dataSpawnTimer.timeValue, sys->dataSpawnTimer.TimeMin, 1e-5);
  EXPECT_NEAR(sys->Spawner().FindTimer("fun")->timeValue, 5 - kDt, 1e-4)
      << "fun timers take no delay";

  // A more overdue timer wins whatever its place.
  value->timeValue = -2;
  weather->timeValue = -1;
  EXPECT_EQ(sys->Spawner().GetNextTimer(), value);
}

TEST_F(BalloonRide, FillerRisesWhenNoFamilyIsDue) {
  Ride("colors", "", BalloonMode::VERTICAL);
  // 2 s keeps each active family from falling due in the single frame stepped below; 1 is where a
  // switched-off timer is parked.
  for (auto& t : sys->arrayDataTimer) t.timeValue = t.active ? 2 : 1;
  std::vector<float> before;
  for (auto& t : sys->arrayDataTimer) before.push_back(t.timeValue);
  sys->dataSpawnTimer.timeValue = 0;
  size_t smiles = sys->arrayBalloonLibs_PopSmile.size();
  Frames(1);
  EXPECT_EQ(sys->arrayBalloonLibs_PopSmile.size(), smiles - 1);
  ASSERT_EQ(sys->LiveBalloons().size(), 1u);
  EXPECT_EQ(sys->LiveBalloons()[0]->balloonType, BalloonType::p_smile);
  // A filler does not push the families back: active timers lose just the frame, with no delayTime
  // added, and parked ones stay at 1.
  for (size_t i = 0; i < before.size(); ++i)
    EXPECT_NEAR(sys->arrayDataTimer[i].timeValue,
                sys->arrayDataTimer[i].active ? before[i] - kDt : 1, 1e-5)
        << "no family timer changes";
}

TEST_F(BalloonRide, SpeedScaleStretchesIntervals) {
  Ride("colors", "", BalloonMode::VERTICAL);
  link.speedScale = 0.5f;
  sys->dataSpawnTimer.timeValue = 0;
  Frames(1);
  // The interval is divided by the speed scale: 0.6 / 0.5 = 1.2 s. Frames lets the scale recover
  // only at a speed above 0, so it is still 0.5 when the pacer resets.
  EXPECT_NEAR(sys->dataSpawnTimer.timeValue, 2 * sys->dataSpawnTimer.TimeMin, 1e-5);
}

// A sky popped clear refills at once: with fewer than refillBelow balloons up the pacer waits
// no longer than refillTime, whatever its interval; a full sky keeps the authored pace.
TEST_F(BalloonRide, AnEmptySkyRefillsQuickly) {
  Ride("letters", "Safari", BalloonMode::ANGLE);
  ASSERT_GT(sys->refillBelow, 0);
  // 5 s is far longer than the wait that follows, so a balloon can appear only if the refill rule
  // cuts the interval short.
  sys->dataSpawnTimer.timeValue = 5;
  Seconds(sys->refillTime + 0.1f, 5.6f);
  EXPECT_EQ(sys->RisingCount(), 1) << "the first balloon did not wait out the interval";
  // No count of balloons is below 0, which switches the refill rule off.
  sys->refillBelow = 0;
  const size_t before = sys->LiveBalloons().size();
  sys->dataSpawnTimer.timeValue = 5;
  Seconds(1, 5.6f);
  EXPECT_EQ(sys->LiveBalloons().size(), before) << "without refilling the interval holds";
}

// Long rides in both layouts: every family of the layout rises, none of the other layout's, and
// the pools are whole at every moment and after the ride.
TEST_F(BalloonRide, LongRidesRaiseEveryFamilyOfTheirLayout) {
  struct Case {
    BalloonMode mode;
    const char* main;
    const char* secondary;
    std::vector<const char*> rise;
    std::vector<const char*> never;
  };
  const Case cases[] = {
      {BalloonMode::ANGLE,
       "letters",
       "Safari",
       {"value", "secondary", "p_smile", "d_sun", "d_moon", "p_star"},
       {}},
      {BalloonMode::VERTICAL,
       "colors",
       "Classic",
       {"value", "p_smile"},
       {"secondary", "v_boost", "v_flip", "v_dance"}},
  };
  for (const Case& c : cases) {
    Boot();
    // Taken after Boot, which places a new system, and before the ride, when no balloon is live.
    // This total must hold from then on.
    const size_t total = PooledTotal();
    Ride(c.main, c.secondary, c.mode);
    std::map<std::string, int> kinds;
    std::map<std::string, int> families;
    // Three minutes in steps of one second, so that the pools are checked during the ride and a
    // failure is found close to its cause.
    for (int s = 0; s < 180; ++s) {
      size_t from = events.size();
      Seconds(1, 5.6f);
      for (size_t i = from; i < events.size(); ++i)
        if (events[i].value("type", "") == "balloon_spawned") ++kinds[events[i].value("kind", "")];
      ExpectPoolsComplete(total);
      // An ASSERT inside ExpectPoolsComplete leaves that helper but not this test, so the failure
      // has to be looked for here.
      if (HasFailure()) return;
    }
    for (const char* k : c.rise) EXPECT_GT(kinds[k], 0) << k;
    for (const char* k : c.never) EXPECT_EQ(kinds[k], 0) << k;
    // Which weather rises is a random draw, so the kinds are summed and the family as a whole must
    // appear.
    int weather = kinds["w_rain"] + kinds["w_snow"] + kinds["w_candy"];
    EXPECT_GT(weather, 0);
    if (c.mode == BalloonMode::ANGLE) {
      EXPECT_GT(kinds["v_boost"] + kinds["v_flip"] + kinds["v_dance"], 0);
    }
    {
      EXPECT_GT(kinds["p_gift"] + kinds["p_anim"] + kinds["p_music"] + kinds["p_party"] +
                    kinds["p_star"] + kinds["w_rainbow"],
                0);
    }
    sys->Hide(false);
    // Hide(false) is checked with no frame in between: it has to return the balloons at once.
    EXPECT_TRUE(sys->LiveBalloons().empty());
    ExpectPoolsComplete(total);
  }
}

}  // namespace
}  // namespace popride::testing

namespace popride::testing {
namespace {

// A child plays a whole letters ride: taps a live balloon every 0.4 s and swipes now and then;
// the ride answers MG_TIME as the ride controller does (no spawning for 1 s, frozen for 3 s,
// then full play). Every fourth letter asks for a minigame, the alphabet finishes, and the pools
// are whole at every step and after the ride.
TEST_F(BalloonRide, ChildPlaysAWholeLettersRide) {
  const size_t total = PooledTotal();
  Ride("letters", "Safari", BalloonMode::ANGLE);
  engine::Random& rnd = app->GetRandom();
  int pauseFrames = 0;
  size_t handled = 0;
  bool finished = false;
  // Ten minutes of frames is the upper limit, so a ride that cannot finish fails at the ASSERT
  // below instead of looping for ever.
  for (int frame = 0; frame < 64 * 600 && !finished; ++frame) {
    if (frame % 26 == 0 && !sys->LiveBalloons().empty()) {
      const auto& live = sys->LiveBalloons();
      ItemBalloon* b = live[size_t(rnd.Range(0, int(live.size())))].Get();
      engine::Vec2 p = b->node()->Position().xy();
      // The view reaches 10.24 to each side and 7.68 up and down. Balloons outside or right at the
      // edge are left alone, as a child could not tap them.
      if (p.y > -7.5f && p.y < 7.5f && std::abs(p.x) < 10) {
        Down(p);
        Frames(1, 5.6f);
        Up(p);
        // The tap has stepped a frame of its own, so the counter moves with it; the swipe below
        // does the same with its nine.
        ++frame;
      }
    }
    // Every 640 frames is 10 s, with the first swipe at 5 s. The ninth move ends at -9 + 18 = 9
    // and -1 + 3.6 = 2.6, where the finger lifts.
    if (frame % 640 == 320) {  // a swipe across the middle
      Down({-9, -1});
      for (int k = 1; k <= 9; ++k) {
        Move({-9.0f + 2.0f * float(k), -1.0f + 0.4f * float(k)});
        Frames(1, 5.6f);
      }
      Up({9, 2.6f});
      frame += 9;
    }
    float speed = sys->State() == 3 ? 5.6f : 0;
    Frames(1, speed);
    if (pauseFrames > 0 && --pauseFrames == 0) sys->SetState(3);
    // The pause starts at 256 frames in state 2. After 64 of them, 1 s, 192 are left and the
    // balloons freeze; at 0 the line above returns to state 3.
    if (pauseFrames == 192) sys->SetState(1);
    // More than one report can arrive in a frame, since a tap or swipe steps frames too, so
    // handled walks through all the new ones.
    while (handled < reports.size()) {
      const Status& st = reports[handled++];
      if (st.status == BS_Status::FINISH) {
        finished = true;
      } else if (pauseFrames == 0) {
        EXPECT_EQ(st.ids.size(), 4u);
        sys->SetState(2);
        pauseFrames = 64 * 4;
      }
    }
    if (frame % 64 == 0) {
      ExpectPoolsComplete(total);
      if (HasFailure()) return;
    }
  }
  ASSERT_TRUE(finished) << "index " << sys->IndexValue();
  EXPECT_EQ(sys->IndexValue(), 26);
  for (int i = 0; i < 26; ++i) EXPECT_TRUE(bar->CheckElementDone(i)) << i;
  int mg = 0, lastPops = 0;
  for (auto& e : events)
    if (e.value("type", "") == "balloon_status" && e.value("status", "") == "MG_TIME") {
      ++mg;
      // pops is the running count stored with each event, so the difference is the number of pops
      // between two stops. Starting from 0 holds the first stop to the same rule.
      EXPECT_GE(e.value("pops", 0) - lastPops, 4) << "a minigame every fourth pop, not sooner";
      lastPops = e.value("pops", 0);
    }
  // The tapped balloons are picked at random, so the number of stops varies. 26 letters have room
  // for six stops of four, and three is a loose lower limit.
  EXPECT_GE(mg, 3);
  // The 26 letters account for 26 pops, so a higher count shows that other balloons, or repeated
  // letters, were popped along the way.
  EXPECT_GT(CountEvents("balloon_popped"), 26);
  sys->Hide(true);
  // Unlike Hide(false), Hide(true) is given time to finish before the pools are counted.
  Seconds(1.1f);
  ExpectPoolsComplete(total);
  EXPECT_TRUE(sys->LiveBalloons().empty());
}

}  // namespace
}  // namespace popride::testing

namespace popride::testing {
namespace {

// Spawn positions follow the screen: x offsets scale with its half-width, y offsets are heights
// above the bottom edge; the left exit line sits 5 units beyond the edge.
TEST(ItemSpawnPointTest, FollowsTheScreenShape) {
  struct Case {
    int w, h;
    float halfWidth;
  };
  // The half-height is 7.68 on all three screens and the half-width follows from the shape: 7.68 *
  // 2400 / 1080 is about 17.07, and a square screen gives 7.68.
  const Case cases[] = {
      {2048, 1536, 10.24f}, {2400, 1080, 7.68f * 2400 / 1080}, {1536, 1536, 7.68f}};
  for (const Case& c : cases) {
    test::GameEnv env({.width = c.w,
                       .height = c.h,
                       .seed = 0,
                       .scene = "S",
                       .camera = "Cam",
                       .recordAudio = false,
                       .store = false,
                       .capture = false});
    engine::Node* root = env.Root();
    auto* sp = root->CreateChild("P")->AddComponent<ItemSpawnPoint>();
    sp->initialOffset = {1.5f, 2};
    sp->Init();
    // The offset counts from the right edge. On the reference screen 10.24 + 1.5 = 11.74; on the
    // square one the offset shrinks by 0.75, giving 7.68 + 1.125 = 8.805.
    EXPECT_NEAR(sp->p1.x, c.halfWidth + 1.5f * c.halfWidth / 10.24f, 1e-3) << c.w;
    // The height is not scaled: 2 above the bottom edge at -7.68 is -5.68 on each screen.
    EXPECT_NEAR(sp->p1.y, 2 - 7.68f, 1e-3) << c.w;
    EXPECT_EQ(sp->node()->Position(), sp->p1);
    // The authoring inverse on the reference screen.
    if (c.w == 2048) {
      // At this width the horizontal scale is 1, so the way back from position to offset must give
      // 1.5 and 2 again.
      sp->SetOffset();
      EXPECT_NEAR(sp->initialOffset.x, 1.5f, 1e-4);
      EXPECT_NEAR(sp->initialOffset.y, 2, 1e-4);
    }
    auto* sys = root->CreateChild("B")->AddComponent<ModifiedBalloonSystem>();
    sys->Init();
    // The 5 units are not scaled with the screen: 15.24 on the reference screen, about 22.07 on
    // the wide one and 12.68 on the square one.
    EXPECT_NEAR(ModifiedBalloonSystem::PointEdge().x, c.halfWidth + 5, 1e-3);
  }
}

}  // namespace
}  // namespace popride::testing
