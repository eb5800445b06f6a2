// Keyframed curves: Hermite keys (time, value, in- and out-tangent) evaluated the way animation
// tools draw them. Before the first key the curve holds the first value, after the last key the
// last value; between two keys it is the cubic Hermite spline through both values, using the left
// key's out-tangent and the right key's in-tangent (slopes in value per second). An infinite
// tangent on either side makes that segment a step that holds the left value.
//
// Authored inline (a component field) or as a data asset:
//   {"keys": [[t, v], [t, v, inTangent, outTangent], ...]}
//   {"keys": [{"time": t, "value": v, "inTangent": a, "outTangent": b, "step": false}, ...]}
// A tangent may be written "inf" / "-inf" (strings) for a step. "step": true on a key makes the
// segment after it hold the key's value. Keys may come in any order; they are kept sorted by time.
// A data asset may also wrap the curve: {"curve": {"keys": [...]}}.
//
// A curve field of a component or record is read by the common field reader, which takes the
// object form of the keys (steps there via "step": true). Curve assets (Resources::Load<Curve>,
// a resource field of type std::shared_ptr<Curve>) go through FromJson and take every form.
#pragma once

#include <initializer_list>
#include <limits>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {

class FieldVisitor;

inline constexpr float kInfiniteTangent = std::numeric_limits<float>::infinity();

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  // Holds this key's value until the next key (same as an infinite out-tangent).
  bool step = false;

  void Fields(FieldVisitor& f);
};

class Curve {
 public:
  Curve() = default;
  Curve(std::initializer_list<Keyframe> keys);
  explicit Curve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1), clamped outside.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: an ease-in-out from (t0, v0) to (t1, v1).
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  static Curve Constant(float value);

  // 0 for an empty curve.
  float Evaluate(float time) const;

  size_t KeyCount() const { return _keys.size(); }
  bool Empty() const { return _keys.empty(); }
  // The key at index i in time order. i must be < KeyCount().
  const Keyframe& Key(size_t i) const;
  float KeyTime(size_t i) const { return Key(i).time; }
  float KeyValue(size_t i) const { return Key(i).value; }
  // Time of the first and last key; 0 for an empty curve.
  float StartTime() const;
  float EndTime() const;

  // Adds a key keeping time order (a key at the same time as an existing one goes after it).
  void AddKey(const Keyframe& key);
  void AddKey(float time, float value) { AddKey(Keyframe{time, value}); }
  void Clear() { _keys.clear(); }

  void Fields(FieldVisitor& f);

  // Parses the authored forms above. Returns nullptr and fills *error (when given) on bad input.
  static std::shared_ptr<Curve> FromJson(const nlohmann::json& j, std::string* error);
  // The same, into an existing curve; false on error (the curve is left unchanged).
  static bool ParseInto(const nlohmann::json& j, Curve& out, std::string* error);

 private:
  void SortIfNeeded() const;

  // Mutable so that keys written straight into the vector by a field visitor are sorted on the
  // first evaluation (insertion sort: no allocation, keys are nearly always sorted already).
  mutable std::vector<Keyframe> _keys;
  mutable bool _unsorted = false;
};

}  // namespace engine
