// A plain lobby: one big button per world, in authored order. It stands in for the world map
// wherever that is not placed (tests, a build without the map), with the same messages: "Loaded"
// at the end of every Activate, and "LoadGame" with the world when a button is tapped.
//
// Authored fields: SceneBase's, "arrayWorlds" (DataGame records), "TR_List" (a UI node the
// buttons are laid out in, one row).
#pragma once

#include <string>
#include <vector>

#include "content/app_links.h"
#include "content/data_game.h"
#include "lib/ui/scene_base.h"
#include "platform/core/object.h"

namespace app {

class SceneLobbyBasic : public SceneBase {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Builds one button per world (once).
  void InitItems();
  void Activate(int animType) override;
  // As a tap on the world's button does; nothing for an index out of range.
  void ChooseWorld(size_t index);

  const std::vector<DataGame>& Worlds() const { return arrayWorlds; }

  LobbyHandler CallBack_Lobby;
  std::vector<DataGame> arrayWorlds;
  engine::Ref<engine::Node> TR_List;

 private:
  bool _built = false;
};

}  // namespace app
