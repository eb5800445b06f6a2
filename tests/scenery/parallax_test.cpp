#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scenes.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/world.h"
#include "scenery/bubbles_layer.h"
#include "scenery/flying_object_layer.h"
#include "scenery/parallax_controller.h"
#include "scenery/repositionable_layer.h"
#include "scenery/scrolling_layer.h"
#include "support/game_env.h"

namespace popride {
namespace {

// Error lines logged while it lives (create it after the Engine, which resets the sinks).
struct Errors {
  std::vector<std::string> lines;
  Errors() {
    engine::Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e.value("type", "") == "log" && e.value("level", "") == "error")
        lines.push_back(e.value("message", ""));
    });
  }
  ~Errors() { engine::Sinks().listeners.clear(); }
  int Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines) n += l.find(text) != std::string::npos;
    return n;
  }
};

// The fixture scene: one layer of every kind under a controller, a 2048 x 1536 screen seen by a
// camera of orthographic size 7.68 (half the screen: 10.24 x 7.68 world units).
struct ParallaxTest : test::GameTest {
  engine::Engine& engine = env.Boot(Options());
  Errors errors;
  engine::Scene* scene = nullptr;
  ParallaxController* controller = nullptr;

  static test::EnvOptions Options() {
    return {.roots = {POPRIDE_TEST_DATA},
            .scene = "",
            .camera = "",
            .recordAudio = false,
            .store = false,
            .capture = false};
  }
  ParallaxTest() {
    scene = engine.Scenes().LoadSceneNow("ParallaxFixture");
    if (scene) controller = scene->FindComponent<ParallaxController>();
  }
  engine::Node* N(std::string_view path) const { return scene->Root()->Find(path); }
  template <class T>
  T* C(std::string_view path) const {
    engine::Node* n = N(path);
    return n ? n->GetComponent<T>() : nullptr;
  }
  engine::Vec3 P(std::string_view path) const { return N(path)->Position(); }
  void Init() {
    ASSERT_TRUE(controller);
    controller->Init();
  }
};

TEST_F(ParallaxTest, InitCollectsDirectChildElementsAndTheIndependentLayers) {
  ASSERT_TRUE(controller);
  Init();
  auto* near = C<RepositionableParallaxLayer>("Scenery/Near");
  ASSERT_TRUE(near);
  // A and Edge; the element under "Group" is a grandchild and stays out.
  ASSERT_EQ(near->Elements().size(), 2u);
  EXPECT_EQ(near->Elements()[0]->node()->Name(), "A");
  EXPECT_EQ(near->Elements()[1]->node()->Name(), "Edge");
  EXPECT_FLOAT_EQ(near->XRight(), 22);
  // Flying objects and bubbles move while the ride stands; nothing else does.
  EXPECT_EQ(controller->IndependentLayerCount(), 2u);

  controller->UpdateFrame(1);
  EXPECT_FLOAT_EQ(P("Scenery/Near/Group/Nested").x, 5);
}

TEST_F(ParallaxTest, ADistanceMovesEveryLayerByItsMultiplier) {
  Init();
  controller->UpdateFrame(0.4f);
  EXPECT_FLOAT_EQ(P("Scenery/Near/A").x, -0.4f);
  EXPECT_FLOAT_EQ(P("Scenery/Near/A").y, -3);
  EXPECT_FLOAT_EQ(P("Scenery/Half/B").x, 4 - 0.2f);
  // Flyers and bubbles drift left and climb by their own per-frame speed.
  EXPECT_FLOAT_EQ(P("Scenery/Flyers/Bird").x, 3 - 0.4f);
  EXPECT_FLOAT_EQ(P("Scenery/Flyers/Bird").y, 1.01f);
  EXPECT_FLOAT_EQ(P("Scenery/Bubbles/Bubble").x, 2 - 0.4f);
  EXPECT_FLOAT_EQ(P("Scenery/Bubbles/Bubble").y, -1 + 0.02f);
  EXPECT_FLOAT_EQ(C<ScrollingParallaxLayer>("Scenery/Ground")->Counter(), 0.4f);
  EXPECT_FLOAT_EQ(C<ScrollingParallaxLayer>("Scenery/Far")->Counter(), 0.2f);
  // Positions are written as (x, y, 0).
  EXPECT_EQ(P("Scenery/Near/A").z, 0);
}

TEST_F(ParallaxTest, StandingStillMovesOnlyFlyersAndBubblesWhichRiseThreeTimesAsFast) {
  Init();
  controller->UpdateFrame(0);
  EXPECT_FLOAT_EQ(P("Scenery/Near/A").x, 0);
  EXPECT_FLOAT_EQ(P("Scenery/Half/B").x, 4);
  EXPECT_FLOAT_EQ(P("Scenery/Flyers/Bird").x, 3);
  EXPECT_FLOAT_EQ(P("Scenery/Flyers/Bird").y, 1.01f);
  EXPECT_FLOAT_EQ(P("Scenery/Bubbles/Bubble").x, 2);
  EXPECT_FLOAT_EQ(P("Scenery/Bubbles/Bubble").y, -1 + 3 * 0.02f);
  EXPECT_FLOAT_EQ(C<ScrollingParallaxLayer>("Scenery/Ground")->Counter(), 0);

  // However small, a distance is a moving frame: bubbles rise at their plain speed.
  controller->UpdateFrame(1e-6f);
  EXPECT_FLOAT_EQ(P("Scenery/Bubbles/Bubble").y, -1 + 4 * 0.02f);
  EXPECT_LT(P("Scenery/Near/A").x, 0);
}

TEST_F(ParallaxTest, AnElementPastTheEndReentersExactlyAtXRight) {
  Init();
  controller->UpdateFrame(0.4f);  // Edge: -21.9 - 0.4 = -22.3, 0.3 past the end
  EXPECT_FLOAT_EQ(P("Scenery/Near/Edge").x, 22);
  EXPECT_FLOAT_EQ(P("Scenery/Near/Edge").y, -3);
  EXPECT_FLOAT_EQ(P("Scenery/Near/A").x, -0.4f);

  // A start point moved to the right raises the re-entry x after that frame.
  N("Scenery/Near/Start")->SetPosition({25, 0, 0});
  controller->UpdateFrame(0.1f);
  EXPECT_FLOAT_EQ(C<RepositionableParallaxLayer>("Scenery/Near")->XRight(), 25);
  N("Scenery/Near/A")->SetPosition({-30, 0, 0});  // the node moved by hand: the layer keeps _pos
  controller->UpdateFrame(22.0f);                 // A: -0.5 - 22 = -22.5
  EXPECT_FLOAT_EQ(P("Scenery/Near/A").x, 25);
}

TEST_F(ParallaxTest, ARecycledFlyerReentersBelowTheScreenBetweenItsRightEdgeAndTheStart) {
  Init();
  auto* layer = C<FlyingObjectParallaxLayer>("Scenery/Flyers");
  auto* bird = C<FlyingObjectParallaxElement>("Scenery/Flyers/Bird");
  EXPECT_FLOAT_EQ(layer->MinStart(), 10.24f);
  EXPECT_FLOAT_EQ(layer->MaxStart(), 22);
  const float halfBody = C<engine::SpriteRenderer>("Scenery/Flyers/Bird")->GetBounds().extents.y;
  ASSERT_GT(halfBody, 0);
  EXPECT_FLOAT_EQ(bird->HiddenPointY(), halfBody + 7.68f + 1);

  for (int i = 0; i < 20; ++i) {
    controller->UpdateFrame(50);  // from anywhere in the re-entry range: past the end point
    const engine::Vec3 p = P("Scenery/Flyers/Bird");
    EXPECT_GE(p.x, 10.24f);
    EXPECT_LE(p.x, 22);
    EXPECT_FLOAT_EQ(p.y, -bird->HiddenPointY());
  }
  // From there it climbs, also while the ride stands.
  controller->UpdateFrame(0);
  EXPECT_FLOAT_EQ(P("Scenery/Flyers/Bird").y, -bird->HiddenPointY() + 0.01f);
}

TEST_F(ParallaxTest, BubblesWrapToTheBottomWithXUnchangedAndToTheStartPastTheEnd) {
  Init();
  auto* layer = C<BubblesParallaxLayer>("Scenery/Bubbles");
  auto* bubble = C<BubblesParallaxElement>("Scenery/Bubbles/Bubble");
  EXPECT_FLOAT_EQ(layer->StartY(), -8.68f);
  EXPECT_FLOAT_EQ(layer->EndY(), 8.68f);
  EXPECT_FLOAT_EQ(bubble->YSpeed(), 0.02f);

  // Rise (standing, 0.06 a frame) until the top wrap: from y -1 that takes 162 frames.
  int frames = 0;
  float lastY = bubble->Pos().y;
  while (bubble->Pos().y >= lastY && frames < 1000) {
    lastY = bubble->Pos().y;
    controller->UpdateFrame(0);
    ++frames;
  }
  EXPECT_EQ(frames, 162);
  EXPECT_FLOAT_EQ(bubble->Pos().y, -8.68f);
  EXPECT_FLOAT_EQ(bubble->Pos().x, 2);

  controller->UpdateFrame(24.5f);  // x: 2 - 24.5 = -22.5, past the end
  EXPECT_FLOAT_EQ(bubble->Pos().x, 22);
  EXPECT_FLOAT_EQ(bubble->Pos().y, -8.68f + 0.02f);
}

TEST_F(ParallaxTest, ScrollingStripsSlideByTheirMultiplierAndWrapSeamlessly) {
  Init();
  auto* ground = C<engine::SpriteRenderer>("Scenery/Ground");
  auto* far = C<engine::SpriteRenderer>("Scenery/Far");
  const float groundTile = ground->GetSprite()->SizeUnits().x;
  const float farTile = far->GetSprite()->SizeUnits().x;
  ASSERT_GT(groundTile, 0);
  ASSERT_GT(farTile, 0);

  auto* layer = C<ScrollingParallaxLayer>("Scenery/Ground");
  MaterialPropertyBlock block;
  ASSERT_TRUE(layer->Material()->GetPropertyBlock(ground, block));
  Vec4 mm;
  ASSERT_TRUE(block.TryGetVector(ShaderPropertyID("_MinMax"), mm));
  // The sprite's own columns of its texture (which may be an atlas page shared with others).
  EXPECT_FLOAT_EQ(mm.x, engine::SpriteTexCoord(*ground->GetSprite(), 0, 0).x);
  EXPECT_FLOAT_EQ(mm.y, engine::SpriteTexCoord(*ground->GetSprite(), 1, 0).x);
  EXPECT_GT(mm.y, mm.x);
  EXPECT_FLOAT_EQ(mm.z, (mm.y - mm.x) / groundTile);  // half width 2w = the tile, times m = 1
  EXPECT_EQ(mm.w, 0);

  // The strips share one material; the ground (multiplier 1) is updated last, so each strip's
  // texture slides by its own multiplier x the distance: a quarter tile, then wrapping round.
  const float d = groundTile / 4;
  controller->UpdateFrame(d);
  EXPECT_NEAR(ground->ScrollOffset(), 0.25f, 1e-5);
  EXPECT_NEAR(far->ScrollOffset(), 0.5f * d / farTile, 1e-5);
  EXPECT_FLOAT_EQ(layer->Material()->GetFloat(ShaderPropertyID("_AnimationTime")), d);
  controller->UpdateFrame(groundTile);  // a whole tile more: the same picture
  EXPECT_NEAR(ground->ScrollOffset(), 0.25f, 1e-4);
  for (int i = 0; i < 6000; ++i) controller->UpdateFrame(0.0931f);
  const double expected = std::fmod(double(d) * 5 + 6000 * 0.0931, double(groundTile)) / groundTile;
  EXPECT_NEAR(ground->ScrollOffset(), expected, 2e-3);
  EXPECT_GE(ground->ScrollOffset(), 0);
  EXPECT_LT(ground->ScrollOffset(), 1);
}

TEST_F(ParallaxTest, AStripWithoutAWidthLogsAndGetsNoSpeedButStillCounts) {
  // "Loose" has a zero x scale, "Blank" no sprite; a zero-width sprite is the third way to have
  // no width. None may divide by zero.
  auto* zeroWidth = N("Scenery/Blank");
  ASSERT_TRUE(zeroWidth);
  Init();
  EXPECT_EQ(errors.Count("Make Sure Sprite Has Full Rect"), 2) << errors.lines.size();

  auto sprite = std::make_shared<engine::Sprite>();
  sprite->textureWidth = 64;
  sprite->textureHeight = 64;
  sprite->pixelRect = {0, 0, 0, 64};
  zeroWidth->GetComponent<engine::SpriteRenderer>()->SetSprite(sprite);
  zeroWidth->GetComponent<ScrollingParallaxLayer>()->Init();
  EXPECT_EQ(errors.Count("Make Sure Sprite Has Full Rect"), 3);

  for (const char* path : {"Scenery/Loose", "Scenery/Blank"}) {
    auto* layer = C<ScrollingParallaxLayer>(path);
    MaterialPropertyBlock block;
    Vec4 mm;
    if (layer->Material()->GetPropertyBlock(C<engine::SpriteRenderer>(path), block)) {
      EXPECT_FALSE(block.TryGetVector(ShaderPropertyID("_MinMax"), mm)) << path;
    }
  }
  controller->UpdateFrame(1.5f);
  EXPECT_FLOAT_EQ(C<ScrollingParallaxLayer>("Scenery/Loose")->Counter(), 1.5f);
  EXPECT_FLOAT_EQ(C<engine::SpriteRenderer>("Scenery/Loose")->ScrollOffset(), 0);
  EXPECT_TRUE(std::isfinite(C<engine::SpriteRenderer>("Scenery/Blank")->ScrollOffset()));
}

// An element kind that forgot to say how it re-enters.
struct StubbornElement : ParallaxElement {
  void Init() override {}
  void UpdateFrame(float) override {}
};

TEST(ParallaxElementTest, SetPositionOfAKindThatDoesNotOverrideItThrows) {
  StubbornElement e;
  EXPECT_THROW(e.SetPosition(1), std::logic_error);
}

}  // namespace
}  // namespace popride
