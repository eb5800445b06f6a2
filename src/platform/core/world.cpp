/*
 * Keeps the list of scenes, updates their node trees once per frame and frees what was destroyed.
 * Destruction takes two steps: QueueDestroy and DestroyScene only queue an object, and
 * FlushDestroyed later runs its hooks and releases it, so pointers stay usable for the rest of the
 * frame. Node and component entries carry a life token that tells whether the object still exists
 * when its turn comes.
 */
#include "platform/core/world.h"

#include <algorithm>

namespace engine {

Scene::Scene(World* world, std::string name)
    : _world(world), _name(std::move(name)), _root(std::make_unique<Node>(_name)) {
  // The root has no parent to take these from, so they are set by hand before its hierarchy state
  // is computed.
  _root->_world = world;
  _root->_scene = this;
  _root->UpdateHierarchyState();
}

Scene::~Scene() = default;

World::World() = default;

World::~World() {
  // Teardown runs the hooks too, so single instances clear themselves.
  for (auto& s : _scenes) {
    s->_root->MarkSubtreeDestroyed();
    s->_root->RunDestroyHooksRecursive();
  }
  _scenes.clear();
}

Scene* World::CreateScene(std::string name) {
  _scenes.push_back(std::make_unique<Scene>(this, std::move(name)));
  return _scenes.back().get();
}

Scene* World::FindScene(std::string_view name) const {
  for (auto& s : _scenes)
    if (s->Name() == name && !s->_root->IsDestroyed()) return s.get();
  return nullptr;
}

void World::DestroyScene(Scene* scene) {
  // A scene already marked is not queued again; its queue entry is a bare pointer without a life
  // token.
  if (!scene || scene->_root->IsDestroyed()) return;
  scene->_root->MarkSubtreeDestroyed();
  _pendingScenes.push_back(scene);
}

void World::QueueDestroy(Node* n) { _pendingNodes.push_back({n, n->Life()}); }
void World::QueueDestroy(Component* c) { _pendingComponents.push_back({c, c->Life()}); }

void World::UpdateComponents() {
  ++_pass;
  _inUpdate = true;
  // Loops here and in UpdateNode go by index because an Update may add scenes, components or
  // children and reallocate the vector.
  for (size_t i = 0; i < _scenes.size(); ++i) UpdateNode(_scenes[i]->_root.get());
  _inUpdate = false;
}

void World::UpdateNode(Node* n) {
  if (!n->_activeInHierarchy || n->IsDestroyed()) return;
  for (size_t i = 0; i < n->_components.size(); ++i) {
    Component* c = n->_components[i].get();
    if (c->_onEnabled && !c->IsDestroyed()) c->RunUpdate(_pass);
    // The component just updated may have deactivated or destroyed its own node, which ends the
    // walk for its remaining components and children.
    if (!n->_activeInHierarchy || n->IsDestroyed()) return;
  }
  for (size_t i = 0; i < n->_children.size(); ++i) UpdateNode(n->_children[i].get());
}

void World::FlushDestroyed() {
  // Destroy hooks may destroy more; a few rounds settle any chain.
  for (int round = 0; round < 16; ++round) {
    if (_pendingComponents.empty() && _pendingNodes.empty() && _pendingScenes.empty()) return;
    // Hooks for all three lists run before anything is freed, so a hook can still reach other
    // objects queued with it.
    for (size_t i = 0; i < _pendingComponents.size(); ++i) {
      auto& p = _pendingComponents[i];
      if (!p.life.expired()) p.component->RunDestroyHooks();
    }
    for (size_t i = 0; i < _pendingNodes.size(); ++i) {
      auto& p = _pendingNodes[i];
      if (!p.life.expired()) p.node->RunDestroyHooksRecursive();
    }
    for (size_t i = 0; i < _pendingScenes.size(); ++i) _pendingScenes[i]->_root->RunDestroyHooksRecursive();

    auto comps = std::move(_pendingComponents);
    auto nodes = std::move(_pendingNodes);
    auto scenes = std::move(_pendingScenes);
    _pendingComponents.clear();
    _pendingNodes.clear();
    _pendingScenes.clear();
    for (auto& p : comps)
      if (!p.life.expired() && p.component->node()) p.component->node()->RemoveDestroyedComponents();
    for (auto& p : nodes) {
      // Freeing an ancestor earlier in this loop also frees its descendants, which leaves their
      // tokens expired.
      if (p.life.expired()) continue;
      if (Node* parent = p.node->Parent()) parent->TakeChild(p.node);
    }
    for (Scene* s : scenes) {
      std::erase_if(_scenes, [s](const std::unique_ptr<Scene>& x) { return x.get() == s; });
    }
    // Keep the buffers' capacity so steady frames do not allocate.
    if (_pendingComponents.empty()) {
      comps.clear();
      _pendingComponents = std::move(comps);
    }
    if (_pendingNodes.empty()) {
      nodes.clear();
      _pendingNodes = std::move(nodes);
    }
    if (_pendingScenes.empty()) {
      scenes.clear();
      _pendingScenes = std::move(scenes);
    }
  }
}

}  // namespace engine
