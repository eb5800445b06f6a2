/*
 * Checks how curves evaluate, order their keys and load from JSON. Between two keys the value is a
 * cubic Hermite blend of their values and tangents, unless a step holds the earlier value; outside
 * the keys the nearest end value holds. Loading gives null for malformed data and an error text
 * that starts with the path of the offending element.
 */
#include "platform/core/curve.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

struct EvalCase {
  const char* name;
  Curve curve;
  float time;
  float expected;
};

TEST(CurveTest, EvaluatesLikeAuthoringTools) {
  Curve linear = Curve::Linear(0, 0, 1, 2);
  // Zero tangents at both ends reduce the blend to 3t^2 - 2t^3: at 0.25 that is 0.1875 - 0.03125 =
  // 0.15625.
  Curve flat = Curve::EaseInOut(0, 0, 1, 1);
  // A key lists time, value, in tangent, out tangent and an optional step flag. An infinite
  // tangent on either side of the interval, or the flag on its first key, holds the first value
  // until the next key's time.
  Curve step{{0, 1, 0, kInfiniteTangent}, {1, 3, 0, 0}};
  Curve stepIn{{0, 1, 0, 0}, {1, 3, kInfiniteTangent, 0}};
  Curve stepFlag{{0, 1, 0, 0, true}, {1, 3, 0, 0}};
  // Out of order on purpose: evaluation sorts by time.
  Curve three{{2, 0, 0, 0}, {0, 0, 0, 0}, {1, 4, 0, 0}};
  Curve sloped{{0, 0, 0, 4}, {2, 0, 0, 0}};
  const EvalCase cases[] = {
      {"linear before range", linear, -1, 0},
      {"linear first key", linear, 0, 0},
      {"linear quarter", linear, 0.25f, 0.5f},
      {"linear half", linear, 0.5f, 1},
      {"linear last key", linear, 1, 2},
      {"linear after range", linear, 5, 2},
      {"flat tangents half", flat, 0.5f, 0.5f},
      {"flat tangents quarter (smoothstep)", flat, 0.25f, 0.15625f},
      {"infinite out-tangent holds", step, 0.99f, 1},
      {"infinite out-tangent at next key", step, 1, 3},
      {"infinite in-tangent holds", stepIn, 0.5f, 1},
      {"step flag holds", stepFlag, 0.7f, 1},
      {"unsorted keys: peak", three, 1, 4},
      {"unsorted keys: rising", three, 0.5f, 2},
      {"unsorted keys: falling", three, 1.5f, 2},
      // h10(0.5) * dt * m0 = 0.125 * 2 * 4 = 1: the tangent is scaled by the key interval.
      {"tangent scaled by interval", sloped, 1, 1},
      {"single key", Curve::Constant(7), 3, 7},
      {"empty curve", Curve{}, 1, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.time), c.expected, 1e-5f) << c.name;
}

TEST(CurveTest, KeysReadableByIndexInTimeOrder) {
  Curve c{{1.5f, 3, 0, 0}, {0, 1, 0, 0}, {0.5f, 2, 0, 0}};
  ASSERT_EQ(c.KeyCount(), 3u);
  EXPECT_FLOAT_EQ(c.KeyTime(0), 0);
  EXPECT_FLOAT_EQ(c.KeyTime(1), 0.5f);
  EXPECT_FLOAT_EQ(c.KeyTime(2), 1.5f);
  EXPECT_FLOAT_EQ(c.KeyValue(2), 3);
  EXPECT_FLOAT_EQ(c.EndTime(), 1.5f);
  // The new key goes between 0.5 and 1.5, so index 2 now means this key and the old one moves to
  // index 3. Indices held across an insertion can go stale.
  c.AddKey(1.0f, 9);
  EXPECT_FLOAT_EQ(c.KeyTime(2), 1.0f);
  EXPECT_FLOAT_EQ(c.KeyValue(2), 9);
}

TEST(CurveTest, ParsesEveryAuthoredForm) {
  // Tangents may be left out of a compact key, and infinity is written as the string "inf" because
  // JSON has no number for it.
  auto compact = Curve::FromJson(R"({"keys": [[0, 0], [1, 2, 2, "inf"], [2, 5]]})"_json, nullptr);
  ASSERT_TRUE(compact);
  EXPECT_EQ(compact->KeyCount(), 3u);
  EXPECT_TRUE(std::isinf(compact->Key(1).outTangent));
  EXPECT_FLOAT_EQ(compact->Evaluate(1.5f), 2);  // the step holds the value of key 1

  auto objects = Curve::FromJson(
      R"({"keys": [{"time": 0, "value": 1}, {"time": 1, "value": 3, "inTangent": 0, "step": true},
                   {"time": 2, "value": 0}]})"_json,
      nullptr);
  ASSERT_TRUE(objects);
  EXPECT_FLOAT_EQ(objects->Evaluate(1.5f), 3);

  // A data asset holding one curve.
  auto wrapped =
      Curve::FromJson(R"({"curve": {"keys": [[0, 0, 1, 1], [1, 1, 1, 1]]}})"_json, nullptr);
  ASSERT_TRUE(wrapped);
  // Both tangents equal the slope between the keys, so the cubic collapses to a straight line and
  // returns its input.
  EXPECT_NEAR(wrapped->Evaluate(0.3f), 0.3f, 1e-5f);
}

TEST(CurveTest, BadJsonNamesThePlace) {
  struct Case {
    const char* json;
    const char* where;
  };
  // Path indices count from zero, so /keys/1/1 is the value of the second key. Misspelt member
  // names are rejected rather than ignored, and the path then ends in the unknown name.
  const Case cases[] = {
      {R"({"keys": [[0]]})", "/keys/0"},
      {R"({"keys": [[0, 1], [1, "x"]]})", "/keys/1/1"},
      {R"({"keys": [{"time": 0, "valu": 1}]})", "/keys/0/valu"},
      {R"({"keys": [[0, 1, "up", 0]]})", "/keys/0/2"},
      {R"({"kees": []})", "/kees"},
      {R"({"keys": 3})", "/keys"},
      {R"("curve")", "/"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(Curve::FromJson(nlohmann::json::parse(c.json), &error), nullptr) << c.json;
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the rest of the message free.
    EXPECT_EQ(error.rfind(c.where, 0), 0u) << c.json << " -> " << error;
  }
}

}  // namespace
}  // namespace engine
