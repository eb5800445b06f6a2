/*
 * Checks the two ways of reading JSON text: ParseJson, which returns an optional document and
 * fills an error string, and JsonNode, a forgiving view whose lookups return empty nodes instead
 * of failing. The same nested texts go through both, so their verdicts on the depth cap can't
 * drift apart. Nested builds those texts.
 */
#include "platform/core/json.h"

#include <gtest/gtest.h>

#include <string>

namespace engine {
namespace {

TEST(JsonNode, MissingKeysAndWrongTypesReadAsEmptyNodesAndDefaults) {
  JsonNode doc = JsonNode::Parse(R"({"o": {"state": 2, "order": [{"id": "a"}, 3]}, "DL_On": true,
                                     "half": 1.5, "whole": 4.0, "big": 1e20, "s": "x", "nil": null})");
  EXPECT_EQ(doc["o"]["state"].AsInt(-1), 2);
  EXPECT_EQ(doc["o"]["order"].Size(), 2u);
  EXPECT_EQ(doc["o"]["order"][0]["id"].AsString(), "a");
  EXPECT_EQ(doc["o"]["order"][1].AsInt(), 3);
  EXPECT_TRUE(doc["DL_On"].AsBool());

  // Reads that can't give an int return the 7 passed as the default: absent keys, indices 5 and -1
  // on a two-element array, a string, true, 1.5, 1e20 and null. 4.0 has no fraction and reads as
  // 4.
  struct Case {
    JsonNode node;
    int asInt;
  } reads[] = {
      {doc["missing"], 7},       {doc["o"]["missing"]["deeper"], 7},
      {doc["o"]["order"][5], 7}, {doc["o"]["order"][-1], 7},
      {doc["s"]["key"], 7},      {doc["s"], 7},
      {doc["DL_On"], 7},         {doc["half"], 7},
      {doc["big"], 7},           {doc["nil"], 7},
      {doc["whole"], 4},
  };
  for (auto& r : reads) EXPECT_EQ(r.node.AsInt(7), r.asInt) << r.node.Dump();
  EXPECT_TRUE(doc["missing"].IsEmpty());
  EXPECT_TRUE(doc["nil"].IsEmpty());
  EXPECT_FALSE(doc["o"]["state"].IsEmpty());
  EXPECT_EQ(doc["o"].AsString("def"), "def");
  EXPECT_FALSE(doc["s"].AsBool(false));
  EXPECT_EQ(doc["half"].AsDouble(), 1.5);
  EXPECT_EQ(doc["missing"].Elements().size(), 0u);
  EXPECT_EQ(doc["o"].Members().size(), 2u);
}

TEST(JsonNode, BadTextIsAnEmptyNodeAndChildrenKeepTheirDocument) {
  std::string error;
  JsonNode bad = JsonNode::Parse("{\"o\": ", &error);
  EXPECT_TRUE(bad.IsEmpty());
  EXPECT_FALSE(error.empty());
  EXPECT_TRUE(bad["o"]["state"].IsEmpty());

  // Only the child is kept, so it has to keep its parent's data alive by itself; a plain pointer
  // into the document would dangle here.
  JsonNode child = JsonNode::Parse(R"({"o": {"state": 3}})")["o"];  // the document is a temporary
  EXPECT_EQ(child["state"].AsInt(), 3);
}

// `levels` arrays or objects inside each other, closed or not.
std::string Nested(int levels, bool objects, bool closed = true) {
  // Nested(2, true) gives {"a": {"a": 1}} and Nested(2, false) gives [[1]].
  std::string text;
  for (int i = 0; i < levels; ++i) text += objects ? R"({"a": )" : "[";
  text += "1";
  if (closed)
    for (int i = 0; i < levels; ++i) text += objects ? "}" : "]";
  return text;
}

TEST(ParseJson, NestingPastTheCapIsRefusedWhileParsing) {
  // Every parse here is small: the refusal comes at the first level past the cap.
  struct Case {
    std::string text;
    bool ok;
  } cases[] = {
      {Nested(kMaxJsonDepth, false), true},
      {Nested(kMaxJsonDepth, true), true},
      {Nested(kMaxJsonDepth + 1, false), false},
      {Nested(kMaxJsonDepth + 1, true), false},
      {Nested(100000, false), false},
      {Nested(100000, true), false},
      {Nested(100000, false, /*closed=*/false), false},
      {R"({"o": )" + Nested(100000, true) + "}", false},
  };
  for (auto& c : cases) {
    std::string error;
    auto j = ParseJson(c.text, &error);
    EXPECT_EQ(j.has_value(), c.ok) << c.text.substr(0, 40);
    if (!c.ok) {
      // The unclosed text must give this message too, not a syntax error, which shows that parsing
      // stopped at the cap and never reached the end.
      EXPECT_EQ(error, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels")
          << c.text.substr(0, 40);
    }
    // The view over the same text says the same.
    EXPECT_EQ(JsonNode::Parse(c.text).IsEmpty(), !c.ok);
  }
  // Comments only where asked for; the ordered form for tools that write files back.
  EXPECT_FALSE(ParseJson("// c\n{}"));
  EXPECT_TRUE(ParseJson("// c\n{}", nullptr, /*comments=*/true));
  auto ordered = ParseJson<nlohmann::ordered_json>(R"({"b": 1, "a": 2})");
  ASSERT_TRUE(ordered);
  // ordered_json keeps the order of the text, while plain nlohmann::json would sort "a" first.
  EXPECT_EQ(ordered->begin().key(), "b");
  EXPECT_FALSE(ParseJson<nlohmann::ordered_json>(Nested(100000, true)));
}

}  // namespace
}  // namespace engine
