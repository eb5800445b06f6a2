// The app controller's links to the world map (popride::SceneLobby) and to the balloon-set
// popup (popride::PopUp_Select).
#include "content/app_links.h"
#include "lobby/item_map.h"
#include "lobby/popup_select.h"
#include "lobby/scene_lobby.h"

namespace app {
namespace {

[[maybe_unused]] const bool kLinked = [] {
  AppLinks& links = Links();
  // A wirer answers false when the scene is of another type and true once it has taken the
  // handler.
  links.lobbyWirers.push_back([](SceneBase& lobby, LobbyHandler handler) {
    auto* map = dynamic_cast<popride::SceneLobby*>(&lobby);
    if (!map) return false;
    map->CallBack_Lobby = [handler = std::move(handler)](const std::string& message,
                                                         popride::ItemMap* item) {
      // A message without a map item is still passed on, with a null game.
      handler(message, item ? &item->dataGame : nullptr);
    };
    // The callback is set first, so a message sent while the items are being set up would already
    // reach the handler.
    map->InitItems();
    return true;
  });
  links.lobbyDropped = [](SceneBase& lobby, const DataGame&) {
    if (auto* map = dynamic_cast<popride::SceneLobby*>(&lobby)) map->Unlock();
  };
  links.selectSet = [](SetChosen answer) { popride::PopUp_Select::Activate(std::move(answer)); };
  return true;
}();

}  // namespace
}  // namespace app
