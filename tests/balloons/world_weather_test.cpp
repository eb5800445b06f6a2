// Weather that fits the world and the screen: each world rises only the weather it allows (under
// water rain comes as bubbles), and weather and fun effects draw under the ride's controls.
#include "balloons/world_weather.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "balloons/balloon_ride_fixture.h"
#include "balloons/item_balloon.h"
#include "balloons/weather_system.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/particles.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/ui.h"
#include "support/game_env.h"

namespace popride {
namespace {

using SavedConent::BalloonType;
using testing::BalloonRide;

using WorldWeatherRide = BalloonRide;

// Raises every weather balloon the world lets rise, pool after pool, many times over.
std::map<BalloonType, int> RiseMany(ModifiedBalloonSystem* sys, int times) {
  // Counts by kind the balloons that rose. A kind that never rose has no entry.
  std::map<BalloonType, int> kinds;
  const DataSpawnPoint p = DataSpawnPoint::Create({0, 0, 0}, 1, 1);
  for (int i = 0; i < times; ++i) {
    for (bool fun : {false, true}) {
      // Both creators are tried in each round, weather first and then fun, so a kind is counted
      // whichever of them brings it.
      const bool ok = fun ? sys->CreateBalloon_PopFun(p) : sys->CreateBalloon_Weather(p);
      // A refused call adds no balloon, so reading the back of the list would count an older one
      // or touch an empty list.
      if (!ok) continue;
      ItemBalloon* b = sys->LiveBalloons().back().Get();
      ++kinds[b->balloonType];
    }
    // Back to their pools at once, so every draw sees the whole pool.
    while (!sys->LiveBalloons().empty()) {
      // The pointer is read before the pop, since the pop drops the list's reference to the
      // balloon.
      ItemBalloon* b = sys->LiveBalloons().back().Get();
      // LiveBalloons gives a const view of the system's own list, so the cast is needed to take
      // the entry out before the balloon goes back.
      const_cast<std::vector<engine::Ref<ItemBalloon>>&>(sys->LiveBalloons()).pop_back();
      sys->BalloonBack(b);
    }
  }
  return kinds;
}

TEST_F(WorldWeatherRide, AWorldsDisallowedWeatherNeverRises) {
  // Kinds in never must not rise at all and kinds in rise must come at least once. A kind in
  // neither list is not checked: for Arctic, the rainbow is left open.
  struct Case {
    const char* world;
    std::vector<BalloonType> never, rise;
  };
  const Case cases[] = {
      {"Arctic", {BalloonType::w_rain}, {BalloonType::w_snow, BalloonType::w_candy}},
      {"Safari", {BalloonType::w_snow}, {BalloonType::w_rain, BalloonType::w_rainbow}},
      {"Dino", {BalloonType::w_snow}, {BalloonType::w_rain}},
      {"UnderWater", {BalloonType::w_snow}, {BalloonType::w_rain}},
      {"Farm", {}, {BalloonType::w_rain, BalloonType::w_snow, BalloonType::w_candy}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.world);
    sys->SetWorld(c.world);
    Ride("letters", c.world, BalloonMode::ANGLE);
    // Taken once the ride is set up and before any balloon rises, so the check at the end shows
    // whether each one came back to its pool.
    const size_t total = PooledTotal();
    // 60 rounds with two tries each give up to 120 balloons, so an allowed kind has many chances
    // to appear.
    auto kinds = RiseMany(sys, 60);
    // Indexing a kind that never rose adds it with the count 0, which is what this check expects.
    for (BalloonType t : c.never) EXPECT_EQ(kinds[t], 0) << int(t);
    for (BalloonType t : c.rise) EXPECT_GT(kinds[t], 0) << int(t);
    ExpectPoolsComplete(total);
  }
}

// Under water a rain balloon shows bubbles and brings them; back on land it is a rain cloud again.
TEST_F(WorldWeatherRide, UnderWaterRainComesAsBubbles) {
  // The ride is named Safari each time and only SetWorld changes, so the look of the rain must
  // follow SetWorld. Raise can give null, so each caller checks the result.
  auto rainOf = [this](const std::string& world) -> ItemBalloon* {
    sys->SetWorld(world);
    Ride("letters", "Safari", BalloonMode::ANGLE);
    return Raise(BalloonType::w_rain, {0, 0});
  };
  ItemBalloon* land = rainOf("Sea");
  ASSERT_NE(land, nullptr);
  // Icon and voices are copied now because balloons are pooled: the same object may come back
  // under water with another look.
  const auto cloud = land->IconSprite();
  const auto landVoices = land->arraySoundClips;
  sys->Hide(false);

  ItemBalloon* wet = rainOf("UnderWater");
  ASSERT_NE(wet, nullptr);
  EXPECT_TRUE(sys->RainAsBubbles());
  EXPECT_NE(wet->IconSprite(), cloud);
  // The whole list is compared, so the land voices have to be replaced and not merely added to.
  EXPECT_EQ(wet->arraySoundClips, std::vector<std::string>{"fx_tx_wow"});
  WeatherSystem* weather = sys->SC_WeatherSystem.Get();
  ASSERT_TRUE(weather && weather->PS_Weather_Bubbles);
  // The press lands at {0, 0}, where the balloon was raised, and is held for two frames before the
  // release.
  Down({0, 0});
  Frames(2);
  Up({0, 0});
  // Ordinary rain starts 0.35 s after the pop. A full second is enough for it to show up, which
  // gives the checks for no rain and no rain sound their meaning.
  Seconds(1);
  EXPECT_TRUE(weather->PS_Weather_Bubbles->IsOn());
  EXPECT_FALSE(weather->PS_Weather_Rain->IsOn()) << "no rain under water";
  EXPECT_TRUE(WasPlayed("fx_tx_wow"));
  EXPECT_FALSE(WasPlayed("fx_raining"));
  sys->Hide(false);
  // No frame runs after Hide, so the bubbles have to stop within that call.
  EXPECT_FALSE(weather->PS_Weather_Bubbles->IsOn());

  // Back on land, the rain balloon must have its first icon and voices again, so the underwater
  // look may not stick to a pooled balloon.
  ItemBalloon* again = rainOf("Sea");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->IconSprite(), cloud);
  EXPECT_EQ(again->arraySoundClips, landVoices);
}

// The world list names only real weather kinds and real worlds; under water never snows.
TEST(WorldWeatherData, ListsKnownWorldsAndKinds) {
  engine::EngineConfig c;
  // The engine is built before the data is loaded. Locals are destroyed in reverse order, so data
  // is released while the engine still exists.
  engine::Engine app(c);
  auto data = DataWorldWeather::Load();
  ASSERT_NE(data, nullptr);
  // Written out by hand, so a world with a new name in the data has to be added here as well.
  const std::vector<std::string> worlds{"Classic", "Safari", "Jungle", "Dino", "Yard",
                                        "Farm",    "Arctic", "Air",    "Sea",  "UnderWater"};
  for (const WorldWeather& w : data->arrayWorlds) {
    EXPECT_NE(std::find(worlds.begin(), worlds.end(), w.world), worlds.end()) << w.world;
    EXPECT_FALSE(w.arrayAllowed.empty()) << w.world;
    for (BalloonType t : w.arrayAllowed) EXPECT_TRUE(DataWorldWeather::IsWeatherKind(t)) << w.world;
    // A world that turns rain into bubbles needs an icon for the balloon, while for other worlds
    // the icon may be empty.
    if (w.rainAsBubbles) EXPECT_TRUE(w.bubbleIcon) << w.world;
  }
  const WorldWeather* sea = data->Find("UnderWater");
  ASSERT_NE(sea, nullptr);
  EXPECT_TRUE(sea->rainAsBubbles);
  EXPECT_EQ(std::count(sea->arrayAllowed.begin(), sea->arrayAllowed.end(), BalloonType::w_snow), 0);
}

// Everything weather and fun effects draw sorts below every picture of the progress bar and the
// X; the exit's instruction is screen text, drawn after the whole world, balloons included.
TEST(EffectLayers, WeatherAndFunDrawBelowTheHud) {
  // No ride is played here. The templates are only instantiated so that the sorting values of
  // their parts can be read.
  test::GameEnv env(
      {.seed = 0, .scene = "Game", .recordAudio = false, .store = false, .capture = false});
  engine::Node* root = env.Root();
  auto sortKey = [](const engine::IWorldDrawable* d) {
    // Pairs compare by layer first and by order only when the layers are equal, so {1, 50} sorts
    // below {2, 0}.
    return std::pair{d->SortingLayer(), d->SortingOrder()};
  };
  // Gathers the keys of a template's sprites and particle systems. Screen text is not among them,
  // which is why the exit's text has a check of its own.
  auto keys = [&](engine::Node* n) {
    std::vector<std::pair<int, int>> out;
    std::vector<engine::SpriteRenderer*> srs;
    n->GetComponentsInChildren(srs, true);
    for (auto* s : srs) out.push_back(sortKey(s));
    std::vector<engine::ParticleSystem*> ps;
    n->GetComponentsInChildren(ps, true);
    for (auto* p : ps) out.push_back(sortKey(p));
    return out;
  };
  // Only the templates named in the two loops below are compared, so a new effect or control is
  // covered once its path is added there.
  std::vector<std::pair<int, int>> effects, hud;
  for (const char* t :
       {"templates/balloons/fx/Weather", "templates/balloons/fx/ItemPresent",
        "templates/balloons/fx/Anim_Bubbles", "templates/balloons/fx/Anim_Rocket",
        "templates/balloons/fx/Anim_Fish", "templates/balloons/fx/Anim_Car",
        "templates/balloons/fx/Anim_Dove", "templates/balloons/fx/Anim_Butterfly"}) {
    engine::Node* n = engine::Instantiate(t, root);
    ASSERT_NE(n, nullptr) << t;
    for (auto k : keys(n)) effects.push_back(k);
  }
  for (const char* t : {"templates/ride/ProgressBar", "templates/ride/ExitControl"}) {
    engine::Node* n = engine::Instantiate(t, root);
    ASSERT_NE(n, nullptr) << t;
    for (auto k : keys(n)) hud.push_back(k);
    if (std::string(t).ends_with("ExitControl")) {
      std::vector<engine::UIText*> texts;
      n->GetComponentsInChildren(texts, true);
      EXPECT_FALSE(texts.empty()) << "the instruction is screen text";
    }
  }
  // Both lists must hold something, because max_element and min_element return the end of an empty
  // list, which must not be dereferenced.
  ASSERT_FALSE(effects.empty());
  ASSERT_FALSE(hud.empty());
  // If the highest effect is below the lowest HUD part, every effect is below every part, so one
  // comparison covers all the pairs.
  const auto top = *std::max_element(effects.begin(), effects.end());
  const auto bottom = *std::min_element(hud.begin(), hud.end());
  // The comparison is strict, so a tie fails too: an effect at {1, 5} and a HUD part at {1, 5}
  // would have no set order.
  EXPECT_LT(top, bottom) << "an effect at layer " << top.first << " order " << top.second
                         << " draws over the HUD at layer " << bottom.first << " order "
                         << bottom.second;
}

}  // namespace
}  // namespace popride
