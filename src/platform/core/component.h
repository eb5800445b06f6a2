// Behaviour attached to a node. The engine calls the hooks in this order: Awake (the first time
// the node is active in a live scene), OnEnable / OnDisable (each time the component becomes
// active-and-enabled or stops being so), Start (before its first Update), Update (every frame
// while active and enabled), OnDestroy (at the end-of-frame sweep after Destroy, if it woke).
#pragma once

#include <cstdint>

#include "platform/core/object.h"

namespace engine {

class Node;
class FieldVisitor;
class World;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  Node* node() const { return _node; }

  bool Enabled() const { return _enabled; }
  void SetEnabled(bool enabled);
  // Enabled, its node active in the hierarchy of a live scene, and not destroyed.
  bool IsActiveAndEnabled() const { return _onEnabled; }
  bool HasAwoken() const { return _awoken; }
  // How many times the component stopped being active-and-enabled: timed sequences compare it to
  // notice a disable even when the component was enabled again before they next ran.
  uint32_t DisableCount() const { return _disableCount; }

  // The registered type name ("SpriteRenderer"), looked up in the component registry by the
  // object's class (registry.cpp); empty for code-only types.
  virtual const char* TypeName() const;
  // The authored fields, visited for load and clone alike.
  virtual void Fields(FieldVisitor& f) {}

  // Shorthand for node()->GetComponent<T>().
  template <class T>
  T* GetComponent() const;

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnDestroy() {}

 private:
  friend class Node;
  friend class World;
  friend void Destroy(Component*);

  // Brings the hook state in line with the node's state; runs Awake/OnEnable/OnDisable.
  void Refresh();
  void RunUpdate(uint64_t pass);
  void RunDestroyHooks();

  Node* _node = nullptr;
  bool _enabled = true;
  bool _awoken = false;
  bool _started = false;
  bool _onEnabled = false;
  bool _destroyHooksRun = false;
  uint64_t _bornPass = 0;
  uint32_t _disableCount = 0;
};

// Asks for the end-of-frame destruction of a component or a node with all it holds. From now on
// the object receives no hooks and every Ref to it reads empty.
void Destroy(Component* c);
void Destroy(Node* n);

}  // namespace engine
