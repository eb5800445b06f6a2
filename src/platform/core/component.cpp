/*
 * Runs a component's hooks by comparing its flags with the node's state. Refresh calls whatever
 * hook closes the gap, RunUpdate adds the late Start, and Destroy marks at once but leaves the
 * removal to the world's queue when there is a world.
 */
#include "platform/core/component.h"

#include "platform/core/node.h"
#include "platform/core/world.h"

namespace engine {

void Component::SetEnabled(bool enabled) {
  if (_enabled == enabled) return;
  _enabled = enabled;
  Refresh();
}

void Component::Refresh() {
  if (IsDestroyed() || !_node) return;
  bool live = _node->ActiveInHierarchy();
  if (live && !_awoken) {
    _awoken = true;
    _bornPass = _node->GetWorld()->UpdatePass();
    Awake();
    if (IsDestroyed()) return;
    // Awake may have deactivated the node, so its state is read again before OnEnable is decided.
    live = _node->ActiveInHierarchy();
  }
  bool shouldEnable = live && _enabled;
  if (shouldEnable && !_onEnabled) {
    // Set before the hook, so an OnEnable that disables its own component re-enters Refresh and
    // gets its OnDisable.
    _onEnabled = true;
    OnEnable();
  } else if (!shouldEnable && _onEnabled) {
    _onEnabled = false;
    ++_disableCount;
    OnDisable();
  }
}

void Component::RunUpdate(uint64_t pass) {
  if (_bornPass >= pass) return;  // woke during this pass: starts on the next
  if (!_started) {
    _started = true;
    Start();
    // Start may have disabled or destroyed the component, and then Update must not follow.
    if (!_onEnabled || IsDestroyed()) return;
  }
  Update();
}

void Component::RunDestroyHooks() {
  if (_destroyHooksRun) return;
  _destroyHooksRun = true;
  if (_onEnabled) {
    _onEnabled = false;
    ++_disableCount;
    OnDisable();
  }
  if (_awoken) OnDestroy();
}

void Destroy(Component* c) {
  if (!c || c->IsDestroyed()) return;
  c->MarkDestroyed();
  if (c->_node && c->_node->GetWorld()) {
    c->_node->GetWorld()->QueueDestroy(c);
  } else if (c->_node) {
    c->_node->RemoveDestroyedComponents();
  }
}

void Destroy(Node* n) {
  if (!n || n->IsDestroyed()) return;
  n->MarkSubtreeDestroyed();
  if (n->GetWorld()) {
    n->GetWorld()->QueueDestroy(n);
  } else if (n->Parent()) {
    // Outside any live scene nothing can be iterating it: free it now.
    n->Parent()->TakeChild(n);
  }
}

}  // namespace engine
