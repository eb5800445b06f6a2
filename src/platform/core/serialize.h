// Authored fields to and from JSON, and field-by-field copies for clones. Everything goes through
// the one Fields() list of a component or record (fields.h), so loading and cloning agree.
//
// JSON forms the reader accepts (a missing key keeps the field's default):
//   bool: true/false           int: an integral number      float, double: any number
//   string: "text"             enum: its integer, or its name when EnumNames<E> gives names
//   Vec2: [x, y] or {"x", "y"} Vec3: [x, y], [x, y, z] or {"x", "y", "z"} ([x, y] keeps z)
//   Color: [r, g, b(, a)] floats 0..1, {"r","g","b","a"}, "#rrggbb" or "#rrggbbaa"
//   Ref<T>: a node path from the root node of the file being loaded ("Panel/Button"); "." is
//           that root; "" or null is none. For Ref<SomeComponent> the node's component of that
//           type. Resolved in a second pass, after the whole file is built.
//   std::shared_ptr<R>: a resource path ("sprites/balloons/simple_body"), loaded through
//           Resources; "" or null is none.
//   std::vector<T>: a JSON array (replaces the whole list); a record: a JSON object.
// Wrong types and unknown keys are load errors. Each error names the file and the JSON pointer
// inside it: "scenes/GameScene.json: /children/3/components/0/_speed: expected a number".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/core/fields.h"

namespace engine {

class Node;
class Component;
class Resources;

// What one load of one file shares: its name for messages, where refs resolve, the errors so far.
class LoadContext {
 public:
  LoadContext(std::string file, Resources* resources)
      : _file(std::move(file)), _resources(resources) {}

  const std::string& File() const { return _file; }
  Resources* GetResources() const { return _resources; }
  // Ref paths are resolved from here; nullptr where the file has no node tree (records).
  Node* RefRoot() const { return _refRoot; }
  void SetRefRoot(Node* root) { _refRoot = root; }

  // Logs "<file>: <pointer>: <message>" and remembers it.
  void Error(std::string_view jsonPointer, std::string_view message);
  bool HasErrors() const { return !_errors.empty(); }
  const std::vector<std::string>& Errors() const { return _errors; }

 private:
  std::string _file;
  Resources* _resources;
  Node* _refRoot = nullptr;
  std::vector<std::string> _errors;
};

// A JSON pointer segment for a key: "~" and "/" escaped as the pointer syntax wants.
std::string JsonPointerSegment(std::string_view key);

enum class FieldPass {
  Values,  // every field but refs (refs are only checked to be strings or null)
  Refs,    // refs only: run after the whole file is built
};

// Reads the fields visited by `visit` from `object` (the JSON at `pointer`). In the Values pass,
// keys that no field claims are errors unless listed in `extraKeys` (e.g. "type").
void ReadFields(const nlohmann::json& object, const std::string& pointer, LoadContext& ctx,
                FieldPass pass, const std::function<void(FieldVisitor&)>& visit,
                std::initializer_list<std::string_view> extraKeys = {});

template <HasFields T>
void ReadFields(const nlohmann::json& object, const std::string& pointer, LoadContext& ctx,
                FieldPass pass, T& target, std::initializer_list<std::string_view> extraKeys = {}) {
  ReadFields(
      object, pointer, ctx, pass, [&target](FieldVisitor& v) { target.Fields(v); }, extraKeys);
}

// Both passes over a record that lives outside any node tree; false on any error.
template <HasFields T>
bool ReadRecord(const nlohmann::json& object, LoadContext& ctx, T& target) {
  ReadFields(object, "", ctx, FieldPass::Values, target);
  ReadFields(object, "", ctx, FieldPass::Refs, target);
  return !ctx.HasErrors();
}

// The fields as JSON in the reader's forms. Refs become paths from `refRoot` (null when the
// target is outside it); resources become their paths when `resources` knows them.
nlohmann::json WriteFields(const std::function<void(FieldVisitor&)>& visit, const Node* refRoot,
                           const Resources* resources);
template <HasFields T>
nlohmann::json WriteFields(T& source, const Node* refRoot = nullptr,
                           const Resources* resources = nullptr) {
  return WriteFields([&source](FieldVisitor& v) { source.Fields(v); }, refRoot, resources);
}

// --- Copies for clones -----------------------------------------------------------------------

// Every visited value of one object in visit order: what a clone replays into its copy.
struct FieldTape {
  using Value = std::variant<bool, int, float, double, std::string, Vec2, Vec3, Color, Object*,
                             std::shared_ptr<void>, size_t>;
  std::vector<Value> values;
};

// Object -> its copy, for refs that point inside the subtree being cloned.
using CloneMap = std::unordered_map<const Object*, Object*>;

void RecordFields(const std::function<void(FieldVisitor&)>& visit, FieldTape& tape);
// Replays a tape into an object of the same type. Refs found in `remap` point at the copies,
// others keep their target; resources are shared. False if the tape does not fit the fields.
bool ReplayFields(const std::function<void(FieldVisitor&)>& visit, const FieldTape& tape,
                  const CloneMap* remap);

// Copies the authored fields of `from` onto `to` (same class).
bool CopyFields(Component& from, Component& to, const CloneMap* remap, FieldTape& scratch);
template <HasFields T>
void CopyRecord(T& from, T& to) {
  FieldTape tape;
  RecordFields([&from](FieldVisitor& v) { from.Fields(v); }, tape);
  ReplayFields([&to](FieldVisitor& v) { to.Fields(v); }, tape, nullptr);
}

}  // namespace engine
