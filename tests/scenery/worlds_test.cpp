// The ten authored landscapes: each loads cleanly with the game's own assets, has exactly one
// level manager of the right kind with its markers, music and scenery, and scrolls at cruising
// speed without a complaint.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "lib/audio/data_sound.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/world.h"
#include "ride/level_manager.h"
#include "ride/vehicle_positioner.h"
#include "scenery/flying_object_layer.h"
#include "scenery/parallax_controller.h"
#include "scenery/repositionable_layer.h"
#include "support/game_env.h"

namespace popride {
namespace {

constexpr float kCruise = 5.6f;  // world units per second
constexpr float kFrame = 1 / 60.f;

struct WorldTest : test::GameTestOf<::testing::TestWithParam<const char*>> {
  // The game's baked and source assets, and the app's camera: a landscape switches its own
  // authoring camera off when it starts.
  engine::Engine& engine = env.Boot({.seed = 11,
                                     .frame = kFrame,
                                     .scene = "App",
                                     .recordAudio = false,
                                     .store = false,
                                     .capture = false});
  std::vector<std::string> errors;
  WorldTest() {
    engine::Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e.value("type", "") == "log" && e.value("level", "") != "info")
        errors.push_back(e.value("message", ""));
    });
  }
  ~WorldTest() override { engine::Sinks().listeners.clear(); }
  std::string Errors() const {
    std::string out;
    for (auto& e : errors) out += e + "\n";
    return out;
  }
};

TEST_P(WorldTest, LoadsWithOneLevelManagerItsMarkersMusicAndScenery) {
  const std::string world = GetParam();
  engine::Scene* scene = engine.Scenes().LoadSceneNow(world);
  ASSERT_TRUE(scene) << Errors();
  EXPECT_TRUE(errors.empty()) << Errors();

  std::vector<LevelManager*> levels;
  scene->FindComponents(levels);
  ASSERT_EQ(levels.size(), 1u);
  LevelManager* level = levels[0];
  EXPECT_STREQ(LevelNameText(level->GetLevelName()), world.c_str());

  // The music is one the sound library knows.
  auto lib = engine.GetResources().LoadRecord<WumoLibs::MainSoundsLib>("Data/MainSoundsLib");
  ASSERT_TRUE(lib);
  bool known = false;
  for (auto& s : lib->dataSoundsLib.arrayDataSounds) known |= s.soundName == level->BgMusic();
  EXPECT_TRUE(known) << level->BgMusic();

  const bool classic = world == "Classic";
  auto* positioner = level->node()->GetComponent<VehiclePositioner>();
  if (classic) {
    EXPECT_TRUE(dynamic_cast<ClassicLevelManager*>(level));
    EXPECT_FALSE(positioner);
  } else {
    EXPECT_TRUE(dynamic_cast<SimpleLevelManager*>(level));
    ASSERT_TRUE(positioner) << "a vehicle world needs its VehiclePositioner on the level's node";
  }
  EXPECT_EQ(level->IsAirborne(), world == "Air" || world == "Arctic" || world == "Sea");

  ParallaxController* parallax = level->Parallax();
  ASSERT_TRUE(parallax);
  EXPECT_GE(parallax->Layers().size(), 4u);
  std::set<float> depths;
  for (auto& layer : parallax->Layers()) {
    ASSERT_TRUE(layer) << "a layer reference points at nothing";
    depths.insert(layer->SpeedMultiplier());
  }
  EXPECT_GE(depths.size(), 4u) << "several parallax depths";

  // No placeholder where a picture belongs.
  std::vector<engine::SpriteRenderer*> renderers;
  scene->FindComponents(renderers);
  EXPECT_GE(renderers.size(), 8u);
  for (auto* r : renderers) EXPECT_TRUE(r->GetSprite()) << r->node()->Name();

  level->Init();
  EXPECT_TRUE(errors.empty()) << Errors();
  // With the landscape's own camera off, the screen is the app camera's: recycled flyers wait
  // below its bottom edge.
  std::vector<FlyingObjectParallaxElement*> flyers;
  scene->FindComponents(flyers);
  for (auto* f : flyers) EXPECT_GT(f->HiddenPointY(), 7.68f + 1) << f->node()->Name();
  if (!classic) {
    // The vehicle and the minigame floor are on screen (a 4:3 screen is the narrowest).
    for (engine::Vec3 p : {level->VehiclePoint(), level->MinigameBottomPoint()}) {
      EXPECT_LT(std::abs(p.x), 10.24f) << p.x;
      EXPECT_LT(std::abs(p.y), 7.68f) << p.y;
    }
    EXPECT_NE(level->VehiclePoint(), (engine::Vec3{}));
  }
}

TEST_P(WorldTest, ScrollsAtCruisingSpeedAndKeepsEveryElementInItsLoop) {
  const std::string world = GetParam();
  engine::Scene* scene = engine.Scenes().LoadSceneNow(world);
  ASSERT_TRUE(scene);
  LevelManager* level = scene->FindComponent<LevelManager>();
  ASSERT_TRUE(level);
  level->Init();
  // A minute of riding, with a stop in the middle.
  for (int i = 0; i < 3600; ++i) level->UpdateFrame(i >= 1500 && i < 1800 ? 0 : kCruise * kFrame);
  EXPECT_TRUE(errors.empty()) << Errors();

  // Recycled elements stay between their layer's end and start points: nothing drifts away and
  // leaves a hole in the landscape.
  for (auto& layer : level->Parallax()->Layers()) {
    auto* r = dynamic_cast<RepositionableParallaxLayer*>(layer.Get());
    if (!r) continue;
    ASSERT_FALSE(r->Elements().empty()) << r->node()->Name();
    for (auto& e : r->Elements()) {
      EXPECT_GE(e->Pos().x, -22.5f) << r->node()->Name() << "/" << e->node()->Name();
      EXPECT_LE(e->Pos().x, r->XRight()) << r->node()->Name() << "/" << e->node()->Name();
    }
  }
}

TEST_P(WorldTest, RecycledFlyersCrossTheSkyAgain) {
  engine::Scene* scene = engine.Scenes().LoadSceneNow(GetParam());
  ASSERT_TRUE(scene);
  LevelManager* level = scene->FindComponent<LevelManager>();
  ASSERT_TRUE(level);
  level->Init();
  std::vector<FlyingObjectParallaxElement*> flyers;
  scene->FindComponents(flyers);
  if (flyers.empty()) GTEST_SKIP() << "no flying objects here";
  // After the first minute every flyer has been recycled at least once; in the second minute each
  // is seen in the sky (on a 4:3 screen, above the ground strips) at some time: one that climbs
  // too slowly stays hidden below the landscape until it is carried off again.
  std::set<FlyingObjectParallaxElement*> seen;
  for (int i = 0; i < 7200; ++i) {
    level->UpdateFrame(kCruise * kFrame);
    if (i < 3600) continue;
    for (auto* f : flyers)
      if (std::abs(f->Pos().x) < 10.24f && f->Pos().y > -3 && f->Pos().y < 7.68f) seen.insert(f);
  }
  for (auto* f : flyers)
    EXPECT_TRUE(seen.count(f)) << f->node()->Name() << " never crossed the sky";
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldTest,
                         ::testing::Values("Classic", "Safari", "Jungle", "Dino", "Yard", "Farm",
                                           "Arctic", "Air", "Sea", "UnderWater"),
                         [](const auto& tp) { return std::string(tp.param); });

}  // namespace
}  // namespace popride
