/*
 * Shows and hides a scene by switching its content node on or off, and passes the scene's messages
 * to one listener. Without a node or a listener these calls do nothing.
 */
#include "lib/ui/scene_base.h"

#include "platform/core/node.h"

namespace app {

const char* AppSceneName(AppScenes id) {
  switch (id) {
    case AppScenes::SPLASH:
      return "SPLASH";
    case AppScenes::LOBBY:
      return "LOBBY";
    case AppScenes::GAME:
      return "GAME";
    case AppScenes::FINISH:
      return "FINISH";
  }
  // Reached only by a value outside the four ids, such as a cast integer.
  return "?";
}

void SceneBase::Fields(engine::FieldVisitor& f) {
  f("sceneID", sceneID);
  f("GO_Content", GO_Content);
}

void SceneBase::Activate(int) {
  if (engine::Node* n = GO_Content.Get()) n->SetActive(true);
}

void SceneBase::Hide(int) {
  if (engine::Node* n = GO_Content.Get()) n->SetActive(false);
}

void SceneBase::Report(const std::string& message) {
  // A copy: the handler may replace CallBack while it runs.
  SceneCallBack cb = CallBack;
  if (cb) cb(sceneID, message);
}

}  // namespace app
