/*
 * Drives ParticleSystem through engine steps and checks how many particles it holds, when it
 * counts as playing, emitting or alive, and which quads it draws. Make builds a system on an
 * inactive node, applies settings and wakes it; Run then advances the engine in fixed steps, so
 * expected counts follow from rate, burst times and lifetimes. QuadLog takes the place of a real
 * draw list where the drawn position or colour matters. The last test builds a system from JSON
 * and clones it.
 */
#include "platform/core/particles.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/render.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace engine {
namespace {

EngineConfig Seeded() {
  EngineConfig c;
  c.seed = 42;
  return c;
}

// Records the quads a drawable emits.
struct QuadLog : WorldDrawList {
  struct Quad {
    Vec2 corners[4];
    Color color;
    const Sprite* sprite;
    // Corners 0 and 2 lie opposite each other, so their midpoint is the centre even for a rotated
    // quad.
    Vec2 Center() const { return (corners[0] + corners[2]) * 0.5f; }
  };
  std::vector<Quad> quads;
  void AddSprite(const Sprite&, const Affine2D&, Color, bool, bool) override {}
  void AddQuad(const Sprite* sprite, const Vec2 c[4], const Vec2[4], Color color) override {
    quads.push_back({{c[0], c[1], c[2], c[3]}, color, sprite});
  }
};

struct ParticlesTest : ::testing::Test {
  Engine engine{Seeded()};
  Node* root = engine.GetWorld().CreateScene("Main")->Root();

  // A system set up on an inactive node, then woken, so playOnAwake sees the settings.
  ParticleSystem* Make(Node* parent, void (*setup)(ParticleSettings&), const char* name = "FX") {
    Node* n = parent->CreateChild(name);
    n->SetActive(false);
    auto* ps = n->AddComponent<ParticleSystem>();
    // Baseline for setup to override: nothing is emitted unless asked for, and a 5 s lifetime
    // keeps particles from expiring during short runs.
    ps->settings.rateOverTime = 0;
    ps->settings.startLifetime = {5, 5};
    if (setup) setup(ps->settings);
    n->SetActive(true);
    return ps;
  }
  void Run(float seconds, float dt = 1 / 60.f) {
    // Rounds to whole steps: 0.45 s at 1/60 gives 27. Truncating could lose a step when the
    // division lands just under a whole number.
    int steps = int(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) engine.Step(dt);
  }
};

TEST_F(ParticlesTest, BurstsEmitTheirCountsAtTheirTimes) {
  struct Case {
    const char* name;
    ParticleBurst burst;
    float after;
    int expected;
  };
  // Burst values are time, count, cycles and interval. With {0, 4, 3, 0.2f} bursts of 4 fall at 0,
  // 0.2 and 0.4 s, so 0.3 s gives 8 and 0.5 s gives 12.
  const Case cases[] = {
      {"burst at 0 on the first step", {0, 7, 1, 0.01f}, 1 / 60.f, 7},
      {"burst not reached yet", {0.5f, 7, 1, 0.01f}, 0.4f, 0},
      {"burst reached", {0.5f, 7, 1, 0.01f}, 0.6f, 7},
      {"three cycles, two reached", {0, 4, 3, 0.2f}, 0.3f, 8},
      {"three cycles, all reached", {0, 4, 3, 0.2f}, 0.5f, 12},
  };
  for (const auto& c : cases) {
    Node* holder = root->CreateChild(c.name);
    // Make takes a plain function pointer, so the lambda can't capture; a static carries the
    // case's burst into it.
    static ParticleBurst burst;
    burst = c.burst;
    auto* ps = Make(holder, [](ParticleSettings& s) {
      s.bursts = {burst};
      s.looping = false;
    });
    Run(c.after);
    EXPECT_EQ(ps->ParticleCount(), c.expected) << c.name;
    Destroy(holder);
    // A step of zero length finishes the destruction without moving time on.
    engine.Step(0);
  }
}

TEST_F(ParticlesTest, RateOverOneSecondEmitsAboutRate) {
  auto* ps = Make(root, [](ParticleSettings& s) { s.rateOverTime = 30; });
  Run(1);
  // No particle reaches the 5 s lifetime in this test, so the count equals the number emitted.
  EXPECT_NEAR(ps->ParticleCount(), 30, 1);
  // A looping system keeps emitting across its cycles.
  ps->settings.duration = 0.5f;
  Run(1);
  EXPECT_NEAR(ps->ParticleCount(), 60, 2);
}

TEST_F(ParticlesTest, ParticlesExpireAtTheirLifetimeAndARunEnds) {
  auto* ps = Make(root, [](ParticleSettings& s) {
    s.bursts = {{0, 5, 1, 0}};
    s.looping = false;
    s.duration = 0.2f;
    s.startLifetime = {0.5f, 0.5f};
  });
  Run(0.45f);
  EXPECT_EQ(ps->ParticleCount(), 5);
  // A finished run still counts as playing while its particles live; the system goes quiet only
  // when the last one expires at about 0.5 s.
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_FALSE(ps->IsEmitting());  // the 0.2 s run is over
  Run(0.1f);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->IsPlaying());
}

TEST_F(ParticlesTest, StopEmittingLetsLiveParticlesFinishAndClearRemovesThem) {
  auto setup = [](ParticleSettings& s) {
    s.rateOverTime = 20;
    s.startLifetime = {1, 1};
  };
  auto* gentle = Make(root, setup, "Gentle");
  auto* hard = Make(root, setup, "Hard");
  Run(0.5f);
  int live = gentle->ParticleCount();
  ASSERT_GT(live, 5);
  gentle->Stop(true, StopBehavior::StopEmitting);
  hard->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_EQ(hard->ParticleCount(), 0);
  EXPECT_FALSE(hard->IsAlive());
  Run(0.3f);
  // After an explicit Stop the system is not playing although particles remain, unlike a run that
  // ends by itself.
  EXPECT_FALSE(gentle->IsPlaying());
  EXPECT_TRUE(gentle->IsAlive());
  EXPECT_GT(gentle->ParticleCount(), 0);
  EXPECT_LE(gentle->ParticleCount(), live);  // none added
  Run(0.8f);
  EXPECT_EQ(gentle->ParticleCount(), 0);
  EXPECT_EQ(hard->ParticleCount(), 0);
  // Play starts a fresh run after a stop.
  gentle->Play();
  Run(0.5f);
  EXPECT_NEAR(gentle->ParticleCount(), 10, 1);
}

TEST_F(ParticlesTest, SimulationSpeedScalesTimeMotionAndEmission) {
  auto setup = [](ParticleSettings& s) {
    s.bursts = {{0, 1, 1, 0}};
    s.startLifetime = {1, 1};
    s.startSpeed = {2, 2};
    s.shape = ParticleShape::Point;
    s.looping = false;
  };
  auto* normal = Make(root, setup, "Normal");
  auto* fast = Make(root, setup, "Fast");
  fast->SetSimulationSpeed(2);
  // The fast system has simulated 0.8 s by now, still under the 1 s lifetime, so both particles
  // can be compared.
  Run(0.4f);
  ASSERT_EQ(normal->ParticleCount(), 1);
  ASSERT_EQ(fast->ParticleCount(), 1);
  EXPECT_NEAR(fast->GetParticle(0).position.y, 2 * normal->GetParticle(0).position.y, 1e-3f);
  Run(0.2f);  // 0.6 s: 1.2 s of simulation for the fast one
  EXPECT_EQ(normal->ParticleCount(), 1);
  EXPECT_EQ(fast->ParticleCount(), 0);
}

TEST_F(ParticlesTest, PoolIsFixedAndAFullPoolDropsNewParticles) {
  auto* ps = Make(root, [](ParticleSettings& s) {
    s.maxParticles = 50;
    s.rateOverTime = 1000;
  });
  EXPECT_EQ(ps->Capacity(), 50);
  const Particle* storage = &ps->GetParticle(0);
  // At 1000 per second about 17 are due in a step, so the 50 slots fill within the first few of
  // these 30 steps.
  for (int i = 0; i < 30; ++i) {
    engine.Step(1 / 60.f);
    ASSERT_LE(ps->ParticleCount(), 50);
  }
  EXPECT_EQ(ps->ParticleCount(), 50);
  ps->Emit(10);
  EXPECT_EQ(ps->ParticleCount(), 50);
  EXPECT_EQ(ps->Capacity(), 50);
  EXPECT_EQ(&ps->GetParticle(0), storage);  // never reallocated by stepping
}

TEST_F(ParticlesTest, ChildrenFollowPlayAndStopUnlessAskedNotTo) {
  auto setup = [](ParticleSettings& s) {
    s.playOnAwake = false;
    s.rateOverTime = 10;
  };
  auto* parent = Make(root, setup, "Parent");
  auto* child = Make(parent->node(), setup, "Child");
  auto* grandchild = Make(child->node(), setup, "Grandchild");
  parent->Play();
  EXPECT_TRUE(child->IsPlaying());
  EXPECT_TRUE(grandchild->IsPlaying());
  parent->Stop(false);
  EXPECT_FALSE(parent->IsPlaying());
  EXPECT_TRUE(child->IsPlaying());
  Run(0.5f);
  // The parent was stopped before a step could make it emit, so it is alive only through its
  // descendants, which IsAlive(true) includes.
  EXPECT_TRUE(parent->IsAlive(true));
  parent->Stop(true, StopBehavior::StopEmittingAndClear);
  EXPECT_FALSE(grandchild->IsPlaying());
  EXPECT_FALSE(parent->IsAlive(true));
}

TEST_F(ParticlesTest, DeactivatingStopsAndClearsAndPlayOnAwakeRestarts) {
  auto* ps = Make(root, [](ParticleSettings& s) { s.rateOverTime = 20; });
  Run(0.5f);
  ASSERT_GT(ps->ParticleCount(), 0);
  // Deactivation clears at once, with no Step, and does not keep particles for a later resume.
  ps->node()->SetActive(false);
  EXPECT_EQ(ps->ParticleCount(), 0);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(engine.Particles().Count(), 0u);
  ps->node()->SetActive(true);
  EXPECT_TRUE(ps->IsPlaying());
  EXPECT_FLOAT_EQ(ps->Time(), 0);
}

TEST_F(ParticlesTest, LocalParticlesMoveWithTheNodeWorldOnesStay) {
  auto setup = [](ParticleSettings& s) {
    s.bursts = {{0, 1, 1, 0}};
    s.startSpeed = {0, 0};
    s.shape = ParticleShape::Point;
    s.startColor = Color(1, 0, 0, 1);
    s.colorOverLifetime = {{0, Color(1, 1, 1, 1)}, {1, Color(1, 1, 1, 0)}};
  };
  auto* local = Make(root, setup, "Local");
  auto* world = Make(
      root,
      [](ParticleSettings& s) {
        s.bursts = {{0, 1, 1, 0}};
        s.startSpeed = {0, 0};
        s.shape = ParticleShape::Point;
        s.simulationSpace = SimulationSpace::World;
      },
      "World");
  local->node()->SetLocalPosition({1, 2, 0});
  world->node()->SetLocalPosition({1, 2, 0});
  // The burst fires in this step, while both nodes are at (1, 2); moving them earlier would emit
  // the world particle at (5, 5).
  engine.Step(1 / 60.f);
  local->node()->SetLocalPosition({5, 5, 0});
  world->node()->SetLocalPosition({5, 5, 0});
  // The step already taken is subtracted so that the total is 2.5 s and alpha has gone from 1 to
  // 0.5.
  Run(2.5f - 1 / 60.f);  // half of the 5 s lifetime

  QuadLog l, w;
  local->DrawWorld(l);
  world->DrawWorld(w);
  ASSERT_EQ(l.quads.size(), 1u);
  ASSERT_EQ(w.quads.size(), 1u);
  EXPECT_NEAR(l.quads[0].Center().x, 5, 1e-4f);
  EXPECT_NEAR(l.quads[0].Center().y, 5, 1e-4f);
  EXPECT_NEAR(w.quads[0].Center().x, 1, 1e-4f);
  EXPECT_NEAR(w.quads[0].Center().y, 2, 1e-4f);
  // Start colour times the colour over lifetime at half life; size 1 gives a unit quad.
  EXPECT_FLOAT_EQ(l.quads[0].color.g, 0);
  EXPECT_NEAR(l.quads[0].color.a, 0.5f, 0.01f);
  EXPECT_NEAR(Vec2::Distance(l.quads[0].corners[0], l.quads[0].corners[1]), 1, 1e-4f);
}

TEST_F(ParticlesTest, GravityPullsDownInWorldSpace) {
  auto* ps = Make(root, [](ParticleSettings& s) {
    s.bursts = {{0, 1, 1, 0}};
    s.startSpeed = {0, 0};
    s.shape = ParticleShape::Point;
    s.gravity = 1;
  });
  ps->node()->SetLocalRotation(90);  // gravity is world-down whatever the node's rotation
  engine.Step(1 / 60.f);
  Run(1);
  QuadLog q;
  ps->DrawWorld(q);
  ASSERT_EQ(q.quads.size(), 1u);
  // Gravity turned with the node would show up here as sideways movement.
  EXPECT_NEAR(q.quads[0].Center().x, 0, 1e-3f);
  // Free fall for 1 s is 0.5 * 9.81, about 4.9 units; the 0.1 margin covers stepping in sixtieths
  // instead of exact integration.
  EXPECT_NEAR(q.quads[0].Center().y, -0.5f * 9.81f, 0.1f);
}

TEST_F(ParticlesTest, AuthoredFieldsReadFromJsonAndSurviveCloning) {
  LoadContext ctx("inline.json", &engine.GetResources());
  NodeBuilder builder(ctx);
  // The builder reads refs from the JSON in Finish(), so it must outlive that.
  const nlohmann::json authored = R"({"name": "FX", "components": [{"type": "ParticleSystem",
      "playOnAwake": false, "maxParticles": 8, "rateOverTime": 0, "looping": false,
      "bursts": [{"time": 0, "count": 3}], "startLifetime": [1, 2], "startSpeed": [0, 0],
      "startColorMode": "randomBetweenTwo", "startColor": "#ff0000", "startColor2": [0, 0, 1, 1],
      "shape": "circle", "radius": 0.5, "simulationSpace": "world",
      "colorOverLifetime": [{"time": 1, "color": [1, 1, 1, 0]}, {"time": 0, "color": [1, 1, 1, 1]}],
      "sizeOverLifetime": {"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]},
      "sortingLayer": "Balloons", "sortingOrder": 4}]})"_json;
  auto built = builder.BuildRoot(authored);
  ASSERT_TRUE(built);
  ASSERT_TRUE(builder.Finish());
  Node* proto = built.get();
  // The clone goes into the scene; the prototype stays with built, which must live until its
  // settings are read again below.
  Node* fx = root->AddChild(CloneNode(*proto));
  auto* ps = fx->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->Capacity(), 8);
  EXPECT_FALSE(ps->IsPlaying());
  EXPECT_EQ(ps->SortingLayer(), engine.GetRenderer().Layers().IndexOf("Balloons"));
  EXPECT_EQ(ps->SortingOrder(), 4);
  EXPECT_EQ(ps->settings.sizeOverLifetime.KeyCount(), 2u);
  // The clone is independent of its prototype.
  ps->settings.bursts[0].count = 5;
  EXPECT_EQ(proto->GetComponent<ParticleSystem>()->settings.bursts[0].count, 3);

  ps->Play();
  engine.Step(1 / 60.f);
  // Five, not the authored 3: the clone's edited burst is the one used. Play was needed because
  // playOnAwake is false.
  ASSERT_EQ(ps->ParticleCount(), 5);
  for (int i = 0; i < ps->ParticleCount(); ++i) {
    const Particle& p = ps->GetParticle(i);
    EXPECT_GE(p.lifetime, 1);
    EXPECT_LE(p.lifetime, 2);
    // One blend factor serves the whole colour: at 0.25 it gives r 0.75 and b 0.25, so r + b stays
    // 1 and g stays 0.
    EXPECT_FLOAT_EQ(p.color.g, 0);
    EXPECT_NEAR(p.color.r + p.color.b, 1, 1e-5f);  // between red and blue
    // The node sits at the origin and the start speed is zero, so world positions stay within the
    // 0.5 radius.
    EXPECT_LE(p.position.Length(), 0.5f + 1e-5f);
  }
  // Keys authored out of order still blend in time order: half-way faded at half life.
  EXPECT_NEAR(EvaluateGradient(ps->settings.colorOverLifetime, 0.5f).a, 0.5f, 1e-5f);
}

}  // namespace
}  // namespace engine
