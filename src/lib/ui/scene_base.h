// The app scenes and their common base. Every app scene (splash, lobby, the ride controller) is a
// component whose GO_Content node is shown and hidden by the scene switcher; a scene reports to
// the app controller through CallBack with its id and a short message ("Finish", "Loaded").
#pragma once

#include <functional>
#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace engine {
class Node;
}

namespace app {

enum class AppScenes : int { SPLASH = 0, LOBBY = 1, GAME = 2, FINISH = 3 };

// "SPLASH" ... as the JSON name of a scene id, and for the event log.
const char* AppSceneName(AppScenes id);

class SceneBase : public engine::Component {
 public:
  using SceneCallBack = std::function<void(AppScenes sceneID, const std::string& message)>;

  // Authored fields: "sceneID", "GO_Content". Derived scenes call this first.
  void Fields(engine::FieldVisitor& f) override;

  // animType 0: plain, 1: animated (the ride controller also takes -1).
  virtual void Init() {}
  // Base: makes GO_Content active.
  virtual void Activate(int animType);
  // Base: makes GO_Content inactive.
  virtual void Hide(int animType);

  // Sends a message to whoever listens (the app controller); nothing when no one does.
  void Report(const std::string& message);

  AppScenes sceneID = AppScenes::SPLASH;
  engine::Ref<engine::Node> GO_Content;
  SceneCallBack CallBack;
};

}  // namespace app

template <>
struct engine::EnumNames<app::AppScenes> {
  static constexpr const char* const kNames[] = {"SPLASH", "LOBBY", "GAME", "FINISH", nullptr};
  static constexpr const char* const* names = kNames;
};
