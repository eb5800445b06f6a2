/*
 * Drives a TweenManager through a real Engine in fixed 1/60 s steps and checks where values stand,
 * which callbacks ran and on which frame each tween ended. The fixture builds the engine, a scene
 * and two nodes; a test makes tweens on them, lets Hooks count their callbacks, steps, then reads
 * node positions and counters. A Tween& is used for set-up and turned into a TweenHandle before
 * stepping, since a handle can still be asked about after its tween has ended. Many tests run a
 * table of cases over the same nodes, so they reset node state at the top of each round. The
 * concepts near the end check at compile time which callback signatures are accepted.
 */
#include "platform/core/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/render_types.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// One frame. Durations in the tests are mostly picked as whole multiples of it, so 0.5 s is 30
// steps and expected frame counts can be exact.
constexpr float kDt = 1 / 60.f;

// A target for Fade and ColorTo that stores just the colour, so a test can compare the field
// directly. It starts as opaque red, which the fade case relies on.
struct Tint : Component, IColorable {
  Color color{1, 0, 0, 1};
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
};

// An empty component whose only use is its lifetime: tests hand it over as a callback owner, then
// destroy or disable it.
struct Owner : Component {};

// Log lines of one level while it lives (create it after the Engine, which resets the sinks).
struct Lines {
  std::vector<std::string> lines;
  explicit Lines(std::string level) {
    // The listener captures this, so the object has to stay where it was built. Events lacking a
    // type or level read as empty strings and are skipped instead of throwing.
    Sinks().listeners.push_back([this, level](const nlohmann::json& e) {
      if (e.value("type", "") == "log" && e.value("level", "") == level)
        lines.push_back(e.value("message", ""));
    });
  }
  // Clears the whole listener list, not only its own entry, so two of these alive together would
  // silence each other when the first one ends.
  ~Lines() { Sinks().listeners.clear(); }
  int Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines) n += l == text;
    return n;
  }
};

// Counts a tween's hooks; the counters' own object owns the callbacks (copies share it).
struct Hooks {
  // The callbacks hold this and write to these counters, so a copy of a Hooks is a frozen
  // snapshot: later events reach only the original.
  int starts = 0, updates = 0, completes = 0, kills = 0;
  std::shared_ptr<Object> life = std::make_shared<Object>();
  // Installs all four hooks and returns the same tween for chaining. A hook set again afterwards
  // replaces the counter put here, which is why some tests increment completes or updates by hand.
  Tween& Watch(Tween& t) {
    return t.OnStart(life.get(), [this] { ++starts; })
        .OnUpdate(life.get(), [this] { ++updates; })
        .OnComplete(life.get(), [this] { ++completes; })
        .OnKill(life.get(), [this] { ++kills; });
  }
};

// Members initialise in declaration order and each needs the ones above it: the engine makes the
// world, the scene gives root, and root gives the two nodes. Each test gets a new fixture, so a
// changed default ease or a leftover tween cannot reach the next test.
struct TweenTest : ::testing::Test {
  Engine engine{[] {
    EngineConfig c;
    c.seed = 1;
    return c;
  }()};
  Node* root = engine.GetWorld().CreateScene("Main")->Root();
  Node* a = root->CreateChild("A");
  Node* b = root->CreateChild("B");
  TweenManager& tweens = engine.Tweens();

  void Step(int n = 1) {
    for (int i = 0; i < n; ++i) engine.Step(kDt);
  }
  double Now() const { return engine.Time().time; }
  float X(Node* n) const { return n->LocalPosition().x; }
  // Steps until the tween ends; the number of steps it took.
  int RunOut(TweenHandle h) {
    int n = 0;
    while (tweens.IsActive(h) && n < 100000) {
      Step();
      ++n;
    }
    return n;
  }
};

// Pins the end to an exact frame by checking both sides of it: still active one step before, ended
// one step later. With 0.25 s after a 0.5 s delay that means active after 44 steps and gone after
// 45.
TEST_F(TweenTest, DurationAndDelayDecideTheFrameItEndsOn) {
  struct Case {
    float duration, delay;
    int frames;
  };
  // A tween of zero length with no delay still needs one step to finish, while one with a 0.5 s
  // delay ends on frame 30, the same frame on which its delay runs out.
  const Case cases[] = {{0.5f, 0, 30},     {1, 0, 60}, {1 / 3.f, 0, 20},
                        {0.25f, 0.5f, 45}, {0, 0, 1},  {0, 0.5f, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "duration " << c.duration << " delay " << c.delay);
    a->SetLocalPosition({0, 0, 0});
    Hooks hooks;
    // -1 means not started yet. OnStart stores the position seen at that moment, and the later
    // check for 0 proves that the hook runs before the first movement.
    float xAtStart = -1;
    TweenHandle h = hooks.Watch(tweens.MoveLocalX(a, 1, c.duration))
                        .SetDelay(c.delay)
                        .SetEase(Ease::Linear)
                        .OnStart(root, [&] { xAtStart = X(a); });
    // Rounded, not truncated, because a float product can fall just below the whole frame number.
    int delayFrames = int(std::lround(c.delay * 60));
    if (delayFrames > 0) {
      Step(delayFrames - 1);
      EXPECT_EQ(xAtStart, -1) << "started during its delay";
      EXPECT_EQ(X(a), 0);
      Step(c.frames - delayFrames);
    } else {
      Step(c.frames - 1);
    }
    EXPECT_TRUE(tweens.IsActive(h));
    EXPECT_EQ(hooks.completes, 0);
    if (c.duration > 0) {
      EXPECT_LT(X(a), 1);
    }
    Step();
    EXPECT_FALSE(tweens.IsActive(h));
    EXPECT_EQ(X(a), 1);
    EXPECT_EQ(xAtStart, 0);
    EXPECT_EQ(hooks.completes, 1);
    EXPECT_EQ(hooks.kills, 1);
  }
}

TEST_F(TweenTest, DefaultEaseIsOutQuadAndCanBeChangedOrAuthored) {
  // Plays half of a one second tween and kills it. The argument is created before the position is
  // reset here, which works because the start value is read when the tween starts, not when it is
  // made.
  auto half = [&](Tween& t) {
    a->SetLocalPosition({0, 0, 0});
    // The handle is taken first because the tween is killed through it after stepping.
    TweenHandle h = t;
    Step(30);
    float x = X(a);
    tweens.Kill(h);
    return x;
  };
  // At half time OutQuad gives 1 - 0.5 * 0.5 = 0.75 and InQuad gives 0.5 * 0.5 = 0.25. The third
  // check names Ease::Default and gets the changed default; the last passes a function, 0.5 cubed
  // = 0.125.
  EXPECT_NEAR(half(tweens.MoveLocalX(a, 1, 1)), 0.75f, 1e-4);
  tweens.SetDefaultEase(Ease::InQuad);
  EXPECT_NEAR(half(tweens.MoveLocalX(a, 1, 1)), 0.25f, 1e-4);
  EXPECT_NEAR(half(tweens.MoveLocalX(a, 1, 1).SetEase(Ease::Default)), 0.25f, 1e-4);
  EXPECT_NEAR(half(tweens.MoveLocalX(a, 1, 1).SetEase(Ease::InOutQuad)), 0.5f, 1e-4);
  EXPECT_NEAR(half(tweens.MoveLocalX(a, 1, 1).SetEase([](float t) { return t * t * t; })), 0.125f,
              1e-4);
}

TEST_F(TweenTest, LoopKinds) {
  struct Case {
    LoopType type;
    int loops;
    float afterOneAndAQuarter, end;
  };
  // After 1.25 loops Restart is a quarter into a new pass at 0.25, Yoyo is a quarter of the way
  // back at 0.75, and Incremental has added a whole loop for 1.25. An even yoyo count ends at the
  // start, an odd one at the target.
  const Case cases[] = {{LoopType::Restart, 3, 0.25f, 1},
                        {LoopType::Yoyo, 2, 0.75f, 0},
                        {LoopType::Yoyo, 3, 0.75f, 1},
                        {LoopType::Incremental, 3, 1.25f, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " x" << c.loops);
    a->SetLocalPosition({0, 0, 0});
    Hooks hooks;
    TweenHandle h =
        hooks.Watch(tweens.MoveLocalX(a, 1, 0.4f)).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    // The full duration covers all loops: three loops of 0.4 s make 1.2 s.
    EXPECT_FLOAT_EQ(tweens.Get(h).FullDuration(), 0.4f * c.loops);
    Step(30);  // 24 frames a loop
    EXPECT_NEAR(X(a), c.afterOneAndAQuarter, 1e-4);
    // The 30 steps already taken are subtracted: three loops are 72 frames, so 42 remain.
    EXPECT_EQ(RunOut(h), c.loops * 24 - 30);
    EXPECT_FLOAT_EQ(X(a), c.end);
    // Start and complete belong to the tween as a whole, so they fire once however many loops it
    // plays.
    EXPECT_EQ(hooks.starts, 1);
    EXPECT_EQ(hooks.completes, 1);
  }

  a->SetLocalPosition({0, 0, 0});
  Hooks forever;
  // A loop count of -1 repeats without end. The 600 steps are 10 s, or 40 passes of 0.25 s, enough
  // to show that it neither completes nor drifts out of the 0 to 1 range.
  TweenHandle h = forever.Watch(tweens.MoveLocalX(a, 1, 0.25f)).SetLoops(-1, LoopType::Yoyo);
  // Set to the opposite ends so that the samples have to pull each bound to its real place.
  float lo = 1, hi = 0;
  for (int i = 0; i < 600; ++i) {
    Step();
    lo = std::min(lo, X(a));
    hi = std::max(hi, X(a));
  }
  EXPECT_TRUE(tweens.IsActive(h));
  EXPECT_EQ(forever.completes, 0);
  EXPECT_NEAR(lo, 0, 0.01);
  EXPECT_NEAR(hi, 1, 0.01);
}

// With SetRelative the target is added to the start value, so 2 from 1 ends at 3. Each case is
// read halfway and at the end, under a linear ease that puts the middle value exactly between the
// two.
TEST_F(TweenTest, RelativeEndsAreOffsetsFromTheValueAtTheStart) {
  struct Case {
    const char* name;
    std::function<void()> setup;
    // The lambdas spell out their return type because a plain one would deduce a Tween by value,
    // and the set-up that follows must act on the manager's own tween.
    std::function<Tween&()> make;
    std::function<float()> read;
    float mid, end;
  };
  const Case cases[] = {
      {"x +2 from 1",
       [&] {
         a->SetLocalPosition({1, 0, 0});
       },
       [&]() -> Tween& { return tweens.MoveLocalX(a, 2, 1); }, [&] { return X(a); }, 2, 3},
      {"position +(1,1)",
       [&] {
         a->SetLocalPosition({1, 2, 0});
       },
       [&]() -> Tween& {
         return tweens.MoveLocal(a, {1, 1, 0}, 1);
       },
       [&] { return a->LocalPosition().x + a->LocalPosition().y; }, 4, 5},
      {"scale +0.5", [&] { a->SetLocalScale(1); },
       [&]() -> Tween& { return tweens.Scale(a, 0.5f, 1); }, [&] { return a->LocalScale().y; },
       1.25f, 1.5f},
      {"turn +360 from 10", [&] { a->SetLocalRotation(10); },
       [&]() -> Tween& { return tweens.RotateLocal(a, 360, 1); },
       [&] { return a->LocalRotation(); }, 190, 370},
      // Captured when the delay ends, not when the tween is made.
      {"x +2 after a delay",
       [&] {
         a->SetLocalPosition({0, 0, 0});
       },
       [&]() -> Tween& {
         // Moves the node to 5 while the tween is still waiting. Had the start been read at
         // creation the tween would end at 2; read after the delay it runs from 5 to 7.
         tweens.Call(0.25f, root, [&] { a->SetLocalPosition({5, 0, 0}); });
         return tweens.MoveLocalX(a, 2, 1).SetDelay(0.5f);
       },
       [&] { return X(a); }, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setup();
    Tween& t = c.make().SetRelative().SetEase(Ease::Linear);
    TweenHandle h = t;
    // With a single loop, the full duration less the duration of one pass leaves the delay. It is
    // 0 in the first four cases and 0.5 in the last, giving 30 and 60 steps to the middle.
    float delay = t.FullDuration() - t.Duration();
    Step(int(std::lround((delay + 0.5f) * 60)));
    EXPECT_NEAR(c.read(), c.mid, 1e-3);
    RunOut(h);
    EXPECT_FLOAT_EQ(c.read(), c.end);
  }
}

TEST_F(TweenTest, RotationTakesTheShortWayUnlessAskedOtherwise) {
  struct Case {
    float from, to;
    RotateMode mode;
    float mid, end;
  };
  // Shortest turns 350 to 10 by +20, so the middle is 360, yet the final value is the 10 that was
  // asked for, not 370. A tie of half a turn goes upwards: 90 to -90 passes 180. Beyond360 goes
  // straight between the numbers, so 350 to 10 passes 180.
  const Case cases[] = {{350, 10, RotateMode::Shortest, 360, 10},
                        {10, 350, RotateMode::Shortest, 0, 350},
                        {90, -90, RotateMode::Shortest, 180, -90},
                        {0, 720, RotateMode::Beyond360, 360, 720},
                        {350, 10, RotateMode::Beyond360, 180, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    a->SetLocalRotation(c.from);
    TweenHandle h = tweens.RotateLocal(a, c.to, 1, c.mode).SetEase(Ease::Linear);
    Step(30);
    EXPECT_NEAR(a->LocalRotation(), c.mid, 1e-3);
    RunOut(h);
    EXPECT_EQ(a->LocalRotation(), c.end);
  }

  // World rotation under a turned parent.
  Node* child = a->CreateChild("child");
  a->SetLocalRotation(45);
  // Rotate aims at a world angle, so the parent's 45 degrees are taken off: the child ends at 30 -
  // 45 = -15 locally.
  RunOut(tweens.Rotate(child, 30, 0.5f));
  EXPECT_NEAR(child->Rotation(), 30, 1e-3);
  EXPECT_NEAR(child->LocalRotation(), -15, 1e-3);
}

// One case per creator, run in table order on shared nodes. Some cases lean on what earlier ones
// left: the fade expects the tint still red, so it has to come before the colour case.
TEST_F(TweenTest, EveryKindReachesItsTarget) {
  Node* parent = root->CreateChild("parent");
  parent->SetLocalPosition({10, 0, 0});
  Node* child = parent->CreateChild("child");
  auto* tint = b->AddComponent<Tint>();
  float value = 3;

  struct Case {
    const char* name;
    std::function<void()> run;
    std::function<void()> check;
  };
  // Runs two tweens at once. Both are turned into handles before any stepping; if the second ended
  // during the first wait, its own wait takes no steps.
  auto both = [&](Tween& t1, Tween& t2) {
    TweenHandle h1 = t1, h2 = t2;
    RunOut(h1);
    RunOut(h2);
  };
  const Case cases[] = {
      {"world move under an offset parent",
       [&] {
         RunOut(tweens.Move(child, {1, 2, 0}, 0.3f));
       },
       [&] {
         EXPECT_NEAR(child->Position().x, 1, 1e-5);
         EXPECT_NEAR(child->Position().y, 2, 1e-5);
         // The parent sits at x 10, so reaching world x 1 means a local x of 1 - 10 = -9.
         EXPECT_NEAR(child->LocalPosition().x, -9, 1e-5);
       }},
      {"world x keeps y",
       [&] {
         child->SetLocalPosition({0, 3, 0});
         RunOut(tweens.MoveX(child, 4, 0.3f));
       },
       [&] {
         EXPECT_NEAR(child->Position().x, 4, 1e-5);
         EXPECT_NEAR(child->Position().y, 3, 1e-5);
       }},
      {"local x and y side by side",
       [&] { both(tweens.MoveLocalX(a, 5, 0.3f), tweens.MoveLocalY(a, -2, 0.5f)); },
       [&] {
         EXPECT_EQ(a->LocalPosition(), (Vec3{5, -2, 0}));
       }},
      {"world y", [&] { RunOut(tweens.MoveY(child, -1, 0.2f)); },
       [&] { EXPECT_NEAR(child->Position().y, -1, 1e-5); }},
      {"local position",
       [&] {
         RunOut(tweens.MoveLocal(child, {1, 1, 1}, 0.2f));
       },
       [&] {
         EXPECT_EQ(child->LocalPosition(), (Vec3{1, 1, 1}));
       }},
      {"uniform scale", [&] { RunOut(tweens.Scale(a, 2, 0.2f)); },
       [&] {
         EXPECT_EQ(a->LocalScale(), (Vec3{2, 2, 2}));
       }},
      {"vector scale",
       [&] {
         RunOut(tweens.Scale(a, Vec3{1, 3, 1}, 0.2f));
       },
       [&] {
         EXPECT_EQ(a->LocalScale(), (Vec3{1, 3, 1}));
       }},
      {"one axis of scale", [&] { both(tweens.ScaleY(a, 0.5f, 0.2f), tweens.ScaleX(b, 4, 0.1f)); },
       [&] {
         EXPECT_EQ(a->LocalScale(), (Vec3{1, 0.5f, 1}));
         EXPECT_EQ(b->LocalScale(), (Vec3{4, 1, 1}));
       }},
      {"fade keeps the colour", [&] { RunOut(tweens.Fade(tint, 0.25f, 0.2f)); },
       [&] {
         EXPECT_EQ(tint->color, (Color{1, 0, 0, 0.25f}));
       }},
      {"colour",
       [&] {
         RunOut(tweens.ColorTo(tint, {0, 1, 0, 1}, 0.2f));
       },
       [&] {
         EXPECT_EQ(tint->color, (Color{0, 1, 0, 1}));
       }},
      {"float through getter and setter",
       [&] { RunOut(tweens.Float([&] { return value; }, [&](float v) { value = v; }, 7, 0.2f)); },
       [&] { EXPECT_EQ(value, 7); }},
      {"float from a value",
       [&] { RunOut(tweens.Float(-1, 1, 0.2f, [&](float v) { value = v; })); },
       [&] { EXPECT_EQ(value, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the scale left by the case before, without which the single axis case would find y
    // and z already changed.
    a->SetLocalScale(1);
    c.run();
    c.check();
  }
  // Finished tweens must not linger in the count, including the pairs that ran side by side.
  EXPECT_EQ(tweens.ActiveCount(), 0);
}

TEST_F(TweenTest, JumpHopsAboveTheLineAndLandsExactlyOnTarget) {
  a->SetLocalPosition({0, 0, 0});
  // The arguments are target, height, number of hops and duration. Halfway through a single hop
  // the node is over the middle of the line at full height, so both x and y read 2.
  TweenHandle h = tweens.Jump(a, {4, 0, 0}, 2, 1, 1).SetEase(Ease::Linear);
  Step(30);
  EXPECT_NEAR(X(a), 2, 1e-3);
  EXPECT_NEAR(a->LocalPosition().y, 2, 1e-3);
  RunOut(h);
  EXPECT_EQ(a->LocalPosition(), (Vec3{4, 0, 0}));

  // Two hops: up at a quarter and three quarters, down at the half.
  h = tweens.Jump(a, {0, 1, 0}, 2, 2, 1).SetEase(Ease::Linear);
  float ys[3];
  for (float& y : ys) {
    Step(15);
    y = a->LocalPosition().y;
  }
  // The height is added to the straight line, which itself climbs from 0 to 1. A quarter in, the
  // line is at 0.25 and the hop at its 2 peak; at half the first hop has landed and only the
  // line's 0.5 is left.
  EXPECT_NEAR(ys[0], 0.25f + 2, 1e-3);
  EXPECT_NEAR(ys[1], 0.5f, 1e-3);
  EXPECT_NEAR(ys[2], 0.75f + 2, 1e-3);
  RunOut(h);
  EXPECT_EQ(a->LocalPosition(), (Vec3{0, 1, 0}));

  // Local jump under a moved parent, with an ease.
  b->SetLocalPosition({10, 5, 0});
  Node* child = b->CreateChild("child");
  RunOut(tweens.JumpLocal(child, {1, -1, 0}, 3, 1, 0.35f).SetEase(Ease::OutSine));
  EXPECT_EQ(child->LocalPosition(), (Vec3{1, -1, 0}));
}

// Samples the distance from the start value on every frame, then checks that the shake moved
// noticeably, stayed within its strength, faded where it should and put all values back exactly.
TEST_F(TweenTest, ShakeWanders) {
  struct Case {
    const char* name;
    std::function<Tween&()> make;
    std::function<float()> offset;  // distance from the start value
    float strength;
  };
  const Vec3 start{1, 2, 0};
  const Case cases[] = {
      {"position",
       [&]() -> Tween& {
         // The strength limits the length of the offset, not each axis by itself: 0.5 on both axes
         // at once would be about 0.71 away, beyond the bound checked below.
         return tweens.ShakePosition(a, 1, {0.5f, 0.5f, 0});
       },
       [&] { return Vec3::Distance(a->LocalPosition(), start); }, 0.5f},
      {"scale", [&]() -> Tween& { return tweens.ShakeScale(a, 0.5f, 0.3f, 10, 35); },
       [&] { return Vec3::Distance(a->LocalScale(), Vec3::One()); }, 0.3f},
      {"rotation", [&]() -> Tween& { return tweens.ShakeRotation(a, 1, 20, 8, 90, false); },
       [&] { return std::abs(a->LocalRotation() - 30); }, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->SetLocalPosition(start);
    a->SetLocalScale(1);
    a->SetLocalRotation(30);
    TweenHandle h = c.make();
    float most = 0, firstFifth = 0, lastFifth = 0;
    int frames = int(std::lround(tweens.Get(h).Duration() * 60));
    for (int i = 0; i < frames; ++i) {
      Step();
      float d = c.offset();
      most = std::max(most, d);
      if (i < frames / 5) firstFifth = std::max(firstFifth, d);
      // The final frame is left out because the value is already back at its start there. For 60
      // frames the windows are frames 0 to 11 and 48 to 58.
      if (i >= frames - frames / 5 && i < frames - 1) lastFifth = std::max(lastFifth, d);
    }
    EXPECT_FALSE(tweens.IsActive(h));
    EXPECT_GT(most, c.strength * 0.3f);
    EXPECT_LE(most, c.strength * 1.001f);
    // The rotation case passes false as its last argument and keeps its strength to the end, so no
    // fade is expected of it.
    if (std::string(c.name) != "rotation") {
      EXPECT_LT(lastFifth, firstFifth);  // fades out
    }
    // All three properties are compared for each kind, which also shows that a shake leaves the
    // other two alone.
    EXPECT_EQ(a->LocalPosition(), start);
    EXPECT_EQ(a->LocalScale(), Vec3::One());
    EXPECT_EQ(a->LocalRotation(), 30);
  }
}

TEST_F(TweenTest, SequencePlacesStepsInTime) {
  std::map<std::string, double> starts, ends;
  // Records when a tween starts and ends. The name is captured by value because the hooks run long
  // after this call has returned.
  auto track = [&](const std::string& name, Tween& t) -> Tween& {
    return t.OnStart(root, [&, name] { starts[name] = Now(); }).OnComplete(root, [&, name] {
      ends[name] = Now();
    });
  };
  Tween& nested = tweens.Sequence();
  nested.AppendInterval(0.1f)
      .AppendCallback(root, [&] { starts["nested callback"] = Now(); })
      .Append(track("F", tweens.MoveLocalX(a, 0, 0.1f)));
  Hooks seqHooks;
  Tween& s = seqHooks.Watch(tweens.Sequence());
  // Append goes to the current end and Join begins with the step appended last. A fills 0 to 0.5
  // with B beside it, the interval moves the end to 0.75, and C runs to 1.25. D joins C at 0.75
  // but waits 0.25, so it moves from 1.0. Insert uses an absolute time and, ending at 0.3, adds no
  // length.
  s.Append(track("A", tweens.MoveLocalX(a, 1, 0.5f)))
      .Join(track("B", tweens.MoveLocalY(b, 1, 0.25f)))
      .AppendInterval(0.25f)
      .Append(track("C", tweens.Scale(a, 2, 0.5f)))
      .Join(track("D", tweens.RotateLocal(b, 90, 0.25f).SetDelay(0.25f)))
      .Insert(0.1f, track("E", tweens.MoveLocalX(b, 3, 0.2f)))
      .InsertCallback(0.6f, root, [&] { starts["callback 0.6"] = Now(); })
      .AppendCallback(root, [&] { starts["callback at end"] = Now(); })
      .Append(nested);
  tweens.Call(0.3f, root, [&] { starts["call"] = Now(); });
  // The nested sequence is appended at 1.25 and lasts 0.1 + 0.1, which gives 1.45.
  EXPECT_FLOAT_EQ(s.Duration(), 1.45f);
  TweenHandle h = s;

  EXPECT_EQ(RunOut(h), 87);  // 1.45 s
  struct Expect {
    const char* name;
    double start, end;  // end < 0: an instant
  };
  const Expect expected[] = {
      {"A", 0, 0.5},
      {"B", 0, 0.25},
      {"C", 0.75, 1.25},
      {"D", 1.0, 1.25},
      {"E", 0.1, 0.3},
      {"F", 1.35, 1.45},
      {"call", 0.3, -1},
      {"callback 0.6", 0.6, -1},
      {"callback at end", 1.25, -1},
      {"nested callback", 1.35, -1},
  };
  // Each event lands on the first frame at or after its time.
  auto near = [](double got, double want) { return got > want - 1e-4 && got < want + kDt + 1e-4; };
  for (const Expect& e : expected) {
    SCOPED_TRACE(e.name);
    // Checked first because reading a missing name from the map would insert 0, and that would
    // pass for the events expected at time 0.
    ASSERT_TRUE(starts.count(e.name));
    EXPECT_TRUE(near(starts[e.name], e.start)) << starts[e.name];
    if (e.end >= 0) {
      ASSERT_TRUE(ends.count(e.name));
      EXPECT_TRUE(near(ends[e.name], e.end)) << ends[e.name];
    }
  }
  EXPECT_EQ(seqHooks.starts, 1);
  EXPECT_EQ(seqHooks.completes, 1);
  EXPECT_EQ(a->LocalPosition(), (Vec3{0, 0, 0}));  // F brought it back
  EXPECT_EQ(a->LocalScale(), (Vec3{2, 2, 2}));
  EXPECT_EQ(b->LocalPosition(), (Vec3{3, 1, 0}));
  EXPECT_EQ(b->LocalRotation(), 90);
}

TEST_F(TweenTest, SequenceLoops) {
  struct Case {
    LoopType type;
    int loops;
    float end;
    int callsAtStart, callsAtEnd;
  };
  // Two relative steps of +1; callbacks at 0 and at the end (0.5 s). A yoyo pass runs the
  // callbacks it crosses on the way back too, but never twice at a turn.
  const Case cases[] = {{LoopType::Restart, 3, 2, 3, 3},
                        {LoopType::Yoyo, 2, 0, 2, 1},
                        {LoopType::Yoyo, 3, 2, 2, 2},
                        {LoopType::Incremental, 3, 6, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.type) << " x" << c.loops);
    a->SetLocalPosition({0, 0, 0});
    int atStart = 0, atEnd = 0;
    Hooks hooks;
    Tween& s = hooks.Watch(tweens.Sequence());
    s.AppendCallback(root, [&] { ++atStart; })
        .Append(tweens.MoveLocalX(a, 1, 0.25f).SetRelative().SetEase(Ease::Linear))
        .Append(tweens.MoveLocalX(a, 1, 0.25f).SetRelative().SetEase(Ease::Linear))
        .AppendCallback(root, [&] { ++atEnd; })
        .SetLoops(c.loops, c.type);
    EXPECT_EQ(RunOut(s), c.loops * 30);
    EXPECT_FLOAT_EQ(X(a), c.end);
    EXPECT_EQ(atStart, c.callsAtStart);
    EXPECT_EQ(atEnd, c.callsAtEnd);
    EXPECT_EQ(hooks.completes, 1);
  }

  // A nested sequence played backwards by its parent's yoyo.
  a->SetLocalPosition({0, 0, 0});
  int atStart = 0, atEnd = 0;
  Tween& inner = tweens.Sequence();
  inner.AppendCallback(root, [&] { ++atStart; })
      .Append(tweens.MoveLocalX(a, 1, 0.25f).SetEase(Ease::Linear))
      .AppendCallback(root, [&] { ++atEnd; });
  Tween& outer = tweens.Sequence();
  // One pass lasts 0.1 + 0.25 = 0.35 s, or 21 frames. After 24 frames the parent is 0.05 s into
  // its way back, which puts it at 0.3 and the inner sequence at 0.2 of 0.25, hence x 0.8. The
  // whole run is 42 frames, so 18 are left.
  outer.AppendInterval(0.1f).Append(inner).SetLoops(2, LoopType::Yoyo);
  Step(24);  // 0.4 s: on the way back, 0.2 s into the inner sequence
  EXPECT_NEAR(X(a), 0.8f, 1e-3);
  EXPECT_EQ(RunOut(outer), 18);
  EXPECT_EQ(X(a), 0);
  EXPECT_EQ(atStart, 2);
  EXPECT_EQ(atEnd, 1);
}

TEST_F(TweenTest, ACallbackMaySetItsOwnHookAgain) {
  int first = 0, second = 0;
  TweenHandle h = tweens.MoveLocalX(a, 1, 0.5f);
  // The running callback replaces itself, so its own captures must survive until it returns. The
  // handle is captured by value since the lambda is called after this statement.
  tweens.Get(h).OnUpdate(root, [&, h] {
    ++first;
    std::vector<int> big(8, 1);  // a capture too big for the function's inline buffer
    tweens.Get(h).OnUpdate(root, [&second, big] { second += big[0]; });
  });
  Step(3);
  // The new hook takes over from the following step: three steps give one call of the first and
  // two of the second.
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

// A kill leaves the value where it was and runs OnKill but not OnComplete. Killing halfway through
// a linear move leaves x at 0.5, however many steps follow.
TEST_F(TweenTest, KillNeverCompletes) {
  Hooks hooks;
  TweenHandle h = hooks.Watch(tweens.MoveLocalX(a, 1, 1)).SetEase(Ease::Linear);
  Step(30);
  tweens.Kill(h);
  Step(60);
  EXPECT_FALSE(tweens.IsActive(h));
  EXPECT_NEAR(X(a), 0.5f, 1e-4);
  EXPECT_EQ(hooks.completes, 0);
  EXPECT_EQ(hooks.kills, 1);
  tweens.Kill(h);  // stale: nothing happens
  EXPECT_EQ(hooks.kills, 1);
}

TEST_F(TweenTest, KillsFromInsideCallbacks) {
  struct Case {
    const char* name;
    // Makes tween X (whose callback kills) and tween Y; returns {X, Y}.
    std::function<std::pair<TweenHandle, TweenHandle>(Hooks&, Hooks&)> make;
    int xCompletes, yCompletes;
  };
  const Case cases[] = {
      {"itself from OnUpdate",
       [&](Hooks& hx, Hooks& hy) {
         TweenHandle x = hx.Watch(tweens.MoveLocalX(a, 1, 0.5f));
         // This replaces the counting OnUpdate but leaves the other three counters in place. The
         // kill lands in the middle of the tween's own step, and tween Y must still be advanced to
         // its end.
         tweens.Get(x).OnUpdate(root, [&, x] { tweens.Kill(x); });
         return std::pair{x, TweenHandle(hy.Watch(tweens.MoveLocalX(b, 1, 0.5f)))};
       },
       0, 1},
      {"itself from OnComplete",
       [&](Hooks& hx, Hooks& hy) {
         TweenHandle x = hx.Watch(tweens.MoveLocalX(a, 1, 0.2f));
         tweens.Get(x).OnComplete(root, [&, x] {
           // Counted by hand because this hook took the place of the counter from Watch. The tween
           // is already finishing, so the kill inside must not run OnKill a second time.
           ++hx.completes;
           tweens.Kill(x);
         });
         return std::pair{x, TweenHandle(hy.Watch(tweens.MoveLocalX(b, 1, 0.5f)))};
       },
       1, 1},
      {"a later one from OnUpdate",
       [&](Hooks& hx, Hooks& hy) {
         // The callback of X is written before Y exists, so it holds a shared box that is filled
         // once Y is made. X has to be made first for Y to be the later one.
         auto y = std::make_shared<TweenHandle>();
         TweenHandle x =
             hx.Watch(tweens.MoveLocalX(a, 1, 0.5f)).OnUpdate(root, [this, y] { tweens.Kill(*y); });
         *y = hy.Watch(tweens.MoveLocalX(b, 1, 0.5f));
         return std::pair{x, *y};
       },
       1, 0},
      {"an earlier one from OnComplete",
       [&](Hooks& hx, Hooks& hy) {
         TweenHandle y = hy.Watch(tweens.MoveLocalX(b, 1, 0.5f));
         // X finishes after 12 frames, when Y, due after 30, is still running and has already been
         // visited in earlier steps.
         TweenHandle x = hx.Watch(tweens.MoveLocalX(a, 1, 0.2f)).OnComplete(root, [&, y] {
           ++hx.completes;
           tweens.Kill(y);
         });
         return std::pair{x, y};
       },
       1, 0},
      {"everything from OnStart",
       [&](Hooks& hx, Hooks& hy) {
         TweenHandle x =
             hx.Watch(tweens.MoveLocalX(a, 1, 0.5f)).OnStart(root, [&] { tweens.KillAll(); });
         return std::pair{x, TweenHandle(hy.Watch(tweens.MoveLocalX(b, 1, 0.5f)))};
       },
       0, 0},
      {"its sequence from a nested tween's OnComplete",
       [&](Hooks& hx, Hooks& hy) {
         Tween& s = hx.Watch(tweens.Sequence());
         TweenHandle sh = s;
         // The kill comes from inside a child while its parent is being advanced. The parent must
         // stop there, so the second child neither moves to its target nor completes.
         s.Append(tweens.MoveLocalX(a, 1, 0.2f).OnComplete(root, [&, sh] {
            tweens.Kill(sh);
          })).Append(hy.Watch(tweens.MoveLocalX(b, 1, 0.2f)));
         // Y is a step of the sequence here, so there is no separate tween to ask about; a null
         // handle simply reads as not active.
         return std::pair{sh, TweenHandle()};
       },
       0, 0},
      {"its sequence from a callback step, then everything",
       [&](Hooks& hx, Hooks& hy) {
         Tween& s = hx.Watch(tweens.Sequence());
         TweenHandle sh = s;
         s.Append(tweens.MoveLocalX(a, 1, 0.2f))
             .AppendCallback(root,
                             [&, sh] {
                               // Once its own sequence is killed, the callback asks to kill
                               // everything too, so the second call meets a tween that is already
                               // on its way out.
                               tweens.Kill(sh);
                               tweens.KillAll();
                             })
             .Append(hy.Watch(tweens.MoveLocalX(b, 1, 0.2f)));
         return std::pair{sh, TweenHandle()};
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    a->SetLocalPosition({0, 0, 0});
    b->SetLocalPosition({0, 0, 0});
    Hooks hx, hy;
    auto [x, y] = c.make(hx, hy);
    Step(60);
    EXPECT_FALSE(tweens.IsActive(x));
    EXPECT_FALSE(tweens.IsActive(y));
    EXPECT_EQ(hx.completes, c.xCompletes);
    EXPECT_EQ(hy.completes, c.yCompletes);
    // At most one, not exactly one: what matters is that overlapping kills do not report the same
    // tween twice.
    EXPECT_LE(hx.kills, 1);
    if (c.yCompletes == 0) {
      EXPECT_LT(X(b), 1);
    }
    // Nothing may be left behind, neither nested steps nor tweens killed while the manager was
    // going through them.
    EXPECT_EQ(tweens.ActiveCount(), 0);
  }
}

TEST_F(TweenTest, TweensMadeInACallbackStartOnTheNextStep) {
  // Declared outside the callback, which fills it by reference, so the new tween can be checked
  // after the first has ended.
  TweenHandle later;
  TweenHandle first = tweens.MoveLocalX(a, 1, 0.1f).OnComplete(root, [&] {
    tweens.KillAll();  // must not touch what is made after it
    later = tweens.MoveLocalX(b, 1, 1).SetEase(Ease::Linear);
  });
  RunOut(first);
  EXPECT_TRUE(tweens.IsActive(later));
  // A tween made during a step is not advanced by that same step. After the next one it has moved
  // by one frame of a one second linear move, which is kDt.
  EXPECT_EQ(X(b), 0);
  Step();
  EXPECT_NEAR(X(b), kDt, 1e-5);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndCompletesOnce) {
  Hooks hooks;
  TweenHandle h = hooks.Watch(tweens.MoveLocalX(a, 4, 1));
  Step(10);
  // True means that the call ended the tween. Value, OnComplete and OnKill are all settled before
  // it returns, with no step needed, and a second call finds nothing to end and returns false.
  EXPECT_TRUE(tweens.Complete(h));
  EXPECT_EQ(X(a), 4);
  EXPECT_EQ(hooks.completes, 1);
  EXPECT_EQ(hooks.kills, 1);
  EXPECT_FALSE(tweens.IsActive(h));
  EXPECT_FALSE(tweens.Complete(h));
  Step(60);
  EXPECT_EQ(hooks.completes, 1);

  // A sequence: steps run to their ends; its callbacks only when asked.
  for (bool withCallbacks : {false, true}) {
    a->SetLocalPosition({0, 0, 0});
    int calls = 0, done = 0;
    Tween& s = tweens.Sequence();
    s.Append(tweens.MoveLocalX(a, 1, 0.5f))
        .AppendCallback(root, [&] { ++calls; })
        .Append(tweens.MoveLocalY(a, 2, 0.5f))
        .OnComplete(root, [&] { ++done; });
    TweenHandle sh = s;
    Step(3);
    EXPECT_TRUE(tweens.Complete(sh, withCallbacks));
    EXPECT_EQ(a->LocalPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(calls, withCallbacks ? 1 : 0);
    EXPECT_EQ(done, 1);
  }

  // From inside its own callback: finishes after that step, once.
  a->SetLocalPosition({0, 0, 0});
  Hooks self;
  h = self.Watch(tweens.MoveLocalX(a, 1, 1));
  // Takes over the update counter from Watch, so it counts by hand. The tween cannot be torn down
  // while its callback runs; it jumps to its end once this step is done.
  tweens.Get(h).OnUpdate(root, [&] {
    ++self.updates;
    tweens.Complete(h);
  });
  Step();
  EXPECT_EQ(X(a), 1);
  EXPECT_EQ(self.completes, 1);
  EXPECT_FALSE(tweens.IsActive(h));

  // Looping forever: ends with the play it is in (a yoyo's way back ends at the start).
  a->SetLocalPosition({0, 0, 0});
  h = tweens.MoveLocalX(a, 1, 0.5f).SetLoops(-1, LoopType::Yoyo);
  // 45 frames are 0.75 s, which is in the second pass of 0.5 s. That pass runs backwards, so its
  // end is 0.
  Step(45);
  EXPECT_TRUE(tweens.Complete(h));
  EXPECT_EQ(X(a), 0);
}

// Losing the target differs from a kill: the tween ends without OnComplete or OnKill. It is
// checked for a node and for a component on that node.
TEST_F(TweenTest, DestroyedTargetStopsQuietlyWhileItsSequenceGoesOn) {
  Node* doomed = root->CreateChild("doomed");
  Hooks hooks;
  TweenHandle h = hooks.Watch(tweens.MoveLocalX(doomed, 1, 1));
  auto* tint = doomed->AddComponent<Tint>();
  Hooks colourHooks;
  TweenHandle fade = colourHooks.Watch(tweens.Fade(tint, 0, 1));
  Step(5);
  Destroy(doomed);
  // Snapshots of the counters. The 70 further steps go past the 55 that the tweens had left, so a
  // late update or completion would show up.
  Hooks before = hooks, colourBefore = colourHooks;
  Step(70);
  EXPECT_FALSE(tweens.IsActive(h));
  EXPECT_FALSE(tweens.IsActive(fade));
  EXPECT_EQ(hooks.updates, before.updates);
  EXPECT_EQ(hooks.completes + hooks.kills, 0);
  EXPECT_EQ(colourHooks.updates, colourBefore.updates);
  EXPECT_EQ(colourHooks.completes + colourHooks.kills, 0);

  // Inside a sequence.
  Node* gone = root->CreateChild("gone");
  int called = 0;
  Hooks seqHooks, goneHooks;
  Tween& s = seqHooks.Watch(tweens.Sequence());
  s.Append(goneHooks.Watch(tweens.MoveLocalX(gone, 1, 0.25f)))
      .AppendCallback(root, [&] { ++called; })
      .Append(tweens.MoveLocalX(b, 2, 0.25f));
  TweenHandle sh = s;
  Step(2);
  Destroy(gone);
  int goneUpdates = goneHooks.updates;
  // The step without a target keeps its place in time: the sequence is 30 frames long, two have
  // passed and 28 remain. The callback and the move after it run as planned.
  EXPECT_EQ(RunOut(sh), 28);
  EXPECT_EQ(goneHooks.updates, goneUpdates);
  EXPECT_EQ(goneHooks.completes, 0);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(X(b), 2);
  EXPECT_EQ(seqHooks.completes, 1);
}

// Three ways for an owner to go, one outcome. One tween has all its hooks with the owner, one
// sequence has a single step with it, and one sequence has none; the first two are killed on the
// next step and the last plays on.
TEST_F(TweenTest, WhatAGoneOwnerStartedIsKilledWithoutRunningItsCallbacks) {
  Lines warnings("warning");
  struct Case {
    const char* name;
    std::function<void(Owner*)> end;
  };
  const Case cases[] = {
      {"the owner destroyed", [](Owner* o) { Destroy(o); }},
      {"its node destroyed", [](Owner* o) { Destroy(o->node()); }},
      {"an ancestor of its node destroyed", [](Owner* o) { Destroy(o->node()->Parent()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* owner = b->CreateChild("holder")->CreateChild("owner")->AddComponent<Owner>();
    a->SetLocalPosition({0, 0, 0});
    int ran = 0, othersKill = 0, othersSteps = 0;
    TweenHandle h = tweens.MoveLocalX(a, 1, 0.5f)
                        .OnUpdate(owner, [&] { ++ran; })
                        .OnComplete(owner, [&] { ++ran; })
                        .OnKill(owner, [&] { ++ran; });
    Tween& mixed = tweens.Sequence();
    // One callback step with the lost owner is enough to end the whole sequence. Its OnKill has
    // root as owner, so that hook still runs.
    mixed.AppendInterval(0.25f)
        .AppendCallback(root, [&] { ++othersSteps; })
        .AppendCallback(owner, [&] { ++ran; })
        .OnKill(root, [&] { ++othersKill; });
    TweenHandle mixedH = mixed;
    Tween& others = tweens.Sequence();
    others.AppendInterval(0.25f).AppendCallback(root, [&] { ++othersSteps; });
    TweenHandle othersH = others;
    Step(5);
    // OnUpdate has been counting during the five steps, so the count starts again just before the
    // owner goes.
    ran = 0;
    c.end(owner);
    const double x = X(a);
    Step();
    EXPECT_FALSE(tweens.IsActive(h));
    EXPECT_FALSE(tweens.IsActive(mixedH));
    // The tween must not move even once more after its owner is gone, although its target is
    // alive.
    EXPECT_EQ(X(a), x);
    EXPECT_EQ(othersKill, 1);
    RunOut(othersH);
    // Only the independent sequence reaches its callback at 0.25 s; the mixed one was killed
    // before its own root callback came due.
    EXPECT_EQ(othersSteps, 1);
    EXPECT_EQ(ran, 0);
    EXPECT_TRUE(warnings.lines.empty());
    // The first two endings leave the holder node in place, so it is removed before the next case
    // builds another with the same name.
    Destroy(b->FindChild("holder"));
    Step();
  }
}

TEST_F(TweenTest, ACallbackDueInThePassItsOwnerWentInIsDroppedWithOneWarning) {
  Lines warnings("warning");
  auto* owner = b->CreateChild("holder")->CreateChild("owner")->AddComponent<Owner>();
  int ran = 0;
  // A step destroys the owner; the owner's next steps come due in the same pass, after it.
  Tween& s = tweens.Sequence();
  // The three callbacks after the interval share the time 0.1 s, so they come due together on step
  // 6, in the order they were appended. The first destroys the owner of the other two, and both
  // are dropped with a single warning between them.
  s.AppendInterval(0.1f)
      .AppendCallback(root, [owner] { Destroy(owner); })
      .AppendCallback(owner, [&] { ++ran; })
      .AppendCallback(owner, [&] { ++ran; })
      .AppendInterval(0.5f)
      .AppendCallback(owner, [&] { ++ran; });
  TweenHandle sh = s;
  Step(6);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(warnings.lines,
            std::vector<std::string>{"tween callback dropped: owner Main/B/holder/owner is gone"});
  EXPECT_FALSE(tweens.IsActive(sh));  // the rest of it goes too
  // Goes past the 30 frames of the second interval, to show that the last callback is not run or
  // warned about later.
  Step(40);
  EXPECT_EQ(ran, 0);
  EXPECT_EQ(warnings.lines.size(), 1u);
}

TEST_F(TweenTest, AReclaimedTweenLetsGoOfItsCallbacksAndPassesNoneOn) {
  auto held = std::make_shared<int>(0);
  // Expires only when the last copy is gone, so it tells whether any finished tween still holds
  // one of its functions.
  std::weak_ptr<int> watch = held;
  int stale = 0;
  // A copy of held goes into each place that can store a function: ease, update, kill, float
  // setter and sequence step.
  tweens.MoveLocalX(a, 1, 0.1f)
      .SetEase([held](float p) { return p; })
      .OnUpdate(root, [held, &stale] { ++stale; })
      .OnKill(root, [held] {});
  tweens.Float(0, 1, 0.1f, [held](float) {}).SetId("held");
  Tween& s = tweens.Sequence();
  s.AppendInterval(0.05f).AppendCallback(root, [held] {});
  held.reset();
  Step(10);
  EXPECT_TRUE(watch.expired());
  // New tweens reuse the freed slots and blocks, and get only what they set.
  const int before = stale;
  int done = 0;
  for (int i = 0; i < 4; ++i)
    tweens.MoveLocalY(b, float(i), 0.1f).OnComplete(root, [&] { ++done; });
  EXPECT_EQ(tweens.KillId("held"), 0);
  Step(10);
  EXPECT_EQ(stale, before);
  EXPECT_EQ(done, 4);
  // Four tweens write the same axis on each step, with targets 0 to 3; the last one made writes
  // last, so y ends at 3.
  EXPECT_EQ(b->LocalPosition().y, 3);
}

// Being disabled or inactive does not count as gone: both callbacks still run. A null owner is
// refused when the callback is given, with one error each, and the tween itself can still be run
// out.
TEST_F(TweenTest, ADisabledOwnerKeepsItsCallbacksAndNoOwnerIsRefused) {
  auto* owner = b->CreateChild("asleep")->AddComponent<Owner>();
  owner->SetEnabled(false);
  owner->node()->SetActive(false);
  int completes = 0, called = 0, refused = 0;
  TweenHandle h = tweens.MoveLocalX(a, 1, 0.25f).OnComplete(owner, [&] { ++completes; });
  tweens.Call(0.1f, owner, [&] { ++called; });

  const Object* none = nullptr;  // a null owner known only at run time
  const int errors = LogCount(LogLevel::Error);
  TweenHandle r = tweens.MoveLocalX(b, 1, 0.25f).OnComplete(none, [&] { ++refused; });
  Tween& s = tweens.Sequence();
  s.AppendInterval(0.1f).AppendCallback(none, [&] { ++refused; });
  EXPECT_EQ(LogCount(LogLevel::Error), errors + 2);
  RunOut(h);
  RunOut(r);
  RunOut(s);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(refused, 0);
}

// Every way to give a callback names its owner: the forms without one, the old argument order
// and a literal null owner do not compile.
template <class... A>
concept OnCompleteTakes = requires(Tween& t, A... a) {
  t.OnComplete(a...);
};
template <class... A>
concept OnStartTakes = requires(Tween& t, A... a) {
  t.OnStart(a...);
};
template <class... A>
concept OnUpdateTakes = requires(Tween& t, A... a) {
  t.OnUpdate(a...);
};
template <class... A>
concept OnKillTakes = requires(Tween& t, A... a) {
  t.OnKill(a...);
};
template <class... A>
concept AppendCallbackTakes = requires(Tween& t, A... a) {
  t.AppendCallback(a...);
};
template <class... A>
concept InsertCallbackTakes = requires(Tween& t, A... a) {
  t.InsertCallback(a...);
};
template <class... A>
concept CallTakes = requires(TweenManager& m, A... a) {
  m.Call(a...);
};
template <class T>
concept HasBind = requires(T& t, const Object* o) {
  t.Bind(o);
};

// Uses no fixture because nothing runs: the lambda serves only to give a type, and a wrong
// signature fails the build.
TEST(TweenCallbackForms, OnlyTheOwnedFormsCompile) {
  auto lambda = [] {};
  using L = decltype(lambda);
  using Fn = std::function<void()>;
  using O = const Object*;
  using N = std::nullptr_t;
  static_assert(OnCompleteTakes<O, L> && OnStartTakes<O, L> && OnUpdateTakes<O, L> &&
                OnKillTakes<O, L>);
  static_assert(!OnCompleteTakes<L> && !OnStartTakes<L> && !OnUpdateTakes<L> && !OnKillTakes<L>);
  static_assert(!OnCompleteTakes<Fn> && !OnKillTakes<Fn>);
  // A nullptr_t converts to const Object* by itself, so these calls would compile unless the
  // declarations turn it away explicitly. A typed pointer that happens to be null still passes
  // here and is refused at run time.
  static_assert(!OnCompleteTakes<N, L> && !OnStartTakes<N, L> && !OnUpdateTakes<N, L> &&
                !OnKillTakes<N, L>);
  static_assert(AppendCallbackTakes<O, L> && InsertCallbackTakes<float, O, L>);
  static_assert(!AppendCallbackTakes<L> && !AppendCallbackTakes<L, O> &&
                !AppendCallbackTakes<N, L>);
  static_assert(!InsertCallbackTakes<float, L> && !InsertCallbackTakes<float, L, O> &&
                !InsertCallbackTakes<float, N, L>);
  static_assert(CallTakes<float, O, L>);
  static_assert(!CallTakes<float, L> && !CallTakes<float, L, O> && !CallTakes<float, N, L>);
  static_assert(!HasBind<Tween>, "callbacks name their owners instead");
}

TEST_F(TweenTest, KillByTargetAndById) {
  a->SetLocalPosition({0, 0, 0});
  TweenHandle moveA = tweens.MoveLocalX(a, 1, 1);
  TweenHandle scaleA = tweens.Scale(a, 2, 1);
  TweenHandle moveB = tweens.MoveLocalX(b, 1, 1);
  int called = 0;
  Tween& holds = tweens.Sequence();
  holds.Append(tweens.MoveLocalY(a, 1, 0.5f)).AppendCallback(root, [&] { ++called; });
  TweenHandle holdsH = holds;
  Tween& aimed = tweens.Sequence();
  // An interval has no target of its own; SetTarget is what lets Kill(a) find this sequence.
  aimed.AppendInterval(1).SetTarget(a);
  TweenHandle aimedH = aimed;
  Step(3);
  EXPECT_TRUE(tweens.IsTweening(a));
  Vec3 pos = a->LocalPosition(), scale = a->LocalScale();

  // The four are the move, the scale, the sequence aimed at a, and the move nested in the other
  // sequence. That sequence itself has no such target, so it stays.
  EXPECT_EQ(tweens.Kill(a), 4);
  EXPECT_FALSE(tweens.IsActive(moveA));
  EXPECT_FALSE(tweens.IsActive(scaleA));
  EXPECT_FALSE(tweens.IsActive(aimedH));
  EXPECT_TRUE(tweens.IsActive(holdsH));  // silenced inside, goes on
  EXPECT_FALSE(tweens.IsTweening(a));
  EXPECT_TRUE(tweens.IsTweening(b));
  RunOut(holdsH);
  EXPECT_EQ(called, 1);
  // Still where the kill left it, even after the outer sequence has run through the time of its
  // silenced step.
  EXPECT_EQ(a->LocalPosition(), pos);
  EXPECT_EQ(a->LocalScale(), scale);
  EXPECT_TRUE(tweens.IsActive(moveB));

  // Used by address only; its value plays no part in the match.
  int key = 0;
  TweenHandle byName = tweens.MoveLocalX(a, 1, 1).SetId("idle");
  TweenHandle byObject = tweens.MoveLocalX(a, 1, 1).SetId(&key);
  TweenHandle other = tweens.MoveLocalX(a, 1, 1).SetId(std::string("idleId"));
  EXPECT_EQ(tweens.KillId("nothing"), 0);
  // Ids match as a whole: "idle" must not catch "idleId", although the one begins with the other.
  EXPECT_EQ(tweens.KillId("idle"), 1);
  EXPECT_FALSE(tweens.IsActive(byName));
  EXPECT_TRUE(tweens.IsActive(byObject));
  EXPECT_EQ(tweens.KillId(&key), 1);
  EXPECT_FALSE(tweens.IsActive(byObject));
  EXPECT_TRUE(tweens.IsActive(other));
}

TEST_F(TweenTest, PauseAndPlay) {
  TweenHandle h = tweens.MoveLocalX(a, 1, 1).SetEase(Ease::Linear);
  Step(15);
  tweens.Pause(h);
  EXPECT_TRUE(tweens.IsActive(h));
  EXPECT_FALSE(tweens.IsPlaying(h));
  Step(30);
  EXPECT_NEAR(X(a), 0.25f, 1e-4);
  tweens.Play(h);
  EXPECT_TRUE(tweens.IsPlaying(h));
  // The 30 paused steps add nothing, so 45 of the 60 frames are left after the first 15.
  EXPECT_EQ(RunOut(h), 45);
}

TEST_F(TweenTest, StaleHandlesAreHarmless) {
  TweenHandle old = tweens.MoveLocalX(a, 1, 1);
  tweens.Kill(old);
  Step();  // its slot goes back to the pool
  TweenHandle fresh = tweens.MoveLocalX(b, 1, 0.5f);
  EXPECT_FALSE(tweens.IsActive(old));
  tweens.Kill(old);
  EXPECT_FALSE(tweens.Complete(old));
  // Get with a stale handle gives a tween that takes settings without effect. Had they reached the
  // new tween, its full duration would be 5 * 0.5 + 3 = 5.5 instead of 0.5.
  tweens.Get(old).SetLoops(5).SetDelay(3);
  EXPECT_TRUE(tweens.IsActive(fresh));
  EXPECT_FLOAT_EQ(tweens.Get(fresh).FullDuration(), 0.5f);
  EXPECT_EQ(RunOut(fresh), 30);
  EXPECT_TRUE(TweenHandle().IsNull());
  EXPECT_FALSE(tweens.IsActive(TweenHandle()));

  // A creator given nothing to tween hands back the inert tween.
  Tween& none = tweens.MoveLocalX(nullptr, 1, 1);
  EXPECT_TRUE(none.Handle().IsNull());
  none.OnComplete(root, [] {}).SetLoops(-1);
  Tween& s = tweens.Sequence();
  // Appending the inert tween adds no step and no time, so only the interval counts.
  s.Append(none).AppendInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
}

// Joining is possible only before either side has started. Both refusals log one error and leave
// the sequence at 1 s.
TEST_F(TweenTest, StartedTweensCannotJoinASequence) {
  TweenHandle running = tweens.MoveLocalX(a, 1, 1);
  Step();
  int errors = LogCount(LogLevel::Error);
  Tween& s = tweens.Sequence();
  s.AppendInterval(1).Append(running);
  EXPECT_EQ(LogCount(LogLevel::Error), errors + 1);
  EXPECT_EQ(s.Duration(), 1);
  Step();
  s.Append(tweens.MoveLocalX(b, 1, 1));  // the sequence started: refused, the tween plays alone
  EXPECT_EQ(LogCount(LogLevel::Error), errors + 2);
  EXPECT_EQ(s.Duration(), 1);
  EXPECT_TRUE(tweens.IsActive(running));
  // The refused tweens were not dropped: the running move, the sequence and the move on b are each
  // active by themselves.
  EXPECT_EQ(tweens.ActiveCount(), 3);
}

}  // namespace
}  // namespace engine
