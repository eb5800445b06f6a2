/*
 * Keeps the scene tree consistent while nodes move, switch on and off, or are destroyed. Parents
 * own their children and components, and the parent, world and scene pointers are plain back links
 * that each move must update. A change to the tree first fixes the links, then the transform, then
 * the world pointers, and refreshes the active state last, because that step reads the others and
 * may run hooks. World transforms are cached: setters mark the subtree dirty, and the next read
 * recomputes it from the parent down.
 */
#include "platform/core/node.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace engine {

Node::Node(std::string name) : _name(std::move(name)) {}

Node::~Node() {
  // Children first, then components: a component's destructor may still look at its node.
  _children.clear();
  _components.clear();
}

// A node without a parent also gives 0, the same as a first child.
size_t Node::SiblingIndex() const {
  if (!_parent) return 0;
  auto& sib = _parent->_children;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(size_t index) {
  if (!_parent) return;
  auto& sib = _parent->_children;
  size_t cur = SiblingIndex();
  // The list holds at least this node, so size() - 1 cannot wrap. The index is the final place:
  // moving A to 2 in A B C D erases it, leaving B C D, then inserts it to give B C A D.
  index = std::min(index, sib.size() - 1);
  if (cur == index) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(cur));
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

Node* Node::CreateChild(std::string name) { return AddChild(std::make_unique<Node>(std::move(name))); }

Node* Node::AddChild(std::unique_ptr<Node> child) {
  if (!child) return nullptr;
  Node* c = child.get();
  c->_parent = this;
  _children.push_back(std::move(child));
  c->MarkTransformDirty();
  // World and scene must be set before UpdateHierarchyState, which treats a node without a world
  // as inactive.
  c->SetWorldRecursive(_world, _scene);
  c->UpdateHierarchyState();
  return c;
}

// Only unlinks the child. Its world, scene, cached transform and active state stay as they were,
// so the caller must bring them up to date, as SetParent and Detach do.
std::unique_ptr<Node> Node::TakeChild(Node* child) {
  for (size_t i = 0; i < _children.size(); ++i) {
    if (_children[i].get() == child) {
      auto owned = std::move(_children[i]);
      _children.erase(_children.begin() + static_cast<std::ptrdiff_t>(i));
      owned->_parent = nullptr;
      return owned;
    }
  }
  return nullptr;
}

// True at any depth, but false for the node itself, which is why SetParent also tests parent ==
// this.
bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* p = _parent; p; p = p->_parent)
    if (p == ancestor) return true;
  return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (!parent && _scene) parent = _scene->Root();
  if (!parent || parent == _parent) return;
  if (parent == this || parent->IsChildOf(this)) {
    LogError("SetParent: '" + _name + "' cannot become a child of its own descendant '" +
             parent->_name + "'");
    return;
  }
  // Without a parent there is no owning pointer here to take over; the owner must hand the node to
  // AddChild.
  if (!_parent) {
    LogError("SetParent: '" + _name + "' has no parent to move from; use AddChild");
    return;
  }
  // Read while the old parent is still linked; after the move these would give values under the
  // new one.
  Vec3 wpos = Position();
  float wrot = Rotation();
  Vec3 wscale = LossyScale();
  auto owned = _parent->TakeChild(this);
  // TakeChild has just cleared the link, so it is set only now.
  _parent = parent;
  parent->_children.push_back(std::move(owned));
  MarkTransformDirty();
  if (worldPositionStays) {
    SetPosition(wpos);
    SetRotation(wrot);
    Vec3 ps = parent->LossyScale();
    // Dividing by a parent scale of 0 is skipped: world scale 6 under 2 gives local 3, under 0 it
    // stays 6.
    auto div = [](float a, float b) { return b == 0 ? a : a / b; };
    SetLocalScale(Vec3{div(wscale.x, ps.x), div(wscale.y, ps.y), div(wscale.z, ps.z)});
  }
  // Done after the transform is settled, so hooks run by the refresh see the node in its new
  // place.
  SetWorldRecursive(parent->_world, parent->_scene);
  UpdateHierarchyState();
}

// The caller becomes the owner; dropping the result deletes the node and its subtree.
std::unique_ptr<Node> Node::Detach() {
  if (!_parent) return nullptr;
  auto owned = _parent->TakeChild(this);
  MarkTransformDirty();
  SetWorldRecursive(nullptr, nullptr);
  UpdateHierarchyState();
  return owned;
}

Node* Node::FindChild(std::string_view name) const {
  for (auto& c : _children)
    if (c->_name == name) return c.get();
  return nullptr;
}

Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    // Empty parts are skipped, so "/a//b/" finds the same node as "a/b". A missing part makes cur
    // null, which ends the loop and is returned.
    if (!part.empty()) cur = cur->FindChild(part);
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<Node*>(cur);
}

// Searches the whole subtree of one child before looking at the next, so a deep match under the
// first child wins over a direct second child.
Node* Node::FindDeep(std::string_view name) const {
  for (auto& c : _children) {
    if (c->_name == name) return c.get();
    if (Node* f = c->FindDeep(name)) return f;
  }
  return nullptr;
}

std::string Node::PathFrom(const Node* ancestor) const {
  if (this == ancestor) return "";
  std::vector<const Node*> chain;
  for (const Node* n = this; n && n != ancestor; n = n->_parent) chain.push_back(n);
  // The walk ran past the top without meeting the ancestor. With a null ancestor the path starts
  // at the topmost node instead.
  if (!chain.back()->_parent && ancestor) return "";
  std::string out;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (!out.empty()) out += '/';
    out += (*it)->_name;
  }
  return out;
}

// Changes only this node's own flag; children keep theirs, so switching a parent back on restores
// the earlier mix.
void Node::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  UpdateHierarchyState();
}

void Node::SetWorldRecursive(World* w, Scene* s) {
  _world = w;
  _scene = s;
  for (auto& c : _children) c->SetWorldRecursive(w, s);
}

void Node::UpdateHierarchyState() {
  // Reads the parent's stored result, so parents must be updated before children. A node without a
  // parent counts as having an active one if it has a world.
  bool parentActive = _parent ? _parent->_activeInHierarchy : (_world != nullptr);
  _activeInHierarchy = parentActive && _activeSelf && _world != nullptr && !IsDestroyed();
  // Hooks may add components or children; index loops see the current lists.
  for (size_t i = 0; i < _components.size(); ++i) _components[i]->Refresh();
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->UpdateHierarchyState();
}

// Only sets flags: every Ref into the subtree reads as empty from here on, but nothing is freed
// and no hook runs.
void Node::MarkSubtreeDestroyed() {
  MarkDestroyed();
  for (auto& c : _components) c->MarkDestroyed();
  for (auto& c : _children) c->MarkSubtreeDestroyed();
}

void Node::RunDestroyHooksRecursive() {
  for (size_t i = 0; i < _components.size(); ++i) _components[i]->RunDestroyHooks();
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunDestroyHooksRecursive();
}

// Frees the components, so it must not run while a loop is walking _components.
void Node::RemoveDestroyedComponents() {
  std::erase_if(_components, [](const std::unique_ptr<Component>& c) { return c->IsDestroyed(); });
}

// --- Transform -----------------------------------------------------------------------------------

void Node::MarkTransformDirty() {
  // Stopping here is sound only because the descendants of a dirty node are dirty too. Two setter
  // calls with no read between them therefore raise the version once.
  if (_dirty) return;
  _dirty = true;
  ++_version;
  for (auto& c : _children) c->MarkTransformDirty();
}

void Node::SetLocalPosition(Vec3 p) {
  _localPosition = p;
  MarkTransformDirty();
}
void Node::SetLocalRotation(float degrees) {
  _localRotation = degrees;
  MarkTransformDirty();
}
void Node::SetLocalScale(Vec3 s) {
  _localScale = s;
  MarkTransformDirty();
}

const Affine2D& Node::LocalToWorld() const {
  if (_dirty) {
    Affine2D local = Affine2D::TRS(_localPosition.xy(), _localRotation, _localScale.xy());
    if (_parent) {
      // This call also cleans every dirty ancestor, so no clean node is left under a dirty one,
      // and it refreshes the parent's _worldZ used next. z is simply added up, untouched by scale
      // or rotation.
      _world2D = _parent->LocalToWorld() * local;
      _worldZ = _parent->_worldZ + _localPosition.z;
    } else {
      _world2D = local;
      _worldZ = _localPosition.z;
    }
    _dirty = false;
  }
  return _world2D;
}

uint64_t Node::TransformVersion() const {
  uint64_t v = _version;
  // Dirty state is pushed down eagerly, so the node's own counter is enough.
  return v;
}

Vec3 Node::Position() const {
  const Affine2D& m = LocalToWorld();
  return {m.tx, m.ty, _worldZ};
}
float Node::Rotation() const { return LocalToWorld().RotationDeg(); }
Vec3 Node::LossyScale() const {
  Vec2 s = LocalToWorld().Scale();
  float z = 1;
  // The matrix holds no z, so the z scale is multiplied up the chain on each call.
  for (const Node* n = this; n; n = n->_parent) z *= n->_localScale.z;
  return {s.x, s.y, z};
}

void Node::SetPosition(Vec3 world) {
  if (_parent) {
    // Under a parent at (10, 0, 1) with scale 2, world (14, 0, 3) becomes local (2, 0, 2). If the
    // parent's scale is 0, the inverse is the identity and world x and y are stored as they are.
    Vec2 l = _parent->WorldToLocal().Apply(world.xy());
    _parent->LocalToWorld();
    SetLocalPosition({l.x, l.y, world.z - _parent->_worldZ});
  } else {
    SetLocalPosition(world);
  }
}

void Node::SetRotation(float worldDegrees) {
  SetLocalRotation(_parent ? worldDegrees - _parent->Rotation() : worldDegrees);
}

Vec3 Node::TransformPoint(Vec3 local) const {
  // Must come before _worldZ is read, since LocalToWorld is what refreshes it.
  Vec2 p = LocalToWorld().Apply(local.xy());
  return {p.x, p.y, _worldZ + local.z};
}

Vec3 Node::InverseTransformPoint(Vec3 world) const {
  Vec2 p = WorldToLocal().Apply(world.xy());
  return {p.x, p.y, world.z - _worldZ};
}

// --- Components ----------------------------------------------------------------------------------

Component* Node::AddComponent(std::unique_ptr<Component> c) {
  if (!c) return nullptr;
  Component* raw = c.get();
  raw->_node = this;
  _components.push_back(std::move(c));
  // Comes after the component is linked and stored, so hooks can already reach the node and find
  // the component on it.
  raw->Refresh();
  return raw;
}

}  // namespace engine
