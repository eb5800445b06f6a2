// The live scene tree: scenes in load order, each with one root node; the update pass in tree
// order; and the end-of-frame sweep of destroyed objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/node.h"

namespace engine {

class Scene {
 public:
  Scene(World* world, std::string name);
  ~Scene();
  const std::string& Name() const { return _name; }
  // The scene's top-level nodes are the children of this root (named like the scene).
  Node* Root() const { return _root.get(); }
  World* GetWorld() const { return _world; }

  template <class T>
  T* FindComponent(bool includeInactive = true) const {
    return _root->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  void FindComponents(std::vector<T*>& out, bool includeInactive = true) const {
    _root->GetComponentsInChildren<T>(out, includeInactive);
  }

 private:
  friend class World;
  World* _world;
  std::string _name;
  std::unique_ptr<Node> _root;
};

class World {
 public:
  World();
  ~World();

  // A new, empty scene at the end of the list. Names need not be unique (the first wins in Find).
  Scene* CreateScene(std::string name);
  Scene* FindScene(std::string_view name) const;
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return _scenes; }
  // Removed at the end-of-frame sweep; its objects stop receiving hooks now.
  void DestroyScene(Scene* scene);

  // Frame step 3: Update of every active and enabled component, scenes in order, tree order.
  // Components created during the pass start on the next one.
  void UpdateComponents();
  // Frame step 7: runs OnDisable/OnDestroy of destroyed objects and frees them.
  void FlushDestroyed();

  uint64_t UpdatePass() const { return _pass; }
  bool InUpdatePass() const { return _inUpdate; }

  // Registered by subsystems that want to hear when nodes go away (e.g. to drop cached refs).
  void QueueDestroy(Node* n);
  void QueueDestroy(Component* c);

 private:
  void UpdateNode(Node* n);

  std::vector<std::unique_ptr<Scene>> _scenes;
  struct PendingNode {
    Node* node;
    std::weak_ptr<LifeToken> life;
  };
  struct PendingComponent {
    Component* component;
    std::weak_ptr<LifeToken> life;
  };
  std::vector<PendingNode> _pendingNodes;
  std::vector<PendingComponent> _pendingComponents;
  std::vector<Scene*> _pendingScenes;
  uint64_t _pass = 1;
  bool _inUpdate = false;
};

}  // namespace engine
