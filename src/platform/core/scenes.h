// Scene loading by name: "GameScene" is built from the resource "scenes/GameScene"
// (assets/scenes/GameScene.json). A scene file is a node whose "children" become the scene's
// top-level nodes; ref paths in it start at the scene's root ("Canvas/Button").
//
// Timing: a load or unload asked for in frame F completes in frame F + 1, at the end of frame
// step 7 (CompletePending); a request made between frames counts as made in the next frame.
// At completion the scene is built under its inactive root, refs are resolved, then the root
// is switched on, so every Awake sees its refs; then the operation reads isDone and the
// scene-loaded callbacks run, in request order.
//
// A missing or bad scene file is logged and loads nothing: the operation still completes
// (isDone, so whoever waits on it goes on), IsLoaded stays false, and no scene-loaded callback
// runs. An unload stops the scene's hooks at once (it is freed at that frame's end-of-frame
// sweep) and reports done one frame later, with the scene-unloaded callbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/world.h"

namespace engine {

class Resources;

class SceneManager {
 public:
  using LoadedCallback = std::function<void(Scene*)>;
  using UnloadedCallback = std::function<void(const std::string& name)>;

  SceneManager(World& world, Resources& resources);
  ~SceneManager();

  // Loads "scenes/<name>" on the next frame. additive == false unloads every other scene when
  // the new one is in.
  std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string name, bool additive = true);
  // Unloads the first loaded scene of that name. An unknown name is logged and reports done.
  std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);

  Scene* GetScene(std::string_view name) const { return _world.FindScene(name); }
  bool IsLoaded(std::string_view name) const { return GetScene(name) != nullptr; }
  // A component of that type among the nodes of a loaded scene (inactive ones too), or nullptr.
  template <class T>
  T* FindComponent(std::string_view sceneName, bool includeInactive = true) const {
    Scene* s = GetScene(sceneName);
    return s ? s->FindComponent<T>(includeInactive) : nullptr;
  }

  // Scene-loaded and scene-unloaded notifications. With an owner, the callback is skipped and
  // dropped once that component is gone. Returns an id for Remove.
  int AddSceneLoaded(LoadedCallback cb, Component* owner = nullptr);
  int AddSceneUnloaded(UnloadedCallback cb, Component* owner = nullptr);
  // Scenes loaded and unloaded so far: the engine frees pictures nobody draws after a change.
  uint64_t Changes() const { return _changes; }
  void Remove(int id);

  // Frame step 7: completes the requests made before this frame.
  void CompletePending();

  // Builds the scene from its file now, synchronously (tools and tests); nullptr on failure.
  Scene* LoadSceneNow(const std::string& name);

 private:
  uint64_t _changes = 0;
  struct Request {
    enum Kind { Load, Unload } kind;
    std::string name;
    bool additive;
    uint64_t tick;
    std::shared_ptr<AsyncOperation> op;
  };
  struct Listener {
    int id;
    LoadedCallback loaded;
    UnloadedCallback unloaded;
    bool hasOwner;
    Ref<Component> owner;
  };

  Scene* Build(const std::string& name);
  void NotifyLoaded(Scene* s);
  void NotifyUnloaded(const std::string& name);

  World& _world;
  Resources& _resources;
  std::vector<Request> _requests;
  std::vector<Listener> _listeners;
  uint64_t _tick = 0;
  int _nextId = 1;
};

}  // namespace engine
