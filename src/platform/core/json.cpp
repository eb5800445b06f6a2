/*
 * Reads JSON through small views that share one constant document. Each view pairs a shared
 * pointer to the whole document with a raw pointer to one value inside it, and a null raw pointer
 * means absent. Lookups hand out further views of the same document, and the As readers turn a
 * view into a plain value or the caller's default, so a chain of lookups needs no checks in
 * between.
 */
#include "platform/core/json.h"

#include <cmath>
#include <limits>

namespace engine {

using nlohmann::json;

JsonNode::JsonNode(json value) {
  auto doc = std::make_shared<const json>(std::move(value));
  // Taken before the move below, which leaves doc null.
  _at = doc.get();
  _doc = std::move(doc);
}

JsonNode JsonNode::Parse(std::string_view text, std::string* error) {
  auto j = ParseJson(text, error);
  return j ? JsonNode(std::move(*j)) : JsonNode();
}

// A key that holds JSON null still counts as present.
bool JsonNode::Has(std::string_view key) const {
  return _at && _at->is_object() && _at->find(key) != _at->end();
}

JsonNode JsonNode::operator[](std::string_view key) const {
  if (!_at || !_at->is_object()) return {};
  auto it = _at->find(key);
  if (it == _at->end()) return {};
  return JsonNode(_doc, &*it);
}

JsonNode JsonNode::operator[](size_t index) const {
  if (!_at || !_at->is_array() || index >= _at->size()) return {};
  return JsonNode(_doc, &(*_at)[index]);
}

size_t JsonNode::Size() const {
  // nlohmann gives a scalar such as a number size 1, hence the container test.
  return _at && (_at->is_array() || _at->is_object()) ? _at->size() : 0;
}

std::vector<JsonNode> JsonNode::Elements() const {
  std::vector<JsonNode> out;
  if (!_at || !_at->is_array()) return out;
  out.reserve(_at->size());
  for (auto& e : *_at) out.push_back(JsonNode(_doc, &e));
  return out;
}

std::vector<std::pair<std::string, JsonNode>> JsonNode::Members() const {
  std::vector<std::pair<std::string, JsonNode>> out;
  if (!_at || !_at->is_object()) return out;
  // nlohmann::json keeps object keys sorted, so members come in key order, not in the order of the
  // text.
  for (auto it = _at->begin(); it != _at->end(); ++it)
    out.emplace_back(it.key(), JsonNode(_doc, &*it));
  return out;
}

std::string JsonNode::AsString(std::string_view def) const {
  if (_at && _at->is_string()) return _at->get<std::string>();
  return std::string(def);
}

int64_t JsonNode::AsInt64(int64_t def) const {
  if (!_at) return def;
  // Tested first because is_number_integer is also true for unsigned values, and one above int64's
  // maximum would turn negative.
  if (_at->is_number_unsigned()) {
    auto u = _at->get<uint64_t>();
    return u > uint64_t(std::numeric_limits<int64_t>::max()) ? def : int64_t(u);
  }
  if (_at->is_number_integer()) return _at->get<int64_t>();
  // Whole floats only: 3.0 gives 3, 2.5 gives def, and NaN fails the test too.
  if (_at->is_number_float()) {
    double d = _at->get<double>();
    // 2^63 as a double: the first value past int64's range.
    if (d != std::floor(d) || !(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
      return def;
    return int64_t(d);
  }
  return def;
}

int JsonNode::AsInt(int def) const {
  if (!IsNumber()) return def;
  // The fallback 2147483648 is one past int's range, so a number AsInt64 refuses, such as 2.5,
  // fails the check below and gives def.
  int64_t v = AsInt64(int64_t(std::numeric_limits<int>::max()) + 1);
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return def;
  return int(v);
}

double JsonNode::AsDouble(double def) const {
  return _at && _at->is_number() ? _at->get<double>() : def;
}

bool JsonNode::AsBool(bool def) const { return _at && _at->is_boolean() ? _at->get<bool>() : def; }

std::string JsonNode::Dump() const { return _at ? _at->dump() : std::string(); }

}  // namespace engine
