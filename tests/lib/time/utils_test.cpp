/*
 * Checks helpers for child nodes, random picks, shuffles, screen bounds, curves and a floating
 * motion against a running engine. Random results are judged by membership, by sorted contents or
 * by comparing two engines with equal seeds, so no test depends on one particular draw. The bounds
 * test begins without a camera and adds its own. The floating test steps the engine, records the
 * extremes of the motion, then stops it and looks for leftover tweens.
 */
#include "lib/time/utils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/curve.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace WumoLibs {
namespace {

using engine::Color;
using engine::Node;
using engine::Vec3;

engine::EngineConfig Seeded(uint64_t seed) {
  engine::EngineConfig c;
  c.seed = seed;
  return c;
}

// Has no behaviour; it marks the children that a search by type should find.
struct Marker : engine::Component {};
// None is zero, so it equals the zero value that a pick from an empty container gives.
enum class Kind { None = 0, Star = 1, Heart = 2 };

struct UtilsTest : popride::test::GameTest {
  engine::Engine& engine =
      env.Boot({.seed = 5, .camera = "", .recordAudio = false, .store = false, .capture = false});
  Node* root = env.Root();
};

TEST_F(UtilsTest, ChildHelpersVisitDirectChildrenInOrder) {
  Node* parent = root->CreateChild("P");
  Node* a = parent->CreateChild("a");
  parent->CreateChild("b");
  Node* c = parent->CreateChild("c");
  // This marker sits one level too deep, so it would appear in the found list if the search went
  // below direct children.
  c->CreateChild("grandchild")->AddComponent<Marker>();
  auto* ma = a->AddComponent<Marker>();
  auto* mc = c->AddComponent<Marker>();

  std::vector<std::string> names;
  Utils::Foreach(parent, [&](Node* n) {
    names.push_back(n->Name());
    n->CreateChild("added meanwhile");  // grows the node's own children, not the parent's
  });
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));

  std::vector<Marker*> found;
  for (Marker* m : Utils::GetAllChildOfType<Marker>(parent)) found.push_back(m);
  EXPECT_EQ(found, (std::vector<Marker*>{ma, mc}));
  EXPECT_EQ(Utils::GetAllChildOfType<Marker>(root->CreateChild("empty")).begin(),
            std::default_sentinel);

  Utils::Disable(a);
  EXPECT_FALSE(a->ActiveSelf());
  Utils::Enable(a);
  EXPECT_TRUE(a->ActiveSelf());
  // A null node is accepted; the check is simply that the call returns.
  Utils::Enable(nullptr);
}

// The empty value is zero for each type tried: a colour with zero alpha as well, the zero
// enumerator, a null pointer, the number 0. A null pointer to a container is treated like an empty
// container.
TEST_F(UtilsTest, RandomPicksOfAnEmptyOrAbsentContainerGiveTheEmptyValue) {
  std::vector<Color> colors;
  EXPECT_EQ(Utils::GetRandomElement(colors), Color(0, 0, 0, 0));
  EXPECT_EQ(Utils::GetRandomElementAndRemove(colors), Color(0, 0, 0, 0));
  std::vector<Kind> kinds;
  EXPECT_EQ(Utils::GetRandomElement(kinds), Kind::None);
  std::vector<Marker*> objects;
  EXPECT_EQ(Utils::GetRandomElement(objects), nullptr);
  std::vector<int>* absent = nullptr;
  EXPECT_EQ(Utils::GetRandomElement(absent), 0);
  EXPECT_EQ(Utils::GetRandomElementAndRemove(absent), 0);
  std::map<std::string, int> dict;
  EXPECT_EQ(Utils::GetRandomElement(dict).second, 0);
}

TEST_F(UtilsTest, RandomPicksComeFromTheContainerAndRemoveKeepsTheRestInOrder) {
  const std::vector<int> values{10, 20, 30, 40};
  std::set<int> seen;
  // With 200 draws from four values, an even pick has practically no chance of missing one.
  for (int i = 0; i < 200; ++i) seen.insert(Utils::GetRandomElement(values));
  EXPECT_EQ(seen, (std::set<int>{10, 20, 30, 40}));

  std::vector<int> list = values;
  int taken = Utils::GetRandomElementAndRemove(list);
  std::vector<int> expected = values;
  // The values are distinct, so erasing the first match removes exactly the taken one. Comparing
  // whole vectors then shows that the rest kept their order.
  expected.erase(std::find(expected.begin(), expected.end(), taken));
  EXPECT_EQ(list, expected);

  std::map<std::string, int> dict;
  EXPECT_TRUE(Utils::Add(dict, std::pair<std::string, int>("a", 1)));
  // Adding a key that is present returns false and keeps the old value, so the pick below gives 1,
  // not 2.
  EXPECT_FALSE(Utils::Add(dict, std::pair<std::string, int>("a", 2)));
  EXPECT_EQ(Utils::GetRandomElement(dict).second, 1);
  int sum = 0;
  Utils::MyForeach(dict, [&](const auto& kv) { sum += kv.second; });
  EXPECT_EQ(sum, 1);
}

TEST_F(UtilsTest, DistinctRandomElementsOrAnErrorInsteadOfAnEndlessLoop) {
  auto a = std::make_shared<int>(1), b = std::make_shared<int>(2), c = std::make_shared<int>(3);
  using List = std::vector<std::shared_ptr<int>>;
  struct Case {
    List list;
    int count;
    const char* error;
  };
  // Each case passes the check before it and fails the next: four wanted from three entries, then
  // three wanted from two non-null entries, then three wanted from three non-null entries of which
  // two are distinct.
  const Case failing[] = {
      {{a, b, c}, 4, "Not enough members in the list, loop will infinite"},
      {{a, nullptr, c}, 3, "Too many null references in the list, loop will infinite"},
      {{a, a, c}, 3, "Not enough distinct members in the list, loop will infinite"},
  };
  for (const Case& f : failing) {
    try {
      Utils::GetElementsDistinctRandomly(f.list, f.count);
      // Reached when nothing was thrown; it records a failure and lets the remaining cases run.
      ADD_FAILURE() << "no error for " << f.error;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), f.error);
    }
  }
  for (int i = 0; i < 20; ++i) {
    // Five entries hold three distinct non-null pointers, so asking for three must give a, b and c
    // in some order, skipping the null and the repeated b.
    List got = Utils::GetElementsDistinctRandomly(List{a, nullptr, b, c, b}, 3);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(std::set<std::shared_ptr<int>>(got.begin(), got.end()),
              (std::set<std::shared_ptr<int>>{a, b, c}));
  }
  EXPECT_TRUE(Utils::GetElementsDistinctRandomly(List{}, 0).empty());
}

TEST_F(UtilsTest, ShuffleVariantsPermuteInPlaceAndOneElementDrawsNothing) {
  std::vector<int> ints(10);
  std::iota(ints.begin(), ints.end(), 0);
  std::array<Vec3, 4> points{Vec3{1, 0}, Vec3{2, 0}, Vec3{3, 0}, Vec3{4, 0}};
  std::vector<Marker*> objects{nullptr, nullptr};
  Utils::Shuffle(ints);
  Utils::Shuffle(points);
  // Both pointers are null, so there is no order to check; the call shows that a span is accepted.
  Utils::Shuffle(std::span(objects));
  auto sorted = ints;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  float sumX = 0;
  for (Vec3 p : points) sumX += p.x;
  // 1 + 2 + 3 + 4 = 10, so a point lost or doubled by the shuffle would normally change the sum.
  EXPECT_EQ(sumX, 10);

  // Utils' generator is its own and fresh per engine: a single-element shuffle draws nothing,
  // so the next shuffle matches the first one of a fresh engine with the same seed.
  auto firstOfFreshEngine = [](bool shuffleOneFirst) {
    // The fixture's engine is still alive, so this is a second one beside it, restarting the
    // generator from seed 11 on each call.
    engine::Engine e{Seeded(11)};
    std::vector<int> one{7};
    if (shuffleOneFirst) Utils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
    std::vector<int> v{0, 1, 2, 3, 4, 5, 6, 7};
    Utils::Shuffle(v);
    return v;
  };
  EXPECT_EQ(firstOfFreshEngine(true), firstOfFreshEngine(false));
}

TEST_F(UtilsTest, CoinAndRandomIntStayInTheirRanges) {
  std::set<bool> coins;
  std::set<int> ints;
  for (int i = 0; i < 400; ++i) {
    coins.insert(Utils::FlipCoin());
    int r = Utils::GetRandomInt(3);
    EXPECT_GE(r, 0);
    // The value 3 is allowed but not required: the check below asks for 0, 1 and 2.
    EXPECT_LE(r, 3);
    ints.insert(r);
  }
  EXPECT_EQ(coins.size(), 2u);
  EXPECT_TRUE(ints.count(0) && ints.count(1) && ints.count(2));
  EXPECT_EQ(Utils::GetRandomInt(0), 0);
}

TEST_F(UtilsTest, ScreenBoundsComeFromTheMainCamera) {
  EXPECT_EQ(Utils::ScreenBounds2D().extents, Vec3(0, 0, 0)) << "no camera";
  root->CreateChild("Camera")->AddComponent<engine::Camera>();
  engine::Bounds b = Utils::ScreenBounds2D();
  EXPECT_EQ(b.center, Vec3(0, 0, 0));
  EXPECT_NEAR(b.extents.x, 10.24f, 1e-4);  // 2048 x 1536 pixels, half-height 7.68
  EXPECT_NEAR(b.extents.y, 7.68f, 1e-4);
  // The half-height stays 7.68 and the width follows the aspect: 1000 / 500 = 2, so 7.68 * 2 =
  // 15.36.
  engine.SetScreenSize(1000, 500);
  EXPECT_NEAR(Utils::ScreenBounds2D().extents.x, 15.36f, 1e-4) << "read on every call";
}

TEST_F(UtilsTest, FullTimeOfACurveIsItsLastKeyTime) {
  // The keys are listed out of time order, so the last key is the one with the latest time, 1.2,
  // and not the one written last.
  EXPECT_FLOAT_EQ(Utils::GetFullTime(engine::Curve{{0, 0}, {1.2f, 0}, {0.5f, 1}}), 1.2f);
  EXPECT_EQ(Utils::GetFullTime(engine::Curve{}), 0);
}

// A signed angle in (-180, 180].
float Signed(float degrees) { return std::remainder(degrees, 360.f); }

TEST_F(UtilsTest, FloatingSwaysBobsAndTiltsAboutItsPivotUntilStopped) {
  Node* parent = root->CreateChild("Parent");
  // The parent is off the origin, so motion computed in world space would miss the local limits
  // checked below.
  parent->SetLocalPosition({5, 5, 0});
  Node* body = parent->CreateChild("Body");
  body->SetLocalPosition({1, 2, 0});
  Utils::StartFloatingInTheAir(body);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minR = 1e9f, maxR = -1e9f;
  for (int i = 0; i < 300; ++i) {  // 5 s: every motion is well into its endless legs
    engine.Step(1 / 60.f);
    Vec3 p = body->LocalPosition();
    // An angle of 352 reads as -8, so the minimum and maximum lie on either side of zero.
    float r = Signed(body->LocalRotation());
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    minR = std::min(minR, r), maxR = std::max(maxR, r);
  }
  // The limits are the starting point (1, 2) plus and minus the sway and the bob; the tolerance
  // allows for frames that fall just beside a peak.
  EXPECT_NEAR(minX, 1 - 0.035f, 1e-3);
  EXPECT_NEAR(maxX, 1 + 0.035f, 1e-3);
  EXPECT_NEAR(minY, 2 - 0.2f, 1e-3);
  EXPECT_NEAR(maxY, 2 + 0.2f, 1e-3);
  EXPECT_NEAR(minR, -8, 0.05);
  EXPECT_NEAR(maxR, 8, 0.05);

  Utils::StopFloatingInAir(body);
  // One more frame lets a tween that survived the stop move the body and fail the checks.
  engine.Step(1 / 60.f);
  EXPECT_EQ(body->LocalPosition(), Vec3(0, 0, 0)) << "the parent's origin";
  EXPECT_EQ(Signed(body->LocalRotation()), 0);
  EXPECT_FALSE(engine.Tweens().IsTweening(body));

  // Stopped just after the first legs ended: the endless legs they started are killed too.
  Utils::StartFloatingInTheAir(body);
  // 45 frames are 0.75 s.
  for (int i = 0; i < 45; ++i) engine.Step(1 / 60.f);
  Utils::StopFloatingInAir(body, {3, 4, 0});
  // A full second gives a surviving leg time to pull the body away from (3, 4).
  for (int i = 0; i < 60; ++i) engine.Step(1 / 60.f);
  EXPECT_EQ(body->LocalPosition(), Vec3(3, 4, 0));
  EXPECT_EQ(Signed(body->LocalRotation()), 0);
  EXPECT_FALSE(engine.Tweens().IsTweening(body));
}

}  // namespace
}  // namespace WumoLibs
