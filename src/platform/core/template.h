// Node trees from JSON, templates (authored nodes parsed once and cloned many times), and clones.
//
// A node:
//   { "name": "Balloon",              default "Node"
//     "active": true,                 default true
//     "position": [x, y] or [x, y, z] local; [x, y] keeps z
//     "rotation": 30,                 degrees about the view axis
//     "scale": 2 or [x, y] or [x, y, z]
//     "layer": 0,                     0..31
//     "components": [ { "type": "SpriteRenderer", "enabled": true, ...fields } ],
//     "children": [ ...nodes ] }
//
// A template instance (in a scene or in another template):
//   { "template": "templates/Balloon",  resource path of the template file
//     "count": 5,                       optional: place 5 clones (the pool form)
//     "name", "active", "position", "rotation", "scale", "layer": optional, set on each clone's
//                                       root (missing keys keep the template's values)
//     "components": [...], "children": [...]: optional, added to each clone's root
//     "overrides": {
//       "": { "ItemBalloon": { "_speed": 2 } },          "" is the clone's root
//       "Body/Shine": { "active": false,                 node keys as above (not children)
//                       "SpriteRenderer": { "color": "#ff8800" },
//                       "SpriteRenderer#1": { ... } } } } the second SpriteRenderer there
// Override keys are child paths from the clone's root. In each, lowercase node keys change the
// node, and component type names change that node's first component of that type ("Type#i" the
// i-th, from 0) field by field; fields not named keep the template's values. Ref values in
// instance keys and overrides are node paths of the file that places the template, like every
// ref in that file.
//
// Names with "count": one clone keeps its name; with N > 1 the first is "Name" and the rest
// "Name (1)" ... "Name (N-1)", so each has its own path and pools can find them by index.
//
// A file's root is a node (a template's root may itself be a template instance). Ref paths in a
// file start at its root ("." is the root itself). Load errors name the file and the JSON
// pointer; a file with any error does not load.
//
// Limits, so a bad file is refused with one line instead of taking the memory or the stack: a
// "count" is at most kMaxCloneCount, one file builds at most kMaxNodesPerFile nodes (clones of
// its templates included) and no node of it lies deeper than kMaxTreeDepth (templates placing
// templates add up).
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/node.h"
#include "platform/core/serialize.h"

namespace engine {

class Resources;

inline constexpr int kMaxCloneCount = 1000;
inline constexpr int kMaxNodesPerFile = 20000;
inline constexpr int kMaxTreeDepth = 256;

// A parsed template: its prototype tree lives outside any World, so no hook ever runs on it.
class Template {
 public:
  Template(std::string path, std::unique_ptr<Node> root);
  const std::string& Path() const { return _path; }
  const Node* Root() const { return _root.get(); }
  // Nodes in the prototype, and its levels (1: the root alone).
  int NodeCount() const { return _nodeCount; }
  int Depth() const { return _depth; }

 private:
  std::string _path;
  std::unique_ptr<Node> _root;
  int _nodeCount = 0;
  int _depth = 0;
};

// Builds one file's nodes. Components are created and their fields read as nodes are made; ref
// fields are resolved by Finish() once everything is built, so Awake sees them.
class NodeBuilder {
 public:
  explicit NodeBuilder(LoadContext& ctx) : _ctx(ctx) {}

  // Builds the tree the JSON describes as a detached node (nullptr when nothing could be built).
  std::unique_ptr<Node> BuildRoot(const nlohmann::json& j);
  // Builds the nodes of `j` (one, or "count" clones) as children of `parent`.
  void BuildChild(Node* parent, const nlohmann::json& j, const std::string& pointer);
  // Builds the "children" of `j` under `parent`; other keys of `j` must be among `allowed`.
  void BuildChildrenOf(Node* parent, const nlohmann::json& j,
                       std::initializer_list<std::string_view> allowed);
  // Resolves every ref read so far against ctx.RefRoot(). True when the load had no error.
  bool Finish();

  // The builder keeps pointers into the JSON until Finish(): a temporary would dangle.
  std::unique_ptr<Node> BuildRoot(nlohmann::json&&) = delete;
  void BuildChild(Node*, nlohmann::json&&, const std::string&) = delete;

 private:
  struct PendingRefs {
    Component* component;
    const nlohmann::json* fields;
    std::string pointer;
  };
  std::unique_ptr<Node> BuildNode(const nlohmann::json& j, const std::string& pointer, int index,
                                  int count);
  std::unique_ptr<Node> BuildInstance(const nlohmann::json& j, const std::string& pointer,
                                      int index, int count);
  void ApplyNodeKeys(Node* n, const nlohmann::json& j, const std::string& pointer, bool instance,
                     int index, int count);
  void AddComponents(Node* n, const nlohmann::json& list, const std::string& pointer);
  void AddChildren(Node* n, const nlohmann::json& list, const std::string& pointer);
  void ApplyOverrides(Node* root, const nlohmann::json& overrides, const std::string& pointer);
  void ReadComponent(Component* c, const nlohmann::json& fields, const std::string& pointer,
                     std::initializer_list<std::string_view> extraKeys);
  // Counts `nodes` more nodes, `depth` levels below the current one; false (one error for the
  // file) past the limits.
  bool Admit(int nodes, int depth, const std::string& pointer);

  LoadContext& _ctx;
  std::vector<PendingRefs> _pending;
  int _nodes = 0;  // built so far, clones included
  int _level = 0;  // of the node being built (0: the root or a scene's top level)
  bool _overLimit = false;
};

// The built-in template loader: "<path>.json" parsed into a prototype.
std::shared_ptr<Template> LoadTemplate(Resources& resources, const std::string& path);

// A deep copy of a node subtree, detached: every node and registered component re-created, fields
// copied through Fields(). Refs into the subtree point at the copies, others keep their target;
// resources are shared. Components of unregistered classes are left out (logged).
std::unique_ptr<Node> CloneNode(const Node& source);

// A clone of `prototype` added as the last child of `parent`; its hooks run (Awake, OnEnable)
// as it joins when `parent` is active in a live scene. nullptr (logged) without a parent.
Node* Instantiate(const Node* prototype, Node* parent);
Node* Instantiate(const Template& t, Node* parent);
// Loads (or takes from the cache) the template at a resource path, through the current Engine.
Node* Instantiate(std::string_view templatePath, Node* parent);

}  // namespace engine
