// A forgiving view of a JSON document, for data from outside (remote settings, downloaded
// lists): a missing key, an index past the end or a read of the wrong type gives an empty node or
// the default, never an exception.
//
//   JsonNode doc = JsonNode::Parse(text);         // bad text: an empty node
//   int state = doc["o"]["state"].AsInt(0);
//   for (const JsonNode& app : doc["o"]["order"].Elements()) ...
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The deepest nesting of arrays and objects in any JSON the game reads (settings, the store,
// assets, records). Authored files stay far below it; a deeper file is refused while it is being
// parsed, so nothing after the parser (dumps, copies, node trees) ever recurses deeper than this.
inline constexpr int kMaxJsonDepth = 64;

namespace detail {
struct JsonTooDeep {};
}  // namespace detail

// Parses text with the depth cap. std::nullopt when it is not JSON or nests deeper than
// kMaxJsonDepth; `error`, if given, says why. `comments`: allow // and /* */ comments (assets).
// Json is nlohmann::json or nlohmann::ordered_json.
template <class Json = nlohmann::json>
std::optional<Json> ParseJson(std::string_view text, std::string* error = nullptr,
                              bool comments = false) {
  // The parser keeps its own stack (no recursion); the callback stops it at the first container
  // past the cap, before anything deeper is built.
  auto cap = [](int depth, typename Json::parse_event_t event, Json&) {
    if ((event == Json::parse_event_t::object_start ||
         event == Json::parse_event_t::array_start) &&
        depth >= kMaxJsonDepth)
      throw detail::JsonTooDeep{};
    return true;
  };
  try {
    return Json::parse(text.begin(), text.end(), cap, /*allow_exceptions=*/true, comments);
  } catch (const detail::JsonTooDeep&) {
    if (error) *error = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  } catch (const typename Json::exception& e) {
    if (error) *error = e.what();
  }
  return std::nullopt;
}

class JsonNode {
 public:
  JsonNode() = default;
  // A view of a whole document (copied in).
  explicit JsonNode(nlohmann::json value);

  // Parses text (ParseJson); an empty node when it is not JSON (error, if given, says why).
  static JsonNode Parse(std::string_view text, std::string* error = nullptr);

  // Empty: absent, or JSON null.
  bool IsEmpty() const { return !_at || _at->is_null(); }
  bool Exists() const { return _at != nullptr; }
  bool IsObject() const { return _at && _at->is_object(); }
  bool IsArray() const { return _at && _at->is_array(); }
  bool IsString() const { return _at && _at->is_string(); }
  bool IsNumber() const { return _at && _at->is_number(); }
  bool IsBool() const { return _at && _at->is_boolean(); }
  bool Has(std::string_view key) const;

  JsonNode operator[](std::string_view key) const;
  JsonNode operator[](const char* key) const { return (*this)[std::string_view(key)]; }
  JsonNode operator[](size_t index) const;
  JsonNode operator[](int index) const { return index < 0 ? JsonNode() : (*this)[size_t(index)]; }

  // Elements of an array or members of an object; 0 otherwise.
  size_t Size() const;
  std::vector<JsonNode> Elements() const;
  std::vector<std::pair<std::string, JsonNode>> Members() const;

  // The value when it has that type (numbers: when it fits), else the default.
  std::string AsString(std::string_view def = {}) const;
  int AsInt(int def = 0) const;
  int64_t AsInt64(int64_t def = 0) const;
  double AsDouble(double def = 0) const;
  float AsFloat(float def = 0) const { return float(AsDouble(def)); }
  bool AsBool(bool def = false) const;

  // The JSON text of this node ("" when absent).
  std::string Dump() const;
  // The underlying value, or nullptr.
  const nlohmann::json* Raw() const { return _at; }

 private:
  JsonNode(std::shared_ptr<const nlohmann::json> doc, const nlohmann::json* at)
      : _doc(std::move(doc)), _at(at) {}
  std::shared_ptr<const nlohmann::json> _doc;  // keeps the document alive for every child view
  const nlohmann::json* _at = nullptr;
};

}  // namespace engine
