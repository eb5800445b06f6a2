/*
 * Builds node trees from JSON and copies existing trees. NodeBuilder creates nodes and components
 * depth first, reads plain values at once and queues each component for a second pass that
 * resolves refs. The order is therefore BuildRoot or BuildChildrenOf, then
 * LoadContext::SetRefRoot, then Finish, with the JSON alive throughout. A node that names a
 * template starts as a clone of that template's loaded tree and is then changed by its own keys
 * and overrides. Errors collect in the shared LoadContext, and building usually goes on past them
 * so that one load can report several.
 */
#include "platform/core/template.h"

#include <algorithm>
#include <cctype>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/particles.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace engine {

using nlohmann::json;

namespace {

// The key is escaped, so an override path such as "Panel/Button" stays one pointer segment,
// "Panel~1Button". An index needs no escaping.
std::string Child(const std::string& pointer, std::string_view key) {
  return pointer + "/" + JsonPointerSegment(key);
}
std::string Child(const std::string& pointer, size_t index) {
  return pointer + "/" + std::to_string(index);
}

// Reads 2..3 numbers; false (no change) on any error.
bool ReadNumbers(const json& v, float* out, size_t& n) {
  if (!v.is_array() || v.size() < 2 || v.size() > 3) return false;
  for (size_t i = 0; i < v.size(); ++i) {
    if (!v[i].is_number()) return false;
    out[i] = float(v[i].get<double>());
  }
  n = v.size();
  return true;
}

// Applies a node key (name, active, position, rotation, scale, layer); false for any other key.
bool ApplyNodeKey(Node* n, const std::string& key, const json& v, const std::string& pointer,
                  LoadContext& ctx) {
  // True means the key was recognised, even when its value was wrong and an error was logged.
  // False leaves the caller to decide: an unknown key in a node object, perhaps a component type
  // in an override.
  std::string at = Child(pointer, key);
  if (key == "name") {
    if (!v.is_string()) return ctx.Error(at, "expected a string"), true;
    n->SetName(v.get<std::string>());
  } else if (key == "active") {
    if (!v.is_boolean()) return ctx.Error(at, "expected true or false"), true;
    n->SetActive(v.get<bool>());
  } else if (key == "position") {
    Vec3 p = n->LocalPosition();
    // The scratch array starts from the current position, so two numbers keep z: [1, 2] on (0, 0,
    // 5) gives (1, 2, 5). On a bad value the node is not touched.
    float c[3] = {p.x, p.y, p.z};
    size_t count = 0;
    if (!ReadNumbers(v, c, count)) return ctx.Error(at, "expected [x, y] or [x, y, z]"), true;
    n->SetLocalPosition({c[0], c[1], c[2]});
  } else if (key == "rotation") {
    if (!v.is_number()) return ctx.Error(at, "expected a number (degrees)"), true;
    n->SetLocalRotation(float(v.get<double>()));
  } else if (key == "scale") {
    if (v.is_number()) {
      n->SetLocalScale(float(v.get<double>()));
    } else {
      Vec3 s = n->LocalScale();
      float c[3] = {s.x, s.y, s.z};
      size_t count = 0;
      if (!ReadNumbers(v, c, count))
        return ctx.Error(at, "expected a number, [x, y] or [x, y, z]"), true;
      n->SetLocalScale(Vec3{c[0], c[1], c[2]});
    }
  } else if (key == "layer") {
    // The JSON library stores 3.0 as a float, so it is rejected here although its value is whole.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
      return ctx.Error(at, "expected an integer from 0 to 31"), true;
    n->SetLayer(int(v.get<int64_t>()));
  } else {
    return false;
  }
  return true;
}

// The index-th component (from 0) whose registered name is `type`.
Component* FindComponentByType(Node* n, std::string_view type, int index) {
  // Only live components of the wanted type count towards the index, so index 1 is the second such
  // component wherever others stand between them.
  for (auto& c : n->Components()) {
    if (c->IsDestroyed() || type != c->TypeName()) continue;
    if (index-- == 0) return c.get();
  }
  return nullptr;
}

}  // namespace

// --- NodeBuilder ---------------------------------------------------------------------------------

std::unique_ptr<Node> NodeBuilder::BuildRoot(const json& j) {
  if (!j.is_object()) {
    _ctx.Error("", "expected a node object");
    return nullptr;
  }
  // The error does not stop the build; the root is still made once, as index 0 of 1, so that
  // errors further down are reported too.
  if (j.contains("count")) _ctx.Error("/count", "the root of a file cannot have a count");
  return j.contains("template") ? BuildInstance(j, "", 0, 1) : BuildNode(j, "", 0, 1);
}

void NodeBuilder::BuildChild(Node* parent, const json& j, const std::string& pointer) {
  if (!j.is_object()) {
    _ctx.Error(pointer, "expected a node object");
    return;
  }
  int count = 1;
  if (auto it = j.find("count"); it != j.end()) {
    if (!it->is_number_integer() || it->get<int64_t>() < 0) {
      _ctx.Error(Child(pointer, "count"), "expected a whole number of clones (0 or more)");
      return;
    }
    // The limit is checked on the 64-bit value, before it is narrowed to int below.
    if (it->get<int64_t>() > kMaxCloneCount) {
      _ctx.Error(Child(pointer, "count"), "a count of " + it->dump() + " is more than " +
                                              std::to_string(kMaxCloneCount) + " clones");
      return;
    }
    count = int(it->get<int64_t>());
  }
  bool instance = j.contains("template");
  // A count of 0 builds nothing and is no error. Each clone is a fresh build from the same JSON
  // rather than a copy of the first one, and _overLimit ends the loop once the file's budget is
  // spent.
  for (int i = 0; i < count && !_overLimit; ++i) {
    size_t errorsBefore = _ctx.Errors().size();
    auto n = instance ? BuildInstance(j, pointer, i, count) : BuildNode(j, pointer, i, count);
    if (n) parent->AddChild(std::move(n));
    // Every clone would repeat the same messages.
    if (_ctx.Errors().size() != errorsBefore) break;
  }
}

// Fills a parent that the caller already owns. The other top-level keys are only checked against
// `allowed`; reading them is left to the caller.
void NodeBuilder::BuildChildrenOf(Node* parent, const json& j,
                                  std::initializer_list<std::string_view> allowed) {
  if (!j.is_object()) {
    _ctx.Error("", "expected an object");
    return;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() == "children") continue;
    if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
      _ctx.Error(Child("", it.key()), "unknown key '" + it.key() + "' here");
  }
  if (auto it = j.find("children"); it != j.end()) AddChildren(parent, *it, "/children");
}

// Called before nodes are created, so a tree that is too large is refused before it is allocated.
// `depth` is the height of what is about to be added: a template 4 levels deep placed where _level
// is 3 reaches level 7. Once a limit is hit, _overLimit stays set, which stops the building loops
// and keeps the message from repeating.
bool NodeBuilder::Admit(int nodes, int depth, const std::string& pointer) {
  if (_overLimit) return false;
  if (_level + depth > kMaxTreeDepth) {
    _ctx.Error(pointer, "the nodes nest more than " + std::to_string(kMaxTreeDepth) +
                            " levels deep (templates included)");
    _overLimit = true;
  } else if (nodes > kMaxNodesPerFile - _nodes) {
    // Comparing with the remaining budget avoids the sum _nodes + nodes, which could overflow for
    // a large template.
    _ctx.Error(pointer, "the file builds more than " + std::to_string(kMaxNodesPerFile) +
                            " nodes (clones of templates included)");
    _overLimit = true;
  } else {
    _nodes += nodes;
  }
  return !_overLimit;
}

// Components and children are built after the node keys, whatever their order in the JSON.
// Children hang on this node before it is itself attached to a parent.
std::unique_ptr<Node> NodeBuilder::BuildNode(const json& j, const std::string& pointer, int index,
                                             int count) {
  if (!Admit(1, 1, pointer)) return nullptr;
  auto n = std::make_unique<Node>("Node");
  ApplyNodeKeys(n.get(), j, pointer, false, index, count);
  if (auto it = j.find("components"); it != j.end())
    AddComponents(n.get(), *it, Child(pointer, "components"));
  if (auto it = j.find("children"); it != j.end())
    AddChildren(n.get(), *it, Child(pointer, "children"));
  return n;
}

// Layers the changes in a fixed order: cloned tree, node keys, added components, added children,
// overrides. Overrides come last, so they see the added components as well, and these count in a
// "Type#index" lookup.
std::unique_ptr<Node> NodeBuilder::BuildInstance(const json& j, const std::string& pointer,
                                                 int index, int count) {
  const json& ref = j["template"];
  std::string at = Child(pointer, "template");
  if (!ref.is_string() || ref.get_ref<const std::string&>().empty()) {
    _ctx.Error(at, "expected a template path");
    return nullptr;
  }
  const std::string& path = ref.get_ref<const std::string&>();
  if (!_ctx.GetResources()) {
    _ctx.Error(at, "no resources to load template '" + path + "' from");
    return nullptr;
  }
  auto t = _ctx.GetResources()->Load<Template>(path);
  if (!t) {
    _ctx.Error(at, "template '" + path + "' did not load");
    return nullptr;
  }
  // Charges the template's whole tree at once, from the counts taken when it was constructed.
  // Children added by this instance are charged separately as they are built.
  if (!Admit(t->NodeCount(), t->Depth(), pointer)) return nullptr;
  auto n = CloneNode(*t->Root());
  ApplyNodeKeys(n.get(), j, pointer, true, index, count);
  if (auto it = j.find("components"); it != j.end())
    AddComponents(n.get(), *it, Child(pointer, "components"));
  if (auto it = j.find("children"); it != j.end())
    AddChildren(n.get(), *it, Child(pointer, "children"));
  if (auto it = j.find("overrides"); it != j.end())
    ApplyOverrides(n.get(), *it, Child(pointer, "overrides"));
  return n;
}

void NodeBuilder::ApplyNodeKeys(Node* n, const json& j, const std::string& pointer, bool instance,
                                int index, int count) {
  // Walks every key so that a misspelt one is reported. Keys handled elsewhere are skipped, and
  // "template" and "overrides" pass only on an instance.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    if (ApplyNodeKey(n, key, *it, pointer, _ctx)) continue;
    if (key == "components" || key == "children" || key == "count") continue;
    if (instance && (key == "template" || key == "overrides")) continue;
    if (key == "overrides")
      _ctx.Error(Child(pointer, key), "overrides need a \"template\" on the same node");
    else
      _ctx.Error(Child(pointer, key), "unknown node key '" + key + "'");
  }
  // Runs after the loop so that it extends the authored name: a count of 3 on "Balloon" gives
  // "Balloon", "Balloon (1)" and "Balloon (2)".
  if (count > 1 && index > 0) n->SetName(n->Name() + " (" + std::to_string(index) + ")");
}

void NodeBuilder::AddComponents(Node* n, const json& list, const std::string& pointer) {
  if (!list.is_array()) {
    _ctx.Error(pointer, "expected an array of components");
    return;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const json& cj = list[i];
    std::string at = Child(pointer, i);
    if (!cj.is_object()) {
      _ctx.Error(at, "expected a component object");
      continue;
    }
    auto type = cj.find("type");
    if (type == cj.end() || !type->is_string()) {
      _ctx.Error(Child(at, "type"), "expected the component's type name");
      continue;
    }
    const std::string& name = type->get_ref<const std::string&>();
    // An unknown type is reported and skipped, and the remaining components are still read.
    auto c = ComponentRegistry::Instance().Create(name);
    if (!c) {
      _ctx.Error(Child(at, "type"), "unknown component type '" + name + "'");
      continue;
    }
    Component* raw = n->AddComponent(std::move(c));
    // "type" and "enabled" are not visited fields, so without this list the Values pass would
    // report them as unknown keys.
    ReadComponent(raw, cj, at, {"type", "enabled"});
  }
}

void NodeBuilder::AddChildren(Node* n, const json& list, const std::string& pointer) {
  if (!list.is_array()) {
    _ctx.Error(pointer, "expected an array of nodes");
    return;
  }
  // Raised only while this node's children are built, so siblings of the node see the old level
  // again. The early return above comes before the increment and keeps the two in balance.
  ++_level;
  for (size_t i = 0; i < list.size() && !_overLimit; ++i) BuildChild(n, list[i], Child(pointer, i));
  --_level;
}

void NodeBuilder::ApplyOverrides(Node* root, const json& overrides, const std::string& pointer) {
  if (!overrides.is_object()) {
    _ctx.Error(pointer, "expected an object of child path -> changes");
    return;
  }
  for (auto it = overrides.begin(); it != overrides.end(); ++it) {
    const std::string& path = it.key();
    std::string at = Child(pointer, path);
    // An empty path means the root of the instance itself.
    Node* target = path.empty() ? root : root->Find(path);
    if (!target) {
      _ctx.Error(at, "no node '" + path + "' in the template");
      continue;
    }
    if (!it->is_object()) {
      _ctx.Error(at, "expected an object of node keys and component types");
      continue;
    }
    for (auto kv = it->begin(); kv != it->end(); ++kv) {
      const std::string& key = kv.key();
      // Node keys are tried first, so a component type named like one of them, such as "layer",
      // could not be reached by an override.
      if (ApplyNodeKey(target, key, *kv, at, _ctx)) continue;
      std::string type = key;
      int index = 0;
      // "Type#1" splits into type "Type" and index 1, the second component of that type; plain
      // "Type" means index 0.
      if (size_t hash = key.find('#'); hash != std::string::npos) {
        type = key.substr(0, hash);
        std::string digits = key.substr(hash + 1);
        // At most four digits, so the value is no more than 9999 and std::stoi cannot throw.
        if (digits.empty() || digits.size() > 4 ||
            !std::all_of(digits.begin(), digits.end(),
                         [](unsigned char c) { return std::isdigit(c); })) {
          _ctx.Error(Child(at, key), "expected \"Type\" or \"Type#index\"");
          continue;
        }
        index = std::stoi(digits);
      }
      Component* c = FindComponentByType(target, type, index);
      if (!c) {
        _ctx.Error(Child(at, key), "no component '" + key + "' on node '" +
                                       (path.empty() ? target->Name() : path) + "'");
        continue;
      }
      if (!kv->is_object()) {
        _ctx.Error(Child(at, key), "expected an object of field values");
        continue;
      }
      // Only the fields present here change; the rest keep the values cloned from the template.
      // Refs written here resolve from the root of the file being loaded, not from the template's
      // root.
      ReadComponent(c, *kv, Child(at, key), {"enabled"});
    }
  }
}

void NodeBuilder::ReadComponent(Component* c, const json& fields, const std::string& pointer,
                                std::initializer_list<std::string_view> extraKeys) {
  // "enabled" is component state and not part of Fields(), so it is read by hand.
  if (auto e = fields.find("enabled"); e != fields.end()) {
    if (e->is_boolean())
      c->SetEnabled(e->get<bool>());
    else
      _ctx.Error(Child(pointer, "enabled"), "expected true or false");
  }
  ReadFields(
      fields, pointer, _ctx, FieldPass::Values, [c](FieldVisitor& v) { c->Fields(v); }, extraKeys);
  // Keeps raw pointers to the component and into the JSON, so both must stay in place until
  // Finish. If an override reads a component again, it is queued twice and the later entry is
  // applied last.
  _pending.push_back({c, &fields, pointer});
}

// Needs the ref root set beforehand. The result covers the whole load: an error from the build
// makes it false even when all refs resolve.
bool NodeBuilder::Finish() {
  for (auto& p : _pending) {
    Component* c = p.component;
    ReadFields(*p.fields, p.pointer, _ctx, FieldPass::Refs, [c](FieldVisitor& v) { c->Fields(v); });
  }
  _pending.clear();
  return !_ctx.HasErrors();
}

// --- Templates and clones ------------------------------------------------------------------------

Template::Template(std::string path, std::unique_ptr<Node> root)
    : _path(std::move(path)), _root(std::move(root)) {
  if (!_root) return;
  // Measures the tree with an explicit stack, the root being level 1: a root with two children,
  // one of which has a child, gives 4 nodes and depth 3. Destroyed children are left out together
  // with their subtrees, just as cloning leaves them out, so the count matches what a clone
  // creates.
  std::vector<std::pair<const Node*, int>> todo{{_root.get(), 1}};
  while (!todo.empty()) {
    auto [n, level] = todo.back();
    todo.pop_back();
    ++_nodeCount;
    _depth = std::max(_depth, level);
    for (auto& child : n->Children())
      if (!child->IsDestroyed()) todo.emplace_back(child.get(), level + 1);
  }
}

// All or nothing: on any error the partly built tree is freed and null is returned.
std::shared_ptr<Template> LoadTemplate(Resources& resources, const std::string& path) {
  auto j = resources.ReadJson(path);
  if (!j) return nullptr;
  LoadContext ctx(path + ".json", &resources);
  NodeBuilder builder(ctx);
  auto root = builder.BuildRoot(*j);
  if (!root) return nullptr;
  // Refs may point at any node of the file, so the root can be set only once the tree stands, and
  // must be set before Finish looks paths up.
  ctx.SetRefRoot(root.get());
  if (!builder.Finish()) return nullptr;
  return std::make_shared<Template>(path, std::move(root));
}

namespace {

// One node and its components, without children.
std::unique_ptr<Node> CloneOne(const Node& src, CloneMap& map,
                               std::vector<std::pair<Component*, Component*>>& pairs) {
  auto n = std::make_unique<Node>(src.Name());
  n->SetLayer(src.Layer());
  n->SetLocalPosition(src.LocalPosition());
  n->SetLocalRotation(src.LocalRotation());
  n->SetLocalScale(src.LocalScale());
  n->SetActive(src.ActiveSelf());
  // Nodes and components both go into the map, because a ref can point at either kind.
  map[&src] = n.get();
  for (auto& c : src.Components()) {
    if (c->IsDestroyed()) continue;
    // typeid of the dereferenced pointer gives the concrete class, so the copy has the same fields
    // as the source. Those fields are not filled in here; the pair recorded below is what
    // CloneNode copies later.
    auto copy = ComponentRegistry::Instance().Create(typeid(*c));
    if (!copy) {
      LogError("Clone: node '" + src.Name() +
               "' has a component of a class that is not registered; the clone goes without it");
      continue;
    }
    copy->SetEnabled(c->Enabled());
    Component* raw = n->AddComponent(std::move(copy));
    map[c.get()] = raw;
    pairs.emplace_back(c.get(), raw);
  }
  return n;
}

// The subtree in tree order, with a stack of its own: a runtime tree may be deeper than the
// call stack allows.
std::unique_ptr<Node> CloneStructure(const Node& src, CloneMap& map,
                                     std::vector<std::pair<Component*, Component*>>& pairs) {
  auto root = CloneOne(src, map, pairs);
  std::vector<std::pair<const Node*, Node*>> todo;  // source child, parent copy
  auto pushChildren = [&todo](const Node& from, Node* to) {
    const auto& kids = from.Children();
    // Pushed in reverse so that the first child is popped first. For children A and B, A is
    // attached, then A's subtree is handled, then B, which preserves sibling order.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it)
      if (!(*it)->IsDestroyed()) todo.emplace_back(it->get(), to);
  };
  pushChildren(src, root.get());
  while (!todo.empty()) {
    auto [from, parent] = todo.back();
    todo.pop_back();
    Node* copy = parent->AddChild(CloneOne(*from, map, pairs));
    pushChildren(*from, copy);
  }
  return root;
}

}  // namespace

// Works in two stages, structure first and fields second. Refs to something inside the source
// subtree end up at its copy, while refs to anything outside keep their target.
std::unique_ptr<Node> CloneNode(const Node& source) {
  CloneMap map;
  std::vector<std::pair<Component*, Component*>> pairs;
  auto root = CloneStructure(source, map, pairs);
  // Fields are copied once every copy exists, so refs into the subtree can be remapped.
  FieldTape tape;
  // A failed copy is logged and the others go on; the clone is returned either way. The tape is
  // shared as scratch space across the pairs.
  for (auto& [from, to] : pairs)
    if (!CopyFields(*from, *to, &map, tape))
      LogError(std::string("Clone: the fields of a ") + from->TypeName() + " on '" +
               from->node()->Name() + "' did not replay into its copy");
  // Copies are made while loading (pools, scenes, minigames): their particle pools are sized
  // here rather than on the first wake, mid-ride.
  for (auto& [from, to] : pairs)
    if (auto* ps = dynamic_cast<ParticleSystem*>(to)) ps->ReservePool();
  return root;
}

// The clone is complete before it is attached, so `parent` may lie inside the prototype without
// the copy running into itself. The parent owns the result; the returned pointer only refers to
// it.
Node* Instantiate(const Node* prototype, Node* parent) {
  if (!prototype || !parent) {
    LogError("Instantiate: needs a prototype and a parent");
    return nullptr;
  }
  return parent->AddChild(CloneNode(*prototype));
}

// A template without a root reaches the null check above and gives null with a log line.
Node* Instantiate(const Template& t, Node* parent) { return Instantiate(t.Root(), parent); }

Node* Instantiate(std::string_view templatePath, Node* parent) {
  Engine* e = Engine::Current();
  if (!e) {
    LogError("Instantiate: no engine to load '" + std::string(templatePath) + "' with");
    return nullptr;
  }
  // The local shared pointer keeps the template alive while it is being cloned; the finished copy
  // owns its nodes and does not need it.
  auto t = e->GetResources().Load<Template>(templatePath);
  if (!t) return nullptr;
  return Instantiate(*t, parent);
}

}  // namespace engine
