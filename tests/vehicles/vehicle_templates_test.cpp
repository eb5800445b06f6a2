// The six authored vehicles as the ride loads them: each builds with every reference it needs,
// drives in from off screen, turns its wheels with the distance, and shows the whole vehicle on
// screen mid-flip and mid-dance. With POPRIDE_VEHICLE_SHOTS set to a folder, the frames are saved
// there as PNG for a look by eye.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "lib/time/utils.h"
#include "platform/core/animation.h"
#include "platform/core/particles.h"
#include "platform/core/render.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/sprite_renderer.h"
#include "platform/headless/headless_platform.h"
#include "ride/level_manager.h"
#include "vehicle_fixture.h"
#include "vehicles/boost_curve.h"
#include "vehicles/item_char.h"
#include "vehicles/vehicle_animator.h"
#include "vehicles/vehicle_boost.h"
#include "vehicles/wheel.h"

namespace popride {
namespace {

using testing::VehicleWorld;

// One row for the VehicleTemplate tests. `id` serves both as the file name under vehicles/ and as
// the test's name suffix, so it must be unique and hold only letters, digits and underscores.
// `wheeled` picks which classes the build test expects: wheels with JeepAnimator and JeepBoost, or
// ParticleBoost.
struct Kind {
  const char* id;
  bool wheeled;
  engine::Vec3 place;  // a vehicle point like the worlds use
};

const Kind kKinds[] = {
    {"jeep", true, {-5.5f, -4.4f, 0}},       {"jeep_jungle", true, {-5.5f, -4.4f, 0}},
    {"jeep_dino", true, {-5.5f, -4.4f, 0}},  {"jeep_yard", true, {-5.5f, -4.4f, 0}},
    {"tractor", true, {-5.5f, -4.4f, 0}},    {"helicopter", false, {-5.0f, -1.5f, 0}},
    {"plane", false, {-5.0f, -1.0f, 0}},     {"ship", false, {-5.5f, -4.0f, 0}},
    {"submarine", false, {-5.0f, -2.5f, 0}},
};

// googletest finds this by argument lookup, so it must stay in the namespace of Kind; without it a
// failed case prints the struct's raw bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.id; }

// Every sprite of the vehicle, active ones only.
std::vector<engine::SpriteRenderer*> Sprites(engine::Node* n) {
  std::vector<engine::SpriteRenderer*> out;
  n->GetComponentsInChildren<engine::SpriteRenderer>(out);
  return out;
}

// The box starts inside out, so the first sprite replaces both corners; an empty list leaves it
// inside out. Sprites over x -7..-5 and -6..-3 give lo -7 and hi -3, hence a centre of -5 and a
// half width of 2.
engine::Bounds Union(const std::vector<engine::SpriteRenderer*>& list) {
  engine::Vec3 lo{1e9f, 1e9f, 0}, hi{-1e9f, -1e9f, 0};
  for (auto* sr : list) {
    engine::Bounds b = sr->GetBounds();
    lo.x = std::min(lo.x, b.Min().x);
    lo.y = std::min(lo.y, b.Min().y);
    hi.x = std::max(hi.x, b.Max().x);
    hi.y = std::max(hi.y, b.Max().y);
  }
  return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

// Holds no state of its own: each test builds a fresh VehicleWorld, so nothing carries over from
// one vehicle to the next.
class VehicleTemplate : public ::testing::TestWithParam<Kind> {};

TEST_P(VehicleTemplate, BuildsWithEveryPartItNeeds) {
  const Kind& k = GetParam();
  VehicleWorld w;
  VehicleBase* v = w.Spawn(k.id, k.place);
  ASSERT_NE(v, nullptr) << "vehicles/" << k.id << " did not build";
  v->Init(k.place);
  // Counted after Init, so that what Init itself logs is included: a template without its pivot
  // has logged two warnings by this point.
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);

  ASSERT_NE(v->Animator(), nullptr);
  ASSERT_NE(v->Boost(), nullptr);
  ASSERT_NE(v->Animator()->VisualPivot(), nullptr);
  ASSERT_NE(v->Animator()->Options(), nullptr) << "no flip and dance tuning";
  ASSERT_NE(v->GetBoostCurve(), nullptr);
  // The boost effect starts to end at the key before last. With only two keys that would be the
  // first one, and the effect would end as it began.
  EXPECT_GE(v->GetBoostCurve()->curve.KeyCount(), 3u);
  // The width also sets where the drive-in starts, at -(half the screen + width). With a half
  // screen of 10.24, a width of 5 puts the start at x = -15.24.
  EXPECT_GT(v->ObjectWidth(), 3.5f);
  EXPECT_LT(v->ObjectWidth(), 6.0f);

  // The driver, with its three clips.
  ItemChar* driver = v->Character();
  ASSERT_NE(driver, nullptr);
  ASSERT_NE(driver->GetAnimator(), nullptr);
  for (const char* clip : {"idle", "happy", "wow"})
    EXPECT_TRUE(driver->GetAnimator()->HasState(clip)) << k.id << " driver lacks " << clip;

  // A horn that the sound library knows.
  auto lib = w.app.GetResources().Load<nlohmann::json>("Data/MainSoundsLib");
  ASSERT_NE(lib, nullptr);
  // Searches the library as text. The slash before and the quote after make the whole last part of
  // a path match: a horn "car" is found in "sfx/car" but not in "sfx/car2" or "sfx/bigcar".
  EXPECT_NE(lib->dump().find("/" + v->BeepSfx() + "\""), std::string::npos)
      << k.id << ": horn '" << v->BeepSfx() << "' is not in the sound library";

  // The front point is ahead of the body's middle, every sprite has its picture.
  EXPECT_GT(v->FrontPoint().x, k.place.x + 1.5f);
  for (auto* sr : Sprites(v->node()))
    EXPECT_NE(sr->GetSprite(), nullptr) << k.id << ": " << sr->node()->Name() << " has no sprite";

  if (k.wheeled) {
    auto* wheeled = dynamic_cast<VehicleWithWheels*>(v);
    ASSERT_NE(wheeled, nullptr);
    ASSERT_EQ(wheeled->Wheels().size(), 2u);
    for (auto& wh : wheeled->Wheels()) {
      ASSERT_TRUE(wh);
      // The turn is the distance divided by the radius, and a wheel with radius 0 stands still, so
      // a size that was never set must not pass.
      EXPECT_GT(wh->r, 0.3f);
    }
    auto* jeep = dynamic_cast<JeepAnimator*>(v->Animator());
    ASSERT_NE(jeep, nullptr);
    EXPECT_NE(jeep->ShadowNode(), nullptr);
    // The streak follows the shared boost: fully out when the surge ends, winding down with it.
    auto* streak = dynamic_cast<JeepBoost*>(v->Boost());
    ASSERT_NE(streak, nullptr);
    ASSERT_NE(streak->Effect(), nullptr);
    const engine::Curve& shared = v->GetBoostCurve()->curve;
    ASSERT_NE(streak->GetBoostCurve(), nullptr);
    EXPECT_NEAR(streak->GetBoostCurve()->curve.EndTime(), shared.EndTime(), 1e-4);
    // KeyCount() - 2 is the index of the key before last. With keys at 0, 1.5 and 2 s that is the
    // key at 1.5 s, so the streak must shrink in 0.5 s to be gone when the boost ends.
    EXPECT_NEAR(streak->ShrinkTime(), shared.EndTime() - shared.KeyTime(shared.KeyCount() - 2),
                1e-4);
    EXPECT_LT(streak->GrowTime(), 0.5f) << "the streak should be out by the end of the surge";
  } else {
    auto* particles = dynamic_cast<ParticleBoost*>(v->Boost());
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(particles->Effect(), nullptr);
  }
}

// Uses Spawn, Init and Activate one by one instead of Ready, because Ready returns only after the
// drive-in is over and the start could not be seen.
TEST_P(VehicleTemplate, DrivesInFromOffScreenAndTurnsItsWheels) {
  const Kind& k = GetParam();
  VehicleWorld w;
  VehicleBase* v = w.Spawn(k.id, k.place);
  ASSERT_NE(v, nullptr);
  v->Init(k.place);
  // Init leaves the vehicle hidden; it shows only once Activate begins the drive-in.
  EXPECT_FALSE(v->node()->ActiveSelf());
  bool arrived = false;
  v->Activate([&] { arrived = true; });
  // Half the view in world units: an orthographic size of 7.68 at 1024 by 768 gives 7.68 * 4 / 3 =
  // 10.24. After one frame the right edge of the sprites must therefore be left of -9.74.
  const float halfWidth = WumoLibs::Utils::ScreenBounds2D().extents.x;
  w.Step();
  // Wholly left of the screen's edge before it starts.
  EXPECT_LT(Union(Sprites(v->node())).Max().x, -halfWidth + 0.5f);
  w.StepSeconds(4);
  EXPECT_TRUE(arrived);
  EXPECT_NEAR(v->node()->Position().x, k.place.x, 1e-3);
  EXPECT_FALSE(v->IsMoving());

  // Arriving leaves the vehicle stopped, and wheels ignore UpdateFrame while it is stopped, so it
  // has to be started before the turn is measured.
  v->StartVehicle(nullptr);
  if (auto* wheeled = dynamic_cast<VehicleWithWheels*>(v)) {
    Wheel* wheel = wheeled->Wheels().front().Get();
    const float before = wheel->node()->LocalRotation();
    const float travel = 5.6f / 60.0f;
    for (int i = 0; i < 30; ++i) {
      v->UpdateFrame(travel);
      w.Step();
    }
    // Distance over radius, in degrees, times the 0.8 share of true rolling. With r = 0.56, 30
    // frames cover 2.8 units, which is 5 radians or 286.5 degrees, and 0.8 of that is 229.2.
    // Rolling forward is clockwise and lowers the rotation, hence before minus after.
    const float expected = 30 * travel * 180.0f / (wheel->r * 3.14159265f) * 0.8f;
    EXPECT_NEAR(before - wheel->node()->LocalRotation(), expected, 1e-2);
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Renders each vehicle mid-flip and mid-dance: all of it on screen, upright where it should be.
TEST_P(VehicleTemplate, FlipAndDanceStayOnScreenAndEndAtRest) {
  const Kind& k = GetParam();
  // Declared before the world so that it is destroyed after it: the engine in the world is given a
  // pointer to this platform's render backend. The size matches the world's own, so a saved frame
  // shows the same view the bounds are checked against.
  engine::HeadlessPlatform platform(1024, 768);
  ASSERT_TRUE(platform.Ok());
  VehicleWorld w(testing::VehicleConfig(1024, 768));
  w.app.SetRenderBackend(&platform.RenderBackend());
  VehicleBase* v = w.Spawn(k.id, k.place);
  ASSERT_NE(v, nullptr);
  v->Init(k.place);
  v->Activate(nullptr);
  w.StepSeconds(4);
  v->StartVehicle(nullptr);
  w.StepSeconds(0.5f);

  const char* dir = std::getenv("POPRIDE_VEHICLE_SHOTS");
  // Without the folder nothing is rendered, and the checks do not depend on it. A failed ASSERT in
  // here leaves only the lambda: the test is marked failed but goes on.
  auto shot = [&](const std::string& what) {
    if (!dir) return;
    w.app.Render();
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(platform.RenderBackend().ReadPixels(px, pw, ph));
    platform.SavePng(std::string(dir) + "/" + k.id + "_" + what + ".png", px, pw, ph);
  };
  const float halfW = WumoLibs::Utils::ScreenBounds2D().extents.x;
  const float halfH = WumoLibs::Utils::ScreenBounds2D().extents.y;
  // Works from sprite bounds, not pixels, so it holds with or without saved frames.
  auto onScreen = [&](const std::string& when) {
    engine::Bounds b = Union(Sprites(v->node()));
    EXPECT_GT(b.Min().x, -halfW) << k.id << " " << when;
    EXPECT_LT(b.Max().x, halfW) << k.id << " " << when;
    EXPECT_GT(b.Min().y, -halfH) << k.id << " " << when;
    EXPECT_LT(b.Max().y, halfH) << k.id << " " << when;
  };
  shot("idle");
  if (dir && std::getenv("POPRIDE_VEHICLE_FILM")) {
    // A filmstrip of both actions, ten frames a second.
    v->TryMakeAction(VehicleAction::Flip, nullptr);
    // 24 shots, 6 frames apart, cover 2.4 s, and the 38 of the dance cover 3.8 s. Each action has
    // to be over by then, because the next one is refused while another runs, and the flip after
    // this block is asserted.
    for (int i = 0; i < 24; ++i) {
      // Adding 100 and dropping the first digit pads to two digits, so that files sort in order: 7
      // becomes "107", then "07".
      shot("film_flip_" + std::to_string(100 + i).substr(1));
      w.Step(6);
    }
    v->TryMakeAction(VehicleAction::Dance, nullptr);
    for (int i = 0; i < 38; ++i) {
      shot("film_dance_" + std::to_string(100 + i).substr(1));
      w.Step(6);
    }
  }
  engine::Node* pivot = v->Animator()->VisualPivot();
  // Taken before any checked action, since a template may rest its pivot at any height; the flip
  // must bring it back here, not to zero.
  const engine::Vec3 pivotRest = pivot->LocalPosition();

  bool flipped = false;
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Flip, [&] { flipped = true; }));
  const auto& o = *v->Animator()->Options();
  // The waits come from the vehicle's own tuning, so the look falls half way through the turn
  // whatever its length.
  w.StepSeconds(o.FlipstartTime() + o.FlipDuration() * 0.5f);
  onScreen("mid-flip");
  shot("flip");
  w.StepSeconds(3);
  EXPECT_TRUE(flipped);
  // A full turn may end at 360 or -360 instead of 0; adding 360 and taking the remainder maps all
  // three to 0.
  EXPECT_NEAR(std::fmod(pivot->LocalRotation() + 360.0f, 360.0f), 0, 1e-3);
  EXPECT_NEAR(pivot->LocalPosition().y, pivotRest.y, 1e-3);

  bool danced = false;
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Dance, [&] { danced = true; }));
  // Adds up the dance as it plays, to land half way through the second hop. The fixed gaps are
  // repeated here by hand, so a change to the dance's timing has to be made here too, or the check
  // sees another pose.
  w.StepSeconds(0.15f + o.Jump1Duration() + 0.15f + o.Jump2Duration() * 0.5f);
  onScreen("mid-dance hop 2");
  shot("dance");
  w.StepSeconds(0.15f + o.Jump2Duration() * 0.5f + 0.15f + 0.25f + o.FlipDuration() * 0.5f);
  onScreen("mid-dance spin");
  shot("dance_spin");
  w.StepSeconds(3);
  EXPECT_TRUE(danced);
  // Checked after both actions, so an offset that either one left on the vehicle itself shows
  // here, not just one on the pivot.
  EXPECT_NEAR(v->node()->Position().x, k.place.x, 1e-3);
  EXPECT_NEAR(v->node()->Position().y, k.place.y, 1e-3);
  EXPECT_NEAR(std::fmod(pivot->LocalRotation() + 360.0f, 360.0f), 0, 1e-3);

  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Boost, nullptr));
  w.StepSeconds(0.9f);
  shot("boost");
  // Together with the 0.9 s above, this must outlast the authored boost curve, or the vehicle
  // would still be busy below.
  w.StepSeconds(2);
  EXPECT_FALSE(v->IsDoingAction());
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, VehicleTemplate, ::testing::ValuesIn(kKinds),
                         [](const auto& tp) { return std::string(tp.param.id); });

}  // namespace
}  // namespace popride

namespace popride {
namespace {

// `world` is used in two ways: as the name of the scene to load and as the gameID looked up in the
// lobby templates, so both must be spelled the same.
struct WorldCase {
  const char* world;
  const char* vehicle;
};
void PrintTo(const WorldCase& c, std::ostream* os) { *os << c.world; }

class VehicleInWorld : public ::testing::TestWithParam<WorldCase> {};

// The vehicle at its world's vehicle point, over the real landscape: wholly on screen while it
// cruises and at the top of its dance. Frames saved with POPRIDE_VEHICLE_SHOTS.
TEST_P(VehicleInWorld, StandsOnScreenAtTheLevelsPoint) {
  const WorldCase& c = GetParam();
  engine::HeadlessPlatform platform(1024, 768);
  ASSERT_TRUE(platform.Ok());
  VehicleWorld w(testing::VehicleConfig(1024, 768));
  // Skips only this world; the other rows still run.
  if (!w.app.GetResources().FileExists(std::string("scenes/") + c.world, ".json"))
    GTEST_SKIP() << "no landscape " << c.world << " yet";
  w.app.SetRenderBackend(&platform.RenderBackend());
  auto op = w.app.Scenes().LoadSceneAsync(c.world);
  // Loading goes on as frames are stepped, so the wait is counted in frames: at most 30, or half a
  // second, and the assert below catches a load that takes longer.
  for (int i = 0; i < 30 && !op->isDone; ++i) w.Step();
  ASSERT_TRUE(op->isDone);
  // Searched by name because the world also holds the scene the fixture lives in. The pointer is
  // borrowed; the world keeps ownership.
  engine::Scene* scene = nullptr;
  for (const auto& s : w.app.GetWorld().Scenes())
    if (s->Name() == c.world) scene = s.get();
  ASSERT_NE(scene, nullptr);
  std::vector<LevelManager*> levels;
  scene->FindComponents(levels);
  ASSERT_EQ(levels.size(), 1u);
  levels[0]->Init();
  const engine::Vec3 at = levels[0]->VehiclePoint();
  VehicleBase* v = w.Ready("vehicles/" + std::string(c.vehicle), at);
  ASSERT_NE(v, nullptr);

  const char* dir = std::getenv("POPRIDE_VEHICLE_SHOTS");
  // The "world_" prefix keeps these frames apart from those of the template tests, which go to the
  // same folder.
  auto shot = [&](const std::string& what) {
    if (!dir) return;
    w.app.Render();
    std::vector<uint8_t> px;
    int pw = 0, ph = 0;
    ASSERT_TRUE(platform.RenderBackend().ReadPixels(px, pw, ph));
    platform.SavePng(std::string(dir) + "/world_" + c.world + "_" + what + ".png", px, pw, ph);
  };
  const engine::Bounds screen = WumoLibs::Utils::ScreenBounds2D();
  auto onScreen = [&](const std::string& when) {
    engine::Bounds b = Union(Sprites(v->node()));
    EXPECT_GT(b.Min().x, -screen.extents.x) << c.world << " " << when;
    EXPECT_LT(b.Max().x, screen.extents.x) << c.world << " " << when;
    EXPECT_GT(b.Min().y, -screen.extents.y) << c.world << " " << when;
    EXPECT_LT(b.Max().y, screen.extents.y) << c.world << " " << when;
  };
  // One second of cruising. Landscape and vehicle get the same distance each frame, before the
  // engine's step, so the wheels turn in keeping with the ground.
  for (int i = 0; i < 60; ++i) {
    levels[0]->UpdateFrame(5.6f / 60.0f);
    v->UpdateFrame(5.6f / 60.0f);
    w.Step();
  }
  onScreen("cruising");
  shot("cruise");
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Dance, nullptr));
  const auto& o = *v->Animator()->Options();
  w.StepSeconds(0.15f + o.Jump1Duration() + 0.15f + o.Jump2Duration() * 0.5f);
  onScreen("mid-dance");
  shot("dance");
  // Counts on from the previous look, not from the start of the dance: the rest of hop 2, the gap,
  // then half of hop 3. With hops of 0.4 and 0.6 s that is 0.2 + 0.15 + 0.3 = 0.65 s.
  w.StepSeconds(o.Jump2Duration() * 0.5f + 0.15f + o.Jump3Duration() * 0.5f);
  onScreen("top of the last hop");
  shot("dance_hop3");
  // Lets the dance run out; a flip asked for while it still runs would be refused and fail the
  // assert.
  w.StepSeconds(3);
  ASSERT_TRUE(v->TryMakeAction(VehicleAction::Flip, nullptr));
  w.StepSeconds(o.FlipstartTime() + o.FlipDuration() * 0.4f);
  onScreen("mid-flip");
  shot("flip");
}

// Serves both the on-screen test and the check of the lobby maps below, so a new world needs a
// single row here to be covered by both.
const WorldCase kWorlds[] = {
    {"Safari", "jeep"},    {"Jungle", "jeep_jungle"}, {"Dino", "jeep_dino"},
    {"Yard", "jeep_yard"}, {"Farm", "tractor"},       {"Arctic", "helicopter"},
    {"Air", "plane"},      {"Sea", "ship"},           {"UnderWater", "submarine"},
};

INSTANTIATE_TEST_SUITE_P(Worlds, VehicleInWorld, ::testing::ValuesIn(kWorlds),
                         [](const auto& tp) { return std::string(tp.param.world); });

// Reads the file directly, past the engine's resource roots, so test fixtures cannot stand in for
// the real asset. With exceptions off, a missing or broken file gives a discarded value: the check
// is marked failed, and the value is still returned.
nlohmann::json ReadAsset(const std::string& rel) {
  std::ifstream in(std::string(POPRIDE_ASSET_DIR) + "/" + rel);
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  EXPECT_FALSE(j.is_discarded()) << rel;
  return j;
}

// Every world record of a template (a "dataGame" or an entry of "arrayWorlds"): world id ->
// vehicle id.
void CollectWorlds(const nlohmann::json& j, std::map<std::string, std::string>& out) {
  // Goes on into a record after noting it, so nested records are found at any depth. If a world
  // turns up twice, the one visited last wins. A discarded value is neither object nor array and
  // adds nothing.
  if (j.is_object()) {
    if (j.contains("gameID") && j.contains("vehicleID"))
      out[j.value("gameID", "")] = j.value("vehicleID", "");
    for (const auto& [k, v] : j.items()) CollectWorlds(v, out);
  } else if (j.is_array()) {
    for (const auto& v : j) CollectWorlds(v, out);
  }
}

// The sprite on the first node called `name` under `n` ("" when there is none).
std::string SpriteOf(const nlohmann::json& n, const std::string& name) {
  // Looks at the node before its children, depth first. `n` must be an object, as value() throws
  // on anything else. A node with the right name but no SpriteRenderer does not end the search;
  // its children are tried next.
  if (n.value("name", "") == name && n.contains("components"))
    for (const auto& c : n["components"])
      if (c.value("type", "") == "SpriteRenderer") return c.value("sprite", "");
  // An empty result from one child counts as not found, so the search moves on to the next
  // sibling.
  if (n.contains("children"))
    for (const auto& ch : n["children"])
      if (std::string s = SpriteOf(ch, name); !s.empty()) return s;
  return "";
}

// Both maps (the lobby and the plain one) send each world with its own vehicle; the four jeep
// worlds ride jeeps that look different (their own body and driver).
TEST(VehicleOfWorld, EachJeepWorldRidesItsOwnJeep) {
  for (const char* lobby : {"templates/lobby/Lobby.json", "templates/app/LobbyBasic.json"}) {
    SCOPED_TRACE(lobby);
    std::map<std::string, std::string> worlds;
    CollectWorlds(ReadAsset(lobby), worlds);
    for (const WorldCase& c : kWorlds) {
      // Asked with count() first because worlds[...] would insert an empty entry for a world left
      // out, which would also swell the size checked below.
      if (!worlds.count(c.world)) continue;  // a map may leave a world out
      EXPECT_EQ(worlds[c.world], c.vehicle) << c.world;
    }
    // Without this, a map in which no records were found would pass, since every row above would
    // be skipped.
    EXPECT_GE(worlds.size(), 4u);
  }
  std::set<std::string> bodies, drivers;
  for (const char* id : {"jeep", "jeep_jungle", "jeep_dino", "jeep_yard"}) {
    nlohmann::json t = ReadAsset(std::string("vehicles/") + id + ".json");
    bodies.insert(SpriteOf(t, "Body"));
    // Torso and hat are joined, so two drivers count as the same only if both match; the same
    // torso under another hat is a different driver.
    drivers.insert(SpriteOf(t, "Torso") + " " + SpriteOf(t, "Hat"));
  }
  // A set drops duplicates, so two jeeps sharing a body would leave 3 here.
  EXPECT_EQ(bodies.size(), 4u);
  EXPECT_EQ(drivers.size(), 4u);
  // An empty name is a distinct value too, so one jeep without a body sprite would still make
  // four; this rules it out.
  EXPECT_EQ(bodies.count(""), 0u);
  // A lone space is what remains when neither torso nor hat has a sprite.
  EXPECT_EQ(drivers.count(" "), 0u);
}

}  // namespace
}  // namespace popride
