/*
 * Keeps keyframes in time order and evaluates the spline between them, for curves built in code,
 * through a field visitor or from JSON. Constructors, Fields and ParseInto only raise the
 * _unsorted flag; Evaluate, Key, StartTime, EndTime and AddKey call SortIfNeeded before they rely
 * on the order, so even a const read may rewrite the key vector. JSON passes from ParseInto to
 * ReadKey to ReadNumber, and the first failure ends the parse. A static initialiser ties the Curve
 * type to its asset loader.
 */
#include "platform/core/curve.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace engine {

void Keyframe::Fields(FieldVisitor& f) {
  f("time", time);
  f("value", value);
  f("inTangent", inTangent);
  f("outTangent", outTangent);
  f("step", step);
}

Curve::Curve(std::initializer_list<Keyframe> keys) : _keys(keys), _unsorted(true) {}
Curve::Curve(std::vector<Keyframe> keys) : _keys(std::move(keys)), _unsorted(true) {}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // Tangents equal to the chord slope reduce the cubic to a straight line: (0, 0) to (2, 6) gives
  // 3 at both keys. Equal times would divide by zero, so they get slope 0.
  float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return Curve{{t0, v0, slope, slope}, {t1, v1, slope, slope}};
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve{{t0, v0, 0, 0}, {t1, v1, 0, 0}};
}

Curve Curve::Constant(float value) { return Curve{{0, value, 0, 0}}; }

void Curve::SortIfNeeded() const {
  if (!_unsorted) return;
  _unsorted = false;
  // Stable insertion sort: keys at equal times keep their authored order.
  for (size_t i = 1; i < _keys.size(); ++i) {
    Keyframe k = _keys[i];
    size_t j = i;
    // The strict comparison stops at an equal time, which is what keeps the sort stable. For times
    // 0, 2, 1 the last key shifts 2 one place right and lands at index 1.
    while (j > 0 && _keys[j - 1].time > k.time) {
      _keys[j] = _keys[j - 1];
      --j;
    }
    _keys[j] = k;
  }
}

float Curve::Evaluate(float time) const {
  SortIfNeeded();
  if (_keys.empty()) return 0;
  if (!(time > _keys.front().time)) return _keys.front().value;  // also catches NaN
  if (time >= _keys.back().time) return _keys.back().value;
  // First key strictly after time; the segment is [hi-1, hi] and has a positive length.
  auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  // The two early returns leave time strictly between the first and last key, so the search result
  // is neither begin nor end and both neighbours exist. With keys at 0, 1, 1, 2, a time of 1 takes
  // the second key at 1 as k0.
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  // Steps must leave before the blend, where an infinite tangent would turn the sum into infinity
  // or NaN.
  if (k0.step || std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
  float dt = k1.time - k0.time;
  float s = (time - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  // Tangents are per unit of time while s runs 0..1, hence the factor dt. EaseInOut(0, 0, 2, 10)
  // at 0.5 has s = 0.25 and h01 = 0.15625, giving 1.5625.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

const Keyframe& Curve::Key(size_t i) const {
  SortIfNeeded();
  return _keys[i];
}

float Curve::StartTime() const {
  SortIfNeeded();
  return _keys.empty() ? 0 : _keys.front().time;
}

float Curve::EndTime() const {
  SortIfNeeded();
  return _keys.empty() ? 0 : _keys.back().time;
}

void Curve::AddKey(const Keyframe& key) {
  SortIfNeeded();
  auto it = std::upper_bound(_keys.begin(), _keys.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  _keys.insert(it, key);
}

void Curve::Fields(FieldVisitor& f) {
  f("keys", _keys);
  // The visitor may have written keys in authored order.
  _unsorted = true;
}

// --- JSON ----------------------------------------------------------------------------------------

namespace {

bool ReadNumber(const nlohmann::json& j, float& out, bool allowInfinite) {
  if (j.is_number()) {
    double d = j.get<double>();
    // Checked as a double, before narrowing, because a value such as 1e39 does not fit a float. On
    // failure out keeps its old value.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
  }
  if (allowInfinite && j.is_string()) {
    const auto& s = j.get_ref<const std::string&>();
    if (s == "inf" || s == "Infinity" || s == "+inf") {
      out = kInfiniteTangent;
      return true;
    }
    if (s == "-inf" || s == "-Infinity") {
      out = -kInfiniteTangent;
      return true;
    }
  }
  return false;
}

bool Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return false;
}

// Fields the JSON leaves out keep what k already holds, so the caller passes a fresh Keyframe; an
// object may omit even its time. On failure k can be half filled.
bool ReadKey(const nlohmann::json& j, Keyframe& k, const std::string& where, std::string* error) {
  if (j.is_array()) {
    if (j.size() != 2 && j.size() != 4)
      return Fail(error, where + ": expected [time, value] or [time, value, in, out]");
    if (!ReadNumber(j[0], k.time, false)) return Fail(error, where + "/0: expected a number");
    if (!ReadNumber(j[1], k.value, false)) return Fail(error, where + "/1: expected a number");
    if (j.size() == 4) {
      if (!ReadNumber(j[2], k.inTangent, true))
        return Fail(error, where + "/2: expected a number or \"inf\"");
      if (!ReadNumber(j[3], k.outTangent, true))
        return Fail(error, where + "/3: expected a number or \"inf\"");
    }
    return true;
  }
  if (!j.is_object()) return Fail(error, where + ": expected an array or an object");
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& name = it.key();
    std::string at = where + "/" + name;
    if (name == "time" || name == "value") {
      if (!ReadNumber(*it, name == "time" ? k.time : k.value, false))
        return Fail(error, at + ": expected a number");
    } else if (name == "inTangent" || name == "outTangent") {
      if (!ReadNumber(*it, name == "inTangent" ? k.inTangent : k.outTangent, true))
        return Fail(error, at + ": expected a number or \"inf\"");
    } else if (name == "step") {
      if (!it->is_boolean()) return Fail(error, at + ": expected true or false");
      k.step = it->get<bool>();
    } else {
      return Fail(error, at + ": unknown field");
    }
  }
  return true;
}

}  // namespace

bool Curve::ParseInto(const nlohmann::json& j, Curve& out, std::string* error) {
  const nlohmann::json* keys = &j;
  std::string where;
  if (j.is_object()) {
    // The wrapper counts only as the sole member. The recursion restarts the path, so errors
    // inside it read /keys/0, without /curve in front.
    if (j.contains("curve") && j.size() == 1) return ParseInto(j["curve"], out, error);
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "keys") return Fail(error, "/" + it.key() + ": unknown field");
    auto k = j.find("keys");
    if (k == j.end()) return Fail(error, "/keys: missing");
    keys = &*k;
    where = "/keys";
  }
  if (!keys->is_array())
    return Fail(error, (where.empty() ? "/" : where) + ": expected an array of keys");
  // Keys collect in a local vector and move into out only after the last one has parsed. An empty
  // array is valid and yields an empty curve.
  std::vector<Keyframe> parsed;
  parsed.reserve(keys->size());
  for (size_t i = 0; i < keys->size(); ++i) {
    Keyframe k;
    if (!ReadKey((*keys)[i], k, where + "/" + std::to_string(i), error)) return false;
    parsed.push_back(k);
  }
  out._keys = std::move(parsed);
  out._unsorted = true;
  return true;
}

std::shared_ptr<Curve> Curve::FromJson(const nlohmann::json& j, std::string* error) {
  auto c = std::make_shared<Curve>();
  if (!ParseInto(j, *c, error)) return nullptr;
  return c;
}

// Curve assets ("<path>.json", any form above). Found through the process-wide record table; the
// first use installs a cached loader on that Resources, so each asset is parsed once.
namespace {

std::shared_ptr<Curve> ParseCurveAsset(Resources& r, const std::string& path) {
  auto j = r.ReadJson(path);
  if (!j) return nullptr;
  std::string error;
  auto c = Curve::FromJson(*j, &error);
  if (!c) LogError(path + ".json: " + error);
  return c;
}

std::shared_ptr<void> InstallAndLoadCurve(Resources& r, const std::string& path) {
  r.RegisterLoader<Curve>(&ParseCurveAsset);
  return r.LoadAny(typeid(Curve), path);
}

// The comma expression gives the Register call a bool result, so the call runs when this constant
// is initialised.
[[maybe_unused]] const bool kRegistered =
    (RecordRegistry::Instance().Register(typeid(Curve), &InstallAndLoadCurve), true);

}  // namespace

}  // namespace engine
