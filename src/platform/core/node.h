// A scene node: name, active flag, local transform (position, rotation about the view axis in
// degrees, scale), ordered children and components, all owned. World transforms are computed
// lazily; a dirty node always has dirty descendants, so marking stops early.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class World;
class Scene;

class Node : public Object {
 public:
  explicit Node(std::string name = "Node");
  ~Node() override;

  const std::string& Name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  // Physics/render layer index (0..31); colliders test it against layer masks.
  int Layer() const { return _layer; }
  void SetLayer(int layer) { _layer = layer; }

  // --- Hierarchy -------------------------------------------------------------------------------
  Node* Parent() const { return _parent; }
  size_t ChildCount() const { return _children.size(); }
  Node* Child(size_t i) const { return i < _children.size() ? _children[i].get() : nullptr; }
  const std::vector<std::unique_ptr<Node>>& Children() const { return _children; }
  size_t SiblingIndex() const;
  void SetSiblingIndex(size_t index);

  // Adds a new empty child (local transform identity) and returns it.
  Node* CreateChild(std::string name);
  // Takes ownership of a detached node as the last child. The child keeps its local transform.
  Node* AddChild(std::unique_ptr<Node> child);
  // Moves this node under another parent (or to its scene's top level when nullptr).
  // worldPositionStays keeps the world position, rotation and (approximately) scale.
  void SetParent(Node* parent, bool worldPositionStays = true);
  // Releases ownership of this node from its parent; it leaves the live scene (OnDisable runs).
  std::unique_ptr<Node> Detach();
  bool IsChildOf(const Node* ancestor) const;

  // Direct child by name, or nullptr.
  Node* FindChild(std::string_view name) const;
  // Descendant by path "a/b/c" relative to this node; "" is this node.
  Node* Find(std::string_view path) const;
  // Depth-first search for a descendant (not this node) by name.
  Node* FindDeep(std::string_view name) const;
  // Path from the given ancestor (exclusive) to this node, "a/b/c"; empty when not below it.
  std::string PathFrom(const Node* ancestor) const;

  // --- Active state ----------------------------------------------------------------------------
  bool ActiveSelf() const { return _activeSelf; }
  // Own flag and every ancestor's flag are on, and the node is in a live scene.
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);
  World* GetWorld() const { return _world; }
  Scene* GetScene() const { return _scene; }

  // --- Transform -------------------------------------------------------------------------------
  Vec3 LocalPosition() const { return _localPosition; }
  float LocalRotation() const { return _localRotation; }
  Vec3 LocalScale() const { return _localScale; }
  void SetLocalPosition(Vec3 p);
  void SetLocalRotation(float degrees);
  void SetLocalScale(Vec3 s);
  void SetLocalScale(float uniform) { SetLocalScale(Vec3{uniform, uniform, uniform}); }

  Vec3 Position() const;  // world
  float Rotation() const;  // world, degrees
  Vec3 LossyScale() const;  // world scale (exact without rotation under non-uniform parents)
  void SetPosition(Vec3 world);
  void SetRotation(float worldDegrees);

  const Affine2D& LocalToWorld() const;
  Affine2D WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  // Bumped whenever the world transform may have changed: lets caches notice cheaply.
  uint64_t TransformVersion() const;

  // --- Components ------------------------------------------------------------------------------
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    return static_cast<T*>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  Component* AddComponent(std::unique_ptr<Component> c);
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  template <class T>
  T* GetComponent() const {
    for (auto& c : _components)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (auto& c : _components)
      if (!c->IsDestroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  // This node first, then descendants depth-first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !_activeSelf) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : _children)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !_activeSelf) return;
    GetComponents<T>(out);
    for (auto& ch : _children) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->_parent)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class World;
  friend class Scene;
  friend class Component;
  friend void Destroy(Node*);
  friend void Destroy(Component*);

  void MarkTransformDirty();
  void UpdateHierarchyState();  // recompute active-in-hierarchy/world below, run hooks
  void SetWorldRecursive(World* w, Scene* s);
  void MarkSubtreeDestroyed();
  void RunDestroyHooksRecursive();
  void RemoveDestroyedComponents();
  std::unique_ptr<Node> TakeChild(Node* child);

  std::string _name;
  int _layer = 0;
  Node* _parent = nullptr;
  World* _world = nullptr;
  Scene* _scene = nullptr;
  std::vector<std::unique_ptr<Node>> _children;
  std::vector<std::unique_ptr<Component>> _components;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;

  Vec3 _localPosition;
  float _localRotation = 0;
  Vec3 _localScale{1, 1, 1};
  mutable Affine2D _world2D;
  mutable float _worldZ = 0;
  mutable bool _dirty = true;
  mutable uint64_t _version = 0;
};

template <class T>
T* Component::GetComponent() const {
  return _node ? _node->GetComponent<T>() : nullptr;
}

}  // namespace engine
