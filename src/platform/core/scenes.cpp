/*
 * Queues scene loads and unloads and finishes them in CompletePending, which also advances the
 * tick that decides when a request is old enough. Loads are built there from JSON, while an unload
 * destroys its scene at once and leaves only the completion and the notifications for later. Both
 * kinds mark their operation done before listeners run. Listeners are found by id on each step, so
 * callbacks may change the list.
 */
#include "platform/core/scenes.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"

namespace engine {

SceneManager::SceneManager(World& world, Resources& resources)
    : _world(world), _resources(resources) {}

SceneManager::~SceneManager() = default;

// Only records the request; name checks and file reading wait for Build, so a bad name shows up at
// completion and not here.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string name, bool additive) {
  auto op = std::make_shared<AsyncOperation>();
  _requests.push_back({Request::Load, std::move(name), additive, _tick, op});
  return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view name) {
  auto op = std::make_shared<AsyncOperation>();
  Scene* scene = GetScene(name);
  if (!scene) {
    // A load still waiting is called off instead; whoever waits on it is released.
    auto pending = std::find_if(_requests.begin(), _requests.end(), [&](const Request& r) {
      return r.kind == Request::Load && r.name == name;
    });
    // Only the first queued load of that name is called off; a later one stays in the queue.
    if (pending != _requests.end()) {
      pending->op->isDone = true;
      _requests.erase(pending);
      _requests.push_back({Request::Unload, std::string(name), true, _tick, op});
      return op;
    }
    LogWarning("Scenes: no loaded scene '" + std::string(name) + "' to unload");
    op->isDone = true;
    op->progress = 1;
    return op;
  }
  // The scene goes now, but the operation and the unloaded callbacks wait for CompletePending.
  _requests.push_back({Request::Unload, std::string(name), true, _tick, op});
  _world.DestroyScene(scene);
  return op;
}

int SceneManager::AddSceneLoaded(LoadedCallback cb, Component* owner) {
  int id = _nextId++;
  // hasOwner is kept apart from the reference, since a null owner alone could mean either "never
  // had one" or "has since gone".
  _listeners.push_back({id, std::move(cb), nullptr, owner != nullptr, owner});
  return id;
}

int SceneManager::AddSceneUnloaded(UnloadedCallback cb, Component* owner) {
  int id = _nextId++;
  _listeners.push_back({id, nullptr, std::move(cb), owner != nullptr, owner});
  return id;
}

// An unknown id does nothing. Calling this from inside a callback also stops a listener that has
// not had its turn in the current round.
void SceneManager::Remove(int id) {
  std::erase_if(_listeners, [id](const Listener& l) { return l.id == id; });
}

void SceneManager::CompletePending() {
  // A request takes the current tick and needs a later one to be due. Stamped 5, it is passed over
  // by the call where now is 5 and completed by the call where now is 6.
  uint64_t now = _tick++;
  if (_requests.empty()) return;
  // Due requests leave the queue before any is processed, because callbacks may queue more.
  // Erasing in place keeps request order.
  std::vector<Request> due;
  for (size_t i = 0; i < _requests.size();) {
    if (_requests[i].tick < now) {
      due.push_back(std::move(_requests[i]));
      _requests.erase(_requests.begin() + std::ptrdiff_t(i));
    } else {
      ++i;
    }
  }
  for (auto& r : due) {
    if (r.kind == Request::Load) {
      Scene* s = Build(r.name);
      // The others go only once the new scene is built, so a failed load leaves them in place.
      if (s && !r.additive) {
        std::vector<std::string> gone;
        for (auto& other : _world.Scenes()) {
          // A scene already being destroyed is skipped, so it is not reported as unloaded a second
          // time here.
          if (other.get() == s || other->Root()->IsDestroyed()) continue;
          gone.push_back(other->Name());
          _world.DestroyScene(other.get());
        }
        // Listeners hear of it only after every old scene has been marked for destruction.
        for (auto& name : gone) NotifyUnloaded(name);
      }
      r.op->progress = 1;
      r.op->isDone = true;
      if (s) NotifyLoaded(s);
    } else {
      r.op->progress = 1;
      r.op->isDone = true;
      NotifyUnloaded(r.name);
    }
  }
}

// Skips the queue and leaves other loaded scenes alone.
Scene* SceneManager::LoadSceneNow(const std::string& name) {
  Scene* s = Build(name);
  if (s) NotifyLoaded(s);
  return s;
}

Scene* SceneManager::Build(const std::string& name) {
  // A scene name is one path segment: it may come from data, so it can never climb folders.
  if (!Resources::IsSafePath(name) || name.find('/') != std::string::npos) {
    LogError("Scenes: refused the scene name '" + name + "'");
    return nullptr;
  }
  std::string path = "scenes/" + name;
  auto j = _resources.ReadJson(path);
  if (!j) {
    LogError("Scenes: scene '" + name + "' did not load");
    return nullptr;
  }
  Scene* scene = _world.CreateScene(name);
  Node* root = scene->Root();
  // Built under the switched-off root: no hook runs before the whole file is in place.
  root->SetActive(false);
  LoadContext ctx(path + ".json", &_resources);
  ctx.SetRefRoot(root);
  NodeBuilder builder(ctx);
  builder.BuildChildrenOf(root, *j, {"name"});
  // A failed build drops the whole scene, so callers get a complete scene or nullptr.
  if (!builder.Finish()) {
    _world.DestroyScene(scene);
    LogError("Scenes: scene '" + name + "' did not load");
    return nullptr;
  }
  root->SetActive(true);
  return scene;
}

void SceneManager::NotifyLoaded(Scene* s) {
  // Raised before the event and the callbacks, so a listener reading Changes() already sees this
  // load counted.
  ++_changes;
  EmitEvent("scene_loaded", {{"name", s->Name()}});
  // Works from a snapshot of ids: listeners added during the round wait for the next notification,
  // and removed ones are skipped by the lookup.
  std::vector<int> ids;
  for (auto& l : _listeners)
    if (l.loaded) ids.push_back(l.id);
  Ref<Node> root = s->Root();
  for (int id : ids) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [id](const Listener& l) { return l.id == id; });
    if (it == _listeners.end()) continue;
    if (it->hasOwner && !it->owner) {
      _listeners.erase(it);
      continue;
    }
    if (!root) return;               // an earlier listener unloaded it
    LoadedCallback cb = it->loaded;  // the list may change during the call
    cb(s);
  }
}

void SceneManager::NotifyUnloaded(const std::string& name) {
  ++_changes;
  EmitEvent("scene_unloaded", {{"name", name}});
  std::vector<int> ids;
  for (auto& l : _listeners)
    if (l.unloaded) ids.push_back(l.id);
  for (int id : ids) {
    auto it = std::find_if(_listeners.begin(), _listeners.end(),
                           [id](const Listener& l) { return l.id == id; });
    if (it == _listeners.end()) continue;
    if (it->hasOwner && !it->owner) {
      _listeners.erase(it);
      continue;
    }
    UnloadedCallback cb = it->unloaded;
    cb(name);
  }
}

}  // namespace engine
