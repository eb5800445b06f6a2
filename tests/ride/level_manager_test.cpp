/*
 * Checks how the level managers of a ride start, scroll their scenery and report their points, and
 * how level names turn into text and back. The fixture boots an engine, listens to its log, loads
 * a scene and looks up one manager of each kind. Tests call Init themselves, because what a
 * manager does before it is part of what they check. The name test at the end is a plain TEST and
 * boots no engine.
 */
#include "ride/level_manager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"
#include "ride/level_name.h"
#include "ride/vehicle_positioner.h"
#include "support/game_env.h"

namespace popride {
namespace {

// The fixture scene: an authoring camera, a SimpleLevelManager ("Level") with its markers and a
// VehiclePositioner, and a ClassicLevelManager ("Classic"); each scrolls one tree.
struct LevelManagerTest : test::GameTest {
  // The fixture folder alone, the clock's seed.
  engine::Engine& engine = env.Boot({.seed = 0,
                                     .roots = {POPRIDE_TEST_DATA},
                                     .gameAssets = false,
                                     .scene = "",
                                     .camera = "",
                                     .recordAudio = false,
                                     .store = false,
                                     .capture = false});
  // Holds log events alone, oldest first. Nothing empties it during a test, so a search also finds
  // lines logged while the scene was loading.
  std::vector<nlohmann::json> logs;
  engine::Scene* scene = nullptr;
  SimpleLevelManager* simple = nullptr;
  ClassicLevelManager* classic = nullptr;

  // The engine member has booted by the time this body runs. The listener goes in before the scene
  // loads, so that load errors are recorded too.
  LevelManagerTest() {
    engine::Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e.value("type", "") == "log") logs.push_back(e);
    });
    scene = engine.Scenes().LoadSceneNow("LevelManagerFixture");
    // A failed load leaves both managers null, which the ASSERT_TRUE at the head of a test reports
    // instead of a null dereference here.
    if (!scene) return;
    simple = N("Level")->GetComponent<SimpleLevelManager>();
    classic = N("Classic")->GetComponent<ClassicLevelManager>();
  }
  // The listener captured `this` and must not outlive the fixture. Clearing drops every listener,
  // not just this one.
  ~LevelManagerTest() override { engine::Sinks().listeners.clear(); }
  // Needs a loaded scene, since it goes through scene->Root().
  engine::Node* N(std::string_view path) const { return scene->Root()->Find(path); }
  // The level has to match exactly, while the text may stand anywhere in the message. Entries
  // without either key count as empty strings.
  bool Logged(std::string_view level, std::string_view text) const {
    for (auto& e : logs)
      if (e.value("level", "") == level && e.value("message", "").find(text) != std::string::npos)
        return true;
    return false;
  }
};

TEST_F(LevelManagerTest, UpdateFrameBeforeInitMovesNothingAndInitStartsTheScenery) {
  ASSERT_TRUE(simple && classic);
  // The casts give both entries one type, without which the braced list could not be deduced.
  for (LevelManager* level :
       {static_cast<LevelManager*>(simple), static_cast<LevelManager*>(classic)}) {
    const std::string tree = level->node()->Name() + "/Scenery/Near/Tree";
    // If this call moved the tree, the check after Init would see -4 instead of -2.
    level->UpdateFrame(2);
    EXPECT_FALSE(level->InitIsCompleted());
    EXPECT_FLOAT_EQ(N(tree)->Position().x, 0) << tree;

    // Switched off first, so that Enabled() below can only be true because Init switched the
    // manager on.
    level->SetEnabled(false);
    level->Init();
    EXPECT_TRUE(level->InitIsCompleted());
    EXPECT_TRUE(level->Enabled());
    level->UpdateFrame(2);
    EXPECT_FLOAT_EQ(N(tree)->Position().x, -2) << tree;
    level->UpdateFrame(0);  // standing: a repositionable layer stays put
    EXPECT_FLOAT_EQ(N(tree)->Position().x, -2) << tree;
  }
  // The authoring camera is switched off: the app's camera stays the only one.
  EXPECT_FALSE(N("Authoring Camera")->ActiveSelf());
  EXPECT_FALSE(Logged("error", ""));
}

TEST_F(LevelManagerTest, TheVehiclePointIsFixedAtInitWhileTheMinigameFloorFollowsItsMarker) {
  ASSERT_TRUE(simple);
  EXPECT_EQ(simple->VehiclePoint(), (engine::Vec3{}));  // nothing before Init
  simple->Init();
  EXPECT_EQ(simple->VehiclePoint(), (engine::Vec3{-5.5f, -4.4f, 0}));
  EXPECT_EQ(simple->MinigameBottomPoint(), (engine::Vec3{3, -4.6f, 0}));

  // With the level raised by 2, the floor goes from -4.6 to -2.6 and the vehicle marker from (1,
  // 1) to (1, 3). VehiclePoint keeps the value that Init stored.
  N("Level/Vehicle")->SetPosition({1, 1, 0});
  N("Level")->SetPosition({0, 2, 0});  // moves both markers: only the floor follows
  EXPECT_EQ(simple->VehiclePoint(), (engine::Vec3{-5.5f, -4.4f, 0}));
  EXPECT_EQ(simple->MinigameBottomPoint(), (engine::Vec3{3, -2.6f, 0}));
  // The positioner itself reads the marker as it is now.
  EXPECT_EQ(N("Level")->GetComponent<VehiclePositioner>()->VehiclePos(), (engine::Vec3{1, 3, 0}));
}

TEST_F(LevelManagerTest, AuthoredValuesAndTheClassicWorldsPlainProperties) {
  ASSERT_TRUE(simple && classic);
  simple->Init();
  classic->Init();
  EXPECT_EQ(simple->BgMusic(), "music_farm");
  EXPECT_EQ(simple->GetLevelName(), LevelName::Farm);
  EXPECT_TRUE(simple->IsAirborne());

  EXPECT_EQ(classic->BgMusic(), "music_classic");
  EXPECT_EQ(classic->GetLevelName(), LevelName::Classic);
  // Both points are zero although Init has run, so a zero point from a classic level does not mean
  // that Init is still due.
  EXPECT_EQ(classic->VehiclePoint(), (engine::Vec3{}));
  EXPECT_EQ(classic->MinigameBottomPoint(), (engine::Vec3{}));
  EXPECT_FALSE(classic->IsAirborne());
}

TEST_F(LevelManagerTest, BoostsNeedNothingFromTheLevel) {
  ASSERT_TRUE(simple && classic);
  int called = 0;
  simple->PerformBoost([&] { ++called; });
  // Has to come before the classic boost: the log accumulates, and afterwards the text would be
  // found whichever manager wrote it.
  EXPECT_FALSE(Logged("info", "classic level does not need boost"));
  classic->PerformBoost([&] { ++called; });
  classic->PerformBoost(nullptr);  // the ride passes none
  // Neither kind runs the callback, so a caller must not wait for it to continue the ride.
  EXPECT_EQ(called, 0);
  EXPECT_TRUE(Logged("info", "classic level does not need boost"));
}

TEST_F(LevelManagerTest, AManagerWithoutScenePartsInitialisesQuietly) {
  // A level whose authored references are missing still starts (nothing to scroll, no vehicle
  // point) instead of crashing the ride.
  auto* bare = N("Classic")->CreateChild("Bare")->AddComponent<SimpleLevelManager>();
  bare->Init();
  EXPECT_TRUE(bare->InitIsCompleted());
  // Init is complete here, so the call is no longer ignored for coming too early and has to cope
  // with the absent scenery.
  bare->UpdateFrame(1);
  EXPECT_EQ(bare->VehiclePoint(), (engine::Vec3{}));
  EXPECT_EQ(bare->MinigameBottomPoint(), (engine::Vec3{}));
}

TEST(LevelNameTest, NamesRoundTripAndUnknownOnesAreRefused) {
  const std::pair<LevelName, const char*> cases[] = {{LevelName::Arctic, "Arctic"},
                                                     {LevelName::Air, "Air"},
                                                     {LevelName::Classic, "Classic"},
                                                     {LevelName::Dino, "Dino"},
                                                     {LevelName::Farm, "Farm"},
                                                     {LevelName::Jungle, "Jungle"},
                                                     {LevelName::Safari, "Safari"},
                                                     {LevelName::Sea, "Sea"},
                                                     {LevelName::UnderWater, "UnderWater"},
                                                     {LevelName::Yard, "Yard"}};
  for (auto [level, text] : cases) {
    EXPECT_STREQ(LevelNameText(level), text);
    // Set anew for each row, so that the result of the previous name cannot pass for a parsed one.
    LevelName parsed = LevelName::Classic;
    EXPECT_TRUE(ParseLevelName(text, parsed)) << text;
    EXPECT_EQ(parsed, level) << text;
  }
  // Ties the count to the last enumerator. Raising it for a name added after Yard fails here, a
  // reminder to extend the table above.
  EXPECT_EQ(int(LevelName::Yard), kLevelNameCount - 1);
  // Values on either side of the range give an empty string, not a null pointer, which
  // EXPECT_STREQ would tell apart from "".
  EXPECT_STREQ(LevelNameText(LevelName(10)), "");
  EXPECT_STREQ(LevelNameText(LevelName(-1)), "");
  // A refused name must leave the output as it was. The bad names differ in case, carry a trailing
  // space or an extra character, or are empty, so only an exact, whole match is accepted.
  LevelName out = LevelName::Sea;
  for (const char* bad : {"", "sea", "Underwater", "Safari ", "Classic2"}) {
    EXPECT_FALSE(ParseLevelName(bad, out)) << bad;
    EXPECT_EQ(out, LevelName::Sea) << bad;
  }
}

}  // namespace
}  // namespace popride
