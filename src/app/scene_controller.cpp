/*
 * Keeps one switcher behind static calls, each of which looks the instance up first and does
 * nothing, or returns none, without it. A switch runs in a fixed order: hide the current scene and
 * announce it, look up the next, record it as current, show it and announce that. The list and the
 * current scene are held as Refs, so a destroyed scene reads as empty.
 */
#include "app/scene_controller.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(app::SceneController);

namespace app {
namespace {
// A Ref: empty again once the instance (and with it its Engine) is gone.
engine::Ref<SceneController>& Held() { return engine::SingleInstance<SceneController>(); }

void Raise(SceneController& c, int direction, AppScenes id) {
  engine::EmitEvent("scene", {{"scene", AppSceneName(id)}, {"shown", direction > 0}});
  // Called through a copy, so a handler that replaces or clears CallBack does not destroy the
  // function while it runs.
  SceneController::SwitchCallBack cb = c.CallBack;
  if (cb) cb(direction, id);
}
}  // namespace

SceneController* SceneController::Instance() { return Held().Get(); }

void SceneController::Awake() {
  // The first one awake keeps the slot; a later one returns before it can take it.
  if (Held() && Held().Get() != this) {
    engine::LogWarning("a second SceneController was removed");
    engine::Destroy(this);
    return;
  }
  Held() = this;
}

void SceneController::OnDestroy() {
  // A duplicate turned away in Awake does not match here, so its end leaves the first one's slot
  // alone.
  if (Held().Raw() == this) Held().Reset();
}

SceneBase* SceneController::ActivateScene(AppScenes sceneID, int animShow, int animHide) {
  SceneController* self = Instance();
  if (!self) return nullptr;
  if (SceneBase* current = self->_currentScene.Get()) {
    current->Hide(animHide);
    Raise(*self, -1, current->sceneID);
  }
  SceneBase* next = GetScene(sceneID);
  if (!next) {
    engine::LogWarning(std::string("no app scene ") + AppSceneName(sceneID) + " to show");
    return nullptr;
  }
  // Recorded before Activate, so code that runs inside it already gets the new scene from
  // CurrentScene.
  self->_currentScene = next;
  next->Activate(animShow);
  Raise(*self, 1, sceneID);
  return next;
}

SceneBase* SceneController::GetScene(AppScenes sceneID) {
  SceneController* self = Instance();
  if (!self) return nullptr;
  for (auto& s : self->arrayScenes)
    if (s && s->sceneID == sceneID) return s.Get();
  return nullptr;
}

void SceneController::RemoveScene(AppScenes sceneID) {
  SceneController* self = Instance();
  if (!self) return;
  auto& a = self->arrayScenes;
  a.erase(std::remove_if(a.begin(), a.end(),
                         [&](const engine::Ref<SceneBase>& s) {
                           // Entries that hold no pointer go too, whatever id was asked for.
                           return s.Raw() == nullptr || (s && s->sceneID == sceneID);
                         }),
          a.end());
}

void SceneController::AddScene(SceneBase* scene) {
  if (SceneController* self = Instance(); self && scene) self->arrayScenes.emplace_back(scene);
}

SceneBase* SceneController::CurrentScene() {
  SceneController* self = Instance();
  return self ? self->_currentScene.Get() : nullptr;
}

std::vector<SceneBase*> SceneController::Scenes() {
  std::vector<SceneBase*> out;
  if (SceneController* self = Instance())
    for (auto& s : self->arrayScenes)
      if (s) out.push_back(s.Get());
  return out;
}

}  // namespace app
