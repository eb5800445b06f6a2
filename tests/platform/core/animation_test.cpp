/*
 * Steps a real engine by fixed amounts and compares what animators write to nodes, colours and
 * sprites, and the events they send, with values worked out by hand. AnimatorTest builds a small
 * scene: Clip parses JSON, Single puts it on the actor as a one-state controller, Run advances
 * time, then Look and Receiver show what arrived. The AnimationClipTest cases parse JSON with no
 * engine at all, checking results and error places. The last test writes asset files to a
 * temporary directory and follows them through loading, template instantiation and playback.
 */
#include "platform/core/animation.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace engine {
namespace {

// A colourable sprite holder, as sprite renderers are.
struct Look : Component, IColorable, ISpriteHolder {
  Color color;
  std::shared_ptr<Sprite> sprite;
  // Counts every SetSprite call, also one that sets the same sprite again, so a test can tell a
  // write on key change from a write on every frame.
  int spriteSets = 0;
  Color GetColor() const override { return color; }
  void SetColor(Color c) override { color = c; }
  void SetSprite(std::shared_ptr<Sprite> s) override {
    sprite = std::move(s);
    ++spriteSets;
  }
};

// Journals every event as "function(arg)"; an optional hook runs after each.
struct Receiver : Component, IAnimationEventReceiver {
  std::vector<std::string> log;
  std::function<void(std::string_view)> hook;
  // Turns the argument into text by its kind, so tests can compare a whole run as plain strings:
  // an event with node Body is kept as Hit(Body), one without an argument as Start().
  bool OnAnimationEvent(std::string_view function, const AnimEventArg& arg) override {
    std::string a;
    switch (arg.kind) {
      case AnimEventArg::Kind::Node:
        a = arg.node ? arg.node->Name() : "null";
        break;
      case AnimEventArg::Kind::String:
        a = std::string(arg.string);
        break;
      case AnimEventArg::Kind::Float:
        // std::to_string prints six decimals, so four characters turn 0.5 into 0.50.
        a = std::to_string(arg.floatValue).substr(0, 4);
        break;
      case AnimEventArg::Kind::Int:
        a = std::to_string(arg.intValue);
        break;
      case AnimEventArg::Kind::None:
        break;
    }
    // Journaled before the hook runs, so an event whose hook switches state or destroys the actor
    // is still on record.
    log.push_back(std::string(function) + "(" + a + ")");
    if (hook) hook(function);
    return true;
  }
  int Count(const std::string& entry) const {
    // Matches whole entries, brackets and argument included: Start() counts, Start alone would
    // find nothing.
    return int(std::count(log.begin(), log.end(), entry));
  }
};

struct AnimatorTest : ::testing::Test {
  // Members are initialised in the order they are declared, and each pointer below is made from an
  // earlier one, so the engine has to stay first. It is also destroyed last.
  Engine engine;
  Node* root = engine.GetWorld().CreateScene("Main")->Root();
  Node* actor = root->CreateChild("Actor");
  Node* body = actor->CreateChild("Body");
  Node* spark = actor->CreateChild("Spark");
  Look* look = body->AddComponent<Look>();
  Receiver* receiver = actor->AddComponent<Receiver>();
  // Keyed by the name used in clip JSON. Tests compare these pointers with what Look received.
  std::map<std::string, std::shared_ptr<Sprite>> sprites;

  AnimatorTest() {
    for (const char* name : {"a", "b"}) {
      auto s = std::make_shared<Sprite>();
      s->path = name;
      sprites[name] = s;
    }
  }

  // Sprite names resolve to the fixture's own sprites. A name other than a or b gives a null
  // sprite, because operator[] adds an empty entry. A parse error fails the test with its message,
  // but the null clip is still returned.
  std::shared_ptr<AnimationClip> Clip(const nlohmann::json& j) {
    std::string error;
    auto clip =
        AnimationClip::FromJson(j, &error, [this](const std::string& p) { return sprites[p]; });
    EXPECT_TRUE(clip) << error;
    return clip;
  }

  // One animator on the actor playing a single state.
  Animator* Single(const nlohmann::json& clipJson) {
    // Track paths are looked up from the node that holds the animator, so Body and Spark mean the
    // actor's children.
    auto* a = actor->AddComponent<Animator>();
    a->SetController(AnimatorController::Single(Clip(clipJson)));
    return a;
  }

  void Run(float seconds, float dt = 0.05f) {
    // Rounded, not truncated, so a float quotient just under a whole number does not lose a step.
    // Run(0.25f) makes five steps of 0.05 s.
    int steps = int(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i) engine.Step(dt);
  }
};

// Both slopes of each curve key equal the slope of the line between the keys, for example 10 for x
// going from 0 to 10 in one second. The values therefore run straight and can be checked by hand:
// at 0.25 s x is 2.5 and rotation 22.5. Sprite and active tracks have no slopes and jump at their
// keys.
const nlohmann::json kMotion = R"({
  "length": 1,
  "tracks": [
    {"path": "Body", "property": "position.x", "keys": [[0, 0, 10, 10], [1, 10, 10, 10]]},
    {"path": "Body", "property": "rotation", "keys": [[0, 0, 90, 90], [1, 90, 90, 90]]},
    {"path": "Body", "property": "scale", "keys": [[0, 1, 1, 1], [1, 2, 1, 1]]},
    {"path": "Body", "property": "alpha", "keys": [[0, 1, -1, -1], [1, 0, -1, -1]]},
    {"path": "Body", "property": "sprite", "keys": [[0, "a"], [0.5, "b"]]},
    {"path": "Spark", "property": "active", "keys": [[0, false], [0.75, true]]}
  ]
})"_json;

TEST_F(AnimatorTest, SamplesEveryTrackKindAtTime) {
  auto* a = Single(kMotion);
  // The first pose is applied as soon as the player wakes.
  EXPECT_FALSE(spark->ActiveSelf());
  EXPECT_EQ(look->sprite, sprites["a"]);
  struct Row {
    float at;
    float x, rot, scale, alpha;
    const char* sprite;
    bool sparkOn;
  };
  // The times fall on both sides of the step keys: 0.25 is before both, 0.55 is past the sprite
  // key at 0.5 but not the active key at 0.75, 0.8 is past both, and 1.0 is the very end.
  const Row rows[] = {
      {0.25f, 2.5f, 22.5f, 1.25f, 0.75f, "a", false},
      {0.55f, 5.5f, 49.5f, 1.55f, 0.45f, "b", false},
      {0.8f, 8, 72, 1.8f, 0.2f, "b", true},
      {1.0f, 10, 90, 2, 0, "b", true},
  };
  float t = 0;
  for (const Row& r : rows) {
    // Runs only the time since the previous row: 5, 6, 5 and 4 steps, 20 in all.
    Run(r.at - t);
    t = r.at;
    EXPECT_NEAR(body->LocalPosition().x, r.x, 1e-3f) << r.at;
    EXPECT_NEAR(body->LocalRotation(), r.rot, 1e-3f) << r.at;
    EXPECT_NEAR(body->LocalScale().x, r.scale, 1e-4f) << r.at;
    // The one scale track drives both axes.
    EXPECT_NEAR(body->LocalScale().y, r.scale, 1e-4f) << r.at;
    EXPECT_NEAR(look->color.a, r.alpha, 1e-4f) << r.at;
    EXPECT_EQ(look->sprite, sprites[r.sprite]) << r.at;
    EXPECT_EQ(spark->ActiveSelf(), r.sparkOn) << r.at;
  }
  // Colour channels that are not animated are left alone; sprites are set only on a key change.
  EXPECT_FLOAT_EQ(look->color.r, 1);
  // One set for the first pose and one at the 0.5 s key, although 20 frames were sampled.
  EXPECT_EQ(look->spriteSets, 2);
  EXPECT_FALSE(a->IsPlaying());
}

TEST_F(AnimatorTest, LoopingClipWrapsAndOnceClipHolds) {
  nlohmann::json loop = kMotion;
  loop["loop"] = true;
  auto* looping = Single(loop);
  Run(1.25f);
  // 1.25 s into a 1 s loop is 0.25 s into the second pass, so x is 2.5 again, while NormalizedTime
  // keeps counting whole passes.
  EXPECT_NEAR(body->LocalPosition().x, 2.5f, 1e-3f);
  EXPECT_NEAR(looping->NormalizedTime(), 1.25f, 1e-4f);
  EXPECT_TRUE(looping->IsPlaying());
  // Sprite and active steps follow the wrap too.
  EXPECT_EQ(look->sprite, sprites["a"]);
  EXPECT_FALSE(spark->ActiveSelf());

  Destroy(looping);
  // A step of zero length runs a frame without adding clip time, so the old player is gone before
  // another one starts writing to the same nodes.
  engine.Step(0);
  auto* once = Single(kMotion);
  Run(1.5f);
  EXPECT_NEAR(body->LocalPosition().x, 10, 1e-4f);
  // 1.5 s have run, but the time of a clip that plays once stops at its end.
  EXPECT_FLOAT_EQ(once->NormalizedTime(), 1);
  EXPECT_FALSE(once->IsPlaying());
}

TEST_F(AnimatorTest, EventsFireOncePerPassEvenWhenAFrameJumpsOverThem) {
  auto* a = Single(R"({
    "length": 1, "loop": true,
    "events": [
      {"time": 0, "function": "Start"},
      {"time": 0.5, "function": "Hit", "node": "Body"},
      {"time": 0.52, "function": "Say", "string": "fx_pop"},
      {"time": 1, "function": "End", "int": 3}
    ]
  })"_json);
  // 0.3 s frames step over 0.5 and 0.52 in one go and across the wrap.
  a->SetSpeed(3);
  // 29 frames of 0.3 s clip time end 0.7 into the ninth pass. Events at 0, 0.5 and 0.52 have been
  // crossed nine times, the one at 1 only eight times.
  Run(2.9f, 0.1f);  // 8.7 s of clip time: passes 0..8
  EXPECT_EQ(receiver->Count("Start()"), 9);
  EXPECT_EQ(receiver->Count("Hit(Body)"), 9);
  EXPECT_EQ(receiver->Count("Say(fx_pop)"), 9);
  EXPECT_EQ(receiver->Count("End(3)"), 8);
  // In clip order within a pass, the end of one pass before the start of the next.
  ASSERT_GE(receiver->log.size(), 5u);
  EXPECT_EQ(receiver->log[0], "Start()");
  EXPECT_EQ(receiver->log[1], "Hit(Body)");
  EXPECT_EQ(receiver->log[2], "Say(fx_pop)");
  // The frame from 0.9 to 1.2 crosses both the end of the first pass and the start of the second,
  // so it delivers End and then Start.
  EXPECT_EQ(receiver->log[3], "End(3)");
  EXPECT_EQ(receiver->log[4], "Start()");
}

TEST_F(AnimatorTest, EventAtTheEndOfAOnceClipFiresOnce) {
  Single(
      R"({"length": 0.5, "events": [{"time": 0.5, "function": "Trigger_Animation_Finish"}]})"_json);
  // Four times the clip length, so an event that fired again while the finished clip holds its
  // last pose would show up in the journal.
  Run(2);
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Trigger_Animation_Finish()"}));
}

TEST_F(AnimatorTest, TriggersAndExitTimesDriveTheStates) {
  auto ctrl = std::make_shared<AnimatorController>();
  auto idle = Clip(R"({"length": 1, "loop": true})"_json);
  // A constant y of 1 marks that happy is the state writing the pose. The idle clip has no tracks.
  auto happy = Clip(R"({"length": 0.5, "tracks": [
      {"path": "Body", "property": "position.y", "keys": [[0, 1], [0.5, 1]]}]})"_json);
  ctrl->defaultState = "idle";
  ctrl->states = {{"idle", idle}, {"happy", happy}, {"wow", idle}};
  // Has no from, so it is not bound to one named state.
  AnimatorTransition toHappy;
  toHappy.to = "happy";
  toHappy.trigger = "happy";
  AnimatorTransition back;
  back.from = "happy";
  back.to = "idle";  // no trigger, no condition: leaves when happy ends
  AnimatorTransition wow;
  wow.from = "idle";
  wow.to = "wow";
  // Leaves from idle only, so this trigger has to wait while happy is playing.
  wow.trigger = "wow";
  ctrl->transitions = {toHappy, back, wow};

  auto* a = actor->AddComponent<Animator>();
  a->SetController(ctrl);
  EXPECT_EQ(a->CurrentStateName(), "idle");
  Run(0.3f);
  a->SetTrigger("happy");
  engine.Step(0.05f);
  EXPECT_EQ(a->CurrentStateName(), "happy");
  EXPECT_FLOAT_EQ(body->LocalPosition().y, 1);
  // A trigger with no transition from the current state stays set until one applies.
  a->SetTrigger("wow");
  // Happy is now at most 0.35 s into its 0.5 s, so its exit is not due yet.
  Run(0.3f);
  EXPECT_EQ(a->CurrentStateName(), "happy");
  Run(0.2f);  // happy ends at 0.5 s -> idle, where the pending wow trigger fires
  // An extra frame, so that the return to idle and the pending wow transition both have time to
  // happen.
  engine.Step(0.05f);
  EXPECT_EQ(a->CurrentStateName(), "wow");
  // Consumed triggers do not fire again.
  Run(1);
  // If the happy trigger were still set, its transition, which is not bound to a state, would have
  // pulled the player out of wow during this second.
  EXPECT_EQ(a->CurrentStateName(), "wow");
}

TEST_F(AnimatorTest, DisabledPlayerStandsStill) {
  auto* a = Single(R"({
    "length": 1,
    "tracks": [{"path": "Body", "property": "position.x",
                "keys": [[0, 0, 10, 10], [1, 10, 10, 10]]}],
    "events": [{"time": 0.6, "function": "Mid"}]
  })"_json);
  Run(0.4f);
  a->SetEnabled(false);
  body->SetLocalPosition({-1, 0, 0});  // someone else moves it meanwhile
  Run(1);
  EXPECT_FLOAT_EQ(body->LocalPosition().x, -1);
  // The clock stops too: without that the player would have run past the event at 0.6 s.
  EXPECT_NEAR(a->StateTime(), 0.4f, 1e-4f);
  EXPECT_TRUE(receiver->log.empty());
  EXPECT_FALSE(a->IsPlaying());

  // The same holds for an inactive node; enabled again it carries on from where it stood.
  a->SetEnabled(true);
  actor->SetActive(false);
  Run(1);
  actor->SetActive(true);
  Run(0.3f);
  // 0.4 s before the pause and 0.3 s after it make 0.7 s, so x is 7 and the event at 0.6 s has
  // fired once. The two idle seconds count for nothing.
  EXPECT_NEAR(body->LocalPosition().x, 7, 1e-3f);
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Mid()"}));
}

TEST_F(AnimatorTest, HandlersMaySwitchStateOrDestroyThePlayer) {
  auto ctrl = std::make_shared<AnimatorController>();
  // No defaultState is given, and play begins in the first state listed, a.
  ctrl->states = {{"a", Clip(R"({"length": 1, "events": [
                     {"time": 0.1, "function": "Go"}, {"time": 0.2, "function": "Late"}]})"_json)},
                  {"b", Clip(R"({"length": 1, "events": [{"time": 0.5, "function": "B"}]})"_json)}};
  auto* a = actor->AddComponent<Animator>();
  a->SetController(ctrl);
  receiver->hook = [a](std::string_view fn) {
    if (fn == "Go") a->Play("b");
  };
  engine.Step(0.25f);  // Go and Late both lie in this step; Play("b") drops the rest of a's pass
  EXPECT_EQ(a->CurrentStateName(), "b");
  Run(0.6f, 0.1f);
  // Late never appears, although its time lay inside the first step.
  EXPECT_EQ(receiver->log, (std::vector<std::string>{"Go()", "B()"}));

  // Replacing the controller from a handler frees the clip being played; the pass just ends.
  {
    auto swapped = std::make_shared<AnimatorController>();
    swapped->states = {{"x", Clip(R"({"length": 1, "events": [
                           {"time": 0.1, "function": "Swap"}, {"time": 0.2, "function": "After"}]})"_json)}};
    a->SetController(std::move(swapped));  // the player holds the only reference
  }
  receiver->hook = [this, a](std::string_view fn) {
    if (fn == "Swap") a->SetController(AnimatorController::Single(Clip(R"({"length": 1})"_json)));
  };
  auto* second = actor->AddComponent<Receiver>();  // still hears the event that caused the swap
  engine.Step(0.25f);
  EXPECT_EQ(receiver->Count("Swap()"), 1);
  // The event is still delivered to the second receiver after the first one has replaced the
  // controller.
  EXPECT_EQ(second->log, (std::vector<std::string>{"Swap()"}));
  EXPECT_EQ(receiver->Count("After()"), 0);
  // The name Single gives its state when the caller passes none.
  EXPECT_EQ(a->CurrentStateName(), "default");

  receiver->hook = [this](std::string_view) { Destroy(actor); };
  a->SetController(ctrl);  // back in state a, whose events now destroy the actor
  Run(0.3f, 0.1f);
  // The first event of state a destroyed the actor in the middle of the run. The remaining steps
  // must cope with that and leave no player registered.
  EXPECT_EQ(engine.Animation().Count(), 0u);
}

TEST_F(AnimatorTest, PlayBeforeWakeIsKeptAndWithoutApplyOnStartThePlayerWaits) {
  Node* hidden = root->CreateChild("Hidden");
  hidden->SetActive(false);
  // This node needs its own Body, since paths start at the animator's node. The fixture's Body
  // stays untouched.
  Node* part = hidden->CreateChild("Body");
  auto* a = hidden->AddComponent<Animator>();
  a->SetController(AnimatorController::Single(Clip(kMotion), "run"));
  EXPECT_TRUE(a->Play("run", 0.5f));  // the node is inactive: the player has not woken
  hidden->SetActive(true);
  engine.Step(0.05f);
  // The start at 0.5 plus one step of 0.05 s gives x 5.5. The clip is 1 s long, so this does not
  // show whether Play counts its start in seconds or as a fraction.
  EXPECT_NEAR(part->LocalPosition().x, 5.5f, 1e-3f);

  // An unknown name is refused and the current state plays on.
  EXPECT_FALSE(a->Play("missing"));
  EXPECT_EQ(a->CurrentStateName(), "run");

  // Without applyOnStart the player waits in no state, writing nothing, until a trigger or Play.
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->states = {{"boom", Clip(kMotion)}};
  AnimatorTransition boom;
  boom.to = "boom";
  boom.trigger = "Boom";
  ctrl->transitions = {boom};
  auto* waiting = actor->AddComponent<Animator>();
  // Set before the controller, because the actor is already active and a controller would
  // otherwise apply its first pose at once.
  waiting->SetApplyOnStart(false);
  waiting->SetController(ctrl);
  body->SetLocalPosition({-3, 0, 0});
  Run(0.5f);
  EXPECT_EQ(waiting->CurrentStateName(), "");
  EXPECT_FALSE(waiting->IsPlaying());
  EXPECT_FLOAT_EQ(body->LocalPosition().x, -3);
  waiting->SetTrigger("Boom");
  Run(0.25f);
  EXPECT_EQ(waiting->CurrentStateName(), "boom");
  // The full 0.25 s count, including the frame in which the trigger was taken.
  EXPECT_NEAR(body->LocalPosition().x, 2.5f, 1e-3f);
}

TEST(AnimationClipTest, BadClipJsonNamesThePlace) {
  struct Case {
    const char* json;
    // How the error must begin: the JSON path of the offending value, or of the member that is
    // absent. An event with two arguments is blamed as a whole.
    const char* where;
  };
  const Case cases[] = {
      {R"({"tracks": [{"path": "A", "property": "wobble", "keys": []}]})", "/tracks/0/property"},
      {R"({"tracks": [{"property": "position.x", "keys": [[0]]}]})", "/tracks/0/keys/0"},
      {R"({"tracks": [{"property": "active", "keys": [[0, 1]]}]})", "/tracks/0/keys/0/1"},
      {R"({"tracks": [{"property": "sprite", "keys": [[0, 5]]}]})", "/tracks/0/keys/0/1"},
      {R"({"tracks": [{"property": "alpha"}]})", "/tracks/0/keys"},
      {R"({"events": [{"time": 1}]})", "/events/0/function"},
      {R"({"events": [{"time": 1, "function": "F", "node": "a", "int": 2}]})", "/events/0"},
      {R"({"lenght": 1})", "/lenght"},
      {R"({"loop": "yes"})", "/loop"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(AnimationClip::FromJson(nlohmann::json::parse(c.json), &error,
                                      [](const std::string&) { return nullptr; }),
              nullptr)
        << c.json;
    // rfind at position 0 tests for a prefix, so the wording after the path is free. A longer path
    // that begins the same way would pass as well.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.json << " -> " << error;
  }
}

TEST(AnimationClipTest, ControllerJsonResolvesClipsAndChecksStateNames) {
  auto clip = std::make_shared<AnimationClip>();
  // Knows one clip path and returns null for any other, which the first bad case below relies on.
  auto loader = [clip](const std::string& path) { return path == "anim/idle" ? clip : nullptr; };
  std::string error;
  auto ok = AnimatorController::FromJson(R"({
    "defaultState": "idle",
    "states": [{"name": "idle", "clip": "anim/idle"},
               {"name": "boom", "clip": {"length": 0.5}, "wrap": "once", "speed": 2}],
    "transitions": [{"to": "boom", "trigger": "Boom"},
                    {"from": "boom", "to": "idle", "exitTime": 1}]
  })"_json,
                                         &error, loader);
  ASSERT_TRUE(ok) << error;
  // A clip given by path is the loader's own object, not a copy; the second state's clip is parsed
  // from the inline object.
  EXPECT_EQ(ok->states[0].clip, clip);
  EXPECT_FLOAT_EQ(ok->states[1].clip->length, 0.5f);
  EXPECT_EQ(ok->states[1].wrap, StateWrap::Once);

  const std::pair<const char*, const char*> bad[] = {
      {R"({"states": [{"name": "a", "clip": "anim/none"}]})", "/states/0/clip"},
      {R"({"states": [{"name": "a"}], "transitions": [{"to": "b"}]})", "/transitions/0/to"},
      {R"({"states": [{"name": "a"}], "transitions": [{"from": "x", "to": "a"}]})",
       "/transitions/0/from"},
      {R"({"states": [{"name": "a"}], "defaultState": "b"})", "/defaultState"},
      {R"({"states": [{"name": "a", "wrap": "sometimes"}]})", "/states/0/wrap"},
  };
  for (const auto& [json, where] : bad) {
    // The same error string serves every case, so each failure has to overwrite the text left by
    // the one before.
    EXPECT_EQ(AnimatorController::FromJson(nlohmann::json::parse(json), &error, loader), nullptr)
        << json;
    EXPECT_EQ(error.rfind(where, 0), 0u) << json << " -> " << error;
  }
}

// Clip, controller and curve assets through Resources, and an Animator authored in a template.
TEST(AnimationAssetsTest, LoadThroughResourcesAndTemplates) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "popride-anim-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so the string must be writable and the path is
  // taken from it only afterwards.
  ASSERT_TRUE(mkdtemp(pattern.data()));
  fs::path dir = pattern;
  auto write = [&dir](const std::string& rel, const char* text) {
    fs::create_directories((dir / rel).parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // engine reads it.
    std::ofstream(dir / rel) << text;
  };
  write("anim/bob.json", R"({"length": 1, "loop": true, "tracks": [
      {"path": "Body", "property": "position.y", "keys": [[0, 0, 2, 2], [1, 2, 2, 2]]}]})");
  write("anim/char.json", R"({"defaultState": "idle", "states": [
      {"name": "idle", "clip": "anim/bob"}, {"name": "jump", "clip": "anim/bob", "speed": 2}],
      "transitions": [{"to": "jump", "trigger": "jump"}]})");
  write("Data/SortingLayers.json", R"({"layers": ["Default"]})");
  write("curves/boost.json", R"({"curve": {"keys": [[0, 0], [1.5, 1, 0, "inf"], [2, 0]]}})");
  // Inline has a Body of its own, so its animator and the actor's can play the same clip without
  // writing to the same node.
  write("templates/actor.json", R"({"name": "Actor",
      "components": [{"type": "Animator", "controller": "anim/char"}],
      "children": [{"name": "Body"},
        {"name": "Inline", "components": [{"type": "Animator", "defaultState": "b",
          "states": [{"name": "a", "clip": "anim/bob"},
                     {"name": "b", "clip": "anim/bob", "wrap": "once"}],
          "transitions": [{"from": "b", "to": "a", "exitTime": 1}]}],
         "children": [{"name": "Body"}]}]})");
  {
    // The enclosing block destroys the engine before the asset directory is removed.
    EngineConfig config;
    config.assetRoots = {dir.string()};
    Engine engine(config);
    Resources& res = engine.GetResources();
    auto boost = res.Load<Curve>("curves/boost");
    ASSERT_TRUE(boost);
    EXPECT_EQ(boost->KeyCount(), 3u);
    // The infinite outgoing slope at 1.5 holds the value 1 until the next key at 2, so there is no
    // ramp down at 1.9.
    EXPECT_FLOAT_EQ(boost->Evaluate(1.9f), 1);
    EXPECT_EQ(res.Load<Curve>("curves/boost"), boost);  // parsed once, then cached
    EXPECT_EQ(res.Load<AnimationClip>("anim/bob"), res.Load<AnimationClip>("anim/bob"));

    Node* root = engine.GetWorld().CreateScene("Main")->Root();
    Node* actor = Instantiate("templates/actor", root);
    ASSERT_TRUE(actor);
    auto* a = actor->GetComponent<Animator>();
    auto* inl = actor->FindChild("Inline")->GetComponent<Animator>();
    ASSERT_TRUE(a && inl);
    EXPECT_STREQ(a->TypeName(), "Animator");
    EXPECT_EQ(a->CurrentStateName(), "idle");
    EXPECT_EQ(inl->CurrentStateName(), "b");
    for (int i = 0; i < 5; ++i) engine.Step(0.05f);
    // Five steps make 0.25 s, and the clip rises 2 units per second.
    EXPECT_NEAR(actor->Find("Body")->LocalPosition().y, 0.5f, 1e-3f);
    a->SetTrigger("jump");
    for (int i = 0; i < 5; ++i) engine.Step(0.05f);
    EXPECT_EQ(a->CurrentStateName(), "jump");
    EXPECT_NEAR(actor->Find("Body")->LocalPosition().y, 1, 1e-3f);  // 0.25 s at double speed
    for (int i = 0; i < 12; ++i) engine.Step(0.05f);
    // 22 steps make 1.1 s, just past the 1 s clip.
    EXPECT_EQ(inl->CurrentStateName(), "a");  // b played once, then left at its exit time
    EXPECT_EQ(LogCount(LogLevel::Error), 0);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace engine
