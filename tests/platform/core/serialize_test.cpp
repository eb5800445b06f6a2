/*
 * Checks how component fields are read from JSON and written back. The fixture reads in two passes
 * against a small node tree, plain values first and references second, and hands back the
 * collected errors. One JSON text covering the accepted forms serves both the reading test and the
 * round trip, while a table of broken inputs pins down the error texts.
 */
#include "platform/core/serialize.h"

#include <gtest/gtest.h>

#include "authored_test_types.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

// The template tests name these types in their JSON and have no registrations of their own.
ENGINE_REGISTER_COMPONENT(engine::TmplProbe);
ENGINE_REGISTER_COMPONENT(engine::TmplTag);
ENGINE_REGISTER_COMPONENT(engine::TmplRecordHolder);
ENGINE_REGISTER_RECORD(engine::TmplRecord);

namespace engine {
namespace {

using nlohmann::json;

EngineConfig DataRoots() {
  EngineConfig c;
  c.assetRoots = {POPRIDE_TEST_DATA};
  return c;
}

// A small tree for refs: Root (with the probe) / Body, outside any World.
struct FieldsTest : ::testing::Test {
  // Declared before root, so the tree and the resources its fields hold are destroyed while the
  // engine still exists.
  Engine engine{DataRoots()};
  ErrorLog log;
  std::unique_ptr<Node> root = std::make_unique<Node>("Root");
  Node* body = root->CreateChild("Body");
  TmplProbe* probe = root->AddComponent<TmplProbe>();

  // Both passes, as a file load does; returns the errors.
  std::vector<std::string> Read(TmplProbe& target, const json& j) {
    // Reference paths are resolved from the root given here, not from the node that holds the
    // target component. The target therefore need not sit on a node.
    LoadContext ctx("t.json", &engine.GetResources());
    ctx.SetRefRoot(root.get());
    // The last argument lists keys that are not fields, so type is not reported as unknown. The
    // Refs pass goes without the list because unknown keys are reported in the Values pass only,
    // which keeps each error single.
    ReadFields(j, "", ctx, FieldPass::Values, target, {"type"});
    ReadFields(j, "", ctx, FieldPass::Refs, target);
    return ctx.Errors();
  }
};

// 7.0 is accepted for an integer field because it is whole. Vectors may be objects or arrays, and
// both null and an empty string stand for an empty reference.
const char* kEveryForm = R"({
  "type": "TmplProbe", "flag": true, "number": 7.0, "_speed": 2.5, "text": "hi",
  "v2": {"x": 1, "y": 2}, "v3": [3, 4], "color": "#ff000080", "mood": "Angry",
  "TR_target": "Body", "SC_peer": ".", "list": [4, 5], "arrayGO": ["Body", null, ""],
  "inner": {"count": 3, "TR_node": "."}, "inners": [{"label": "x"}, {}], "sprite": "sprites/wide"
})";

TEST_F(FieldsTest, ReadsEveryAuthoredFormAndKeepsDefaultsOfMissingKeys) {
  probe->precise = 9;  // not in the JSON: stays
  probe->v3.z = 5;     // [x, y] keeps z
  EXPECT_TRUE(Read(*probe, json::parse(kEveryForm)).empty()) << log.All();
  EXPECT_TRUE(probe->flag);
  EXPECT_EQ(probe->number, 7);
  EXPECT_FLOAT_EQ(probe->_speed, 2.5f);
  EXPECT_EQ(probe->precise, 9);
  EXPECT_EQ(probe->text, "hi");
  EXPECT_EQ(probe->v2, Vec2(1, 2));
  EXPECT_EQ(probe->v3, Vec3(3, 4, 5));
  EXPECT_FLOAT_EQ(probe->color.r, 1);
  EXPECT_FLOAT_EQ(probe->color.g, 0);
  // The last two hex digits are alpha: 80 is 128, so about 0.502.
  EXPECT_NEAR(probe->color.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(probe->mood, TmplMood::Angry);
  EXPECT_EQ(probe->TR_target.Get(), body);
  // The path "." is the root node, and the field takes the component of its own type there, which
  // is the probe being read.
  EXPECT_EQ(probe->SC_peer.Get(), probe);
  EXPECT_EQ(probe->list, (std::vector<int>{4, 5}));
  ASSERT_EQ(probe->arrayGO.size(), 3u);
  EXPECT_EQ(probe->arrayGO[0].Get(), body);
  // Empty references keep their place in the array, so the size stays three and later indexes do
  // not shift.
  EXPECT_FALSE(probe->arrayGO[1]);
  EXPECT_FALSE(probe->arrayGO[2]);
  EXPECT_EQ(probe->inner.count, 3);
  EXPECT_EQ(probe->inner.TR_node.Get(), root.get());
  ASSERT_EQ(probe->inners.size(), 2u);
  EXPECT_EQ(probe->inners[0].label, "x");
  ASSERT_TRUE(probe->sprite);
  EXPECT_EQ(probe->sprite, engine.GetResources().Load<Sprite>("sprites/wide"));
}

// Each expected text is a prefix, so the tail of a message may change freely. The number
// 3000000000 is refused because it exceeds 2147483647, the largest 32-bit int. A path to an
// existing node without the needed component gets a different message from a path to no node.
TEST_F(FieldsTest, EachErrorNamesTheFileAndThePointerOnce) {
  struct Case {
    const char* fields;
    const char* error;
  } cases[] = {
      {R"({"flag": 1})", "t.json: /flag: expected true or false, got a number"},
      {R"({"number": 1.5})", "t.json: /number: expected an integer, got 1.5"},
      {R"({"number": 3000000000})", "t.json: /number: integer out of range"},
      {R"({"_speed": "fast"})", "t.json: /_speed: expected a number, got a string"},
      {R"({"v2": [1, 2, 3]})", "t.json: /v2: expected [x, y]"},
      {R"({"color": "#ff00"})", "t.json: /color: expected a colour"},
      {R"({"mood": "Sleepy"})",
       "t.json: /mood: unknown name 'Sleepy' (expected one of Calm, Happy, Angry)"},
      {R"({"bogus": 1})", "t.json: /bogus: unknown field 'bogus'"},
      {R"({"inner": {"cuont": 1}})", "t.json: /inner/cuont: unknown field 'cuont'"},
      {R"({"list": [1, "x"]})", "t.json: /list/1: expected an integer, got a string"},
      {R"({"inners": [{}, {"label": 3}]})", "t.json: /inners/1/label: expected a string"},
      {R"({"TR_target": 5})", "t.json: /TR_target: expected a node path or null"},
      {R"({"TR_target": "Nope"})", "t.json: /TR_target: no node at path 'Nope'"},
      {R"({"SC_peer": "Body"})", "t.json: /SC_peer: node 'Body' has no component"},
      {R"({"sprite": "sprites/missing"})",
       "t.json: /sprite: cannot load resource 'sprites/missing'"},
      {R"({"sprite": "../secret"})", "t.json: /sprite: cannot load resource '../secret'"},
  };
  for (auto& c : cases) {
    // A new probe for each case, so values read by an earlier one cannot leak in.
    TmplProbe fresh;
    auto errors = Read(fresh, json::parse(c.fields));
    ASSERT_EQ(errors.size(), 1u) << c.fields << "\n" << log.All();
    // A result of 0 from rfind with start position 0 means the string begins with the expected
    // text.
    EXPECT_EQ(errors[0].rfind(c.error, 0), 0u) << errors[0];
  }
}

// The second write is compared with the first as JSON, which covers every written field at once,
// references included.
TEST_F(FieldsTest, WrittenFieldsReadBackToTheSameValues) {
  ASSERT_TRUE(Read(*probe, json::parse(kEveryForm)).empty());
  json written = WriteFields(*probe, root.get(), &engine.GetResources());
  EXPECT_EQ(written["mood"], "Angry");
  EXPECT_EQ(written["SC_peer"], ".");
  EXPECT_EQ(written["sprite"], "sprites/wide");

  // The copy sits on Body, not on the root. Paths count from the root in both directions, so "."
  // still leads to the original probe and is written as "." again.
  TmplProbe* copy = body->AddComponent<TmplProbe>();
  ASSERT_TRUE(Read(*copy, written).empty()) << log.All();
  EXPECT_EQ(WriteFields(*copy, root.get(), &engine.GetResources()), written);
}

}  // namespace
}  // namespace engine
