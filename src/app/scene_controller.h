// The scene switcher: the list of app scenes (the main scene's, in authored order, plus the ride
// controller once "GameScene" is in) and the one shown last. Switching always hides the current
// scene before showing the next; every hide and show is raised on CallBack and written to the
// event log ("scene" with "scene" and "shown").
#pragma once

#include <functional>
#include <vector>

#include "lib/ui/scene_base.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace app {

class SceneController : public engine::Component {
 public:
  // (-1, id) after a scene was hidden, (1, id) after one was shown.
  using SwitchCallBack = std::function<void(int direction, AppScenes sceneID)>;

  void Fields(engine::FieldVisitor& f) override { f("arrayScenes", arrayScenes); }

  // The single instance, or nullptr.
  static SceneController* Instance();

  // Hides the current scene (if any), then shows the scene of that id and makes it current. An
  // id not in the list hides the current scene, shows nothing, and returns none (the hidden
  // scene stays recorded as current). Switching to the current scene hides and shows it again.
  // Nothing without an instance.
  static SceneBase* ActivateScene(AppScenes sceneID, int animShow, int animHide);
  // The first scene of that id, or none.
  static SceneBase* GetScene(AppScenes sceneID);
  // Removes every entry of that id from the list.
  static void RemoveScene(AppScenes sceneID);
  // Appends a scene (the ride controller, once its scene is in).
  static void AddScene(SceneBase* scene);
  static SceneBase* CurrentScene();
  static std::vector<SceneBase*> Scenes();

  std::vector<engine::Ref<SceneBase>> arrayScenes;
  SwitchCallBack CallBack;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<SceneBase> _currentScene;
};

}  // namespace app
