/*
 * Polls once per frame and acts for the player in two stages: pick the world in the lobby, then
 * click a set in the selection that follows. Update keeps its place in _step, and a stage whose
 * screen is not ready simply returns and tries again next frame. Success, a missing world or set,
 * and the timeout all end in step 2, after which Update does nothing.
 */
#include "app/quick_ride.h"

#include "app/app_controller.h"
#include "app/runner.h"
#include "app/scene_controller.h"
#include "lib/ui/screen_buttons.h"
#include "lobby/item_map.h"
#include "lobby/popup_select.h"
#include "lobby/scene_lobby.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "services/manager_app.h"

namespace app {
namespace {

// Long enough for the splash and a world's load; a game that never gets there is reported.
constexpr double kGiveUpSeconds = 60;

}  // namespace

void QuickRide::Update() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || _step >= 2) return;
  // Counts across both stages without a reset: a lobby that takes 50 s leaves 10 s for the
  // selection.
  _waited += e->Time().deltaTime;
  if (_waited > kGiveUpSeconds) {
    engine::LogError("--world " + world + (set.empty() ? "" : " --set " + set) +
                     ": the ride did not start");
    _step = 2;
    return;
  }
  AppController* app = AppController::Instance();
  if (!app || !app->GameLoaded()) return;

  if (_step == 0) {
    SceneBase* current = SceneController::CurrentScene();
    if (!current || current->sceneID != AppScenes::LOBBY || app->InRide()) return;
    std::vector<popride::SceneLobby*> lobbies;
    for (const auto& s : e->GetWorld().Scenes()) s->FindComponents(lobbies, false);
    for (popride::SceneLobby* lobby : lobbies)
      for (const auto& item : lobby->Items())
        if (item && item->dataGame.gameID == world) {
          // Sent once, since step 1 follows at once; repeating it each frame would ask for the
          // world again.
          app->OnLobbyMessage("LoadGame", &item->dataGame);
          _step = 1;
          return;
        }
    engine::LogError("--world " + world + ": the lobby has no such world");
    _step = 2;
    return;
  }

  popride::PopUp_Select* select = popride::PopUp_Select::Instance();
  if (!select || !select->IsShown() || !select->CanTouch()) return;
  // No set given: the one the child chose last when the selection still offers it (a stored
  // choice may be stale), else its first.
  const std::string& want = set.empty() ? WumoLibs::ManagerApp::LocalParams().contentID : set;
  // Fallback for a stale stored choice: with buttons A and B and a stored C, nothing matches and A
  // is clicked. A set named by --set gets no such fallback.
  WumoLibs::CheckButtonCustom* first = nullptr;
  for (const auto& b : select->arrayButtons) {
    if (!b) continue;
    if (!first) first = b.Get();
    if (b->checkBoxID == want) {
      select->Trigger_ButtonClick_Select(b.Get());
      _step = 2;
      return;
    }
  }
  if (set.empty() && first) {
    select->Trigger_ButtonClick_Select(first);
  } else if (set.empty()) {
    engine::LogError("--world " + world + ": the set selection offers no set");
  } else {
    engine::LogError("--set " + set + ": the set selection has no such set");
  }
  _step = 2;
}

void StartQuickRide(engine::Engine& engine, const std::string& world, const std::string& set) {
  StartFirstScene(engine);
  engine::Node* root = engine.GetWorld().CreateScene("QuickRide")->Root();
  auto* quick = root->CreateChild("QuickRide")->AddComponent<QuickRide>();
  // Run calls this before its frame loop, so both fields are filled before the first Update reads
  // them.
  quick->world = world;
  quick->set = set;
}

}  // namespace app
