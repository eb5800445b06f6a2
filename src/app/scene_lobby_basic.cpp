/*
 * Builds a grid of world buttons in code and turns a tap into a message for the app's handler. A
 * hook registered at static initialization hands that handler to the lobby and builds the buttons
 * in the same step. Each button knows its world only by index, so arrayWorlds must keep its order
 * once they are built.
 */
#include "app/scene_lobby_basic.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/ui.h"

ENGINE_REGISTER_COMPONENT(app::SceneLobbyBasic);

namespace app {
namespace {

constexpr float kButtonWidth = 330, kButtonHeight = 200, kGap = 30;

// For another kind of lobby the wirer returns false and stores nothing, so the handler is still
// free for a different one.
[[maybe_unused]] const bool kWired = [] {
  Links().lobbyWirers.push_back([](SceneBase& lobby, LobbyHandler handler) {
    auto* basic = dynamic_cast<SceneLobbyBasic*>(&lobby);
    if (!basic) return false;
    basic->CallBack_Lobby = std::move(handler);
    basic->InitItems();
    return true;
  });
  return true;
}();

}  // namespace

void SceneLobbyBasic::Fields(engine::FieldVisitor& f) {
  SceneBase::Fields(f);
  f("arrayWorlds", arrayWorlds);
  f("TR_List", TR_List);
}

void SceneLobbyBasic::InitItems() {
  engine::Node* list = TR_List.Get();
  // Without a list node nothing is marked as built, so a later call can still make the buttons.
  if (_built || !list) return;
  _built = true;
  // Two rows when the worlds do not fit one.
  const size_t perRow = std::min<size_t>(arrayWorlds.size(), 5);
  for (size_t i = 0; i < arrayWorlds.size(); ++i) {
    const size_t row = perRow ? i / perRow : 0, col = perRow ? i % perRow : 0;
    // The last row may be shorter and is centred by its own count. With 7 worlds, row 0 holds 5 at
    // x -720 to 720 in steps of 360, and row 1 holds 2 at x -180 and 180, y -230.
    const size_t inRow = std::min(perRow, arrayWorlds.size() - row * perRow);
    engine::Node* b = list->CreateChild("World_" + arrayWorlds[i].gameID);
    auto* rect = b->AddComponent<engine::UIRect>();
    rect->SetSizeDelta({kButtonWidth, kButtonHeight});
    const float x = (float(col) - (float(inRow) - 1) / 2) * (kButtonWidth + kGap);
    const float y = -float(row) * (kButtonHeight + kGap);
    rect->SetAnchoredPosition({x, y});
    auto* image = b->AddComponent<engine::UIImage>();
    image->SetColor({1, 1, 1, 0.85f});
    // The click handler holds a Ref, so a tap that comes after the lobby is gone does nothing.
    engine::Ref<SceneLobbyBasic> self(this);
    image->onPointerClick.push_back([self, i](const engine::PointerEvent&) {
      if (self) self->ChooseWorld(i);
    });
    engine::Node* label = b->CreateChild("Name");
    auto* lr = label->AddComponent<engine::UIRect>();
    // Anchors in opposite corners with no extra size stretch the label over the whole button.
    lr->SetAnchorMin({0, 0});
    lr->SetAnchorMax({1, 1});
    lr->SetSizeDelta({0, 0});
    auto* text = label->AddComponent<engine::UIText>();
    text->SetText(arrayWorlds[i].categoryTitle.empty() ? arrayWorlds[i].gameID
                                                        : arrayWorlds[i].categoryTitle);
    text->SetFontSize(56);
    text->SetColor({0.18f, 0.36f, 0.75f, 1});
  }
}

void SceneLobbyBasic::Activate(int animType) {
  SceneBase::Activate(animType);
  Report("Loaded");
}

void SceneLobbyBasic::ChooseWorld(size_t index) {
  if (index >= arrayWorlds.size()) return;
  WumoLibs::ManagerSounds::PlayEffect("fx_pop1");
  // Copied so that the handler may replace CallBack_Lobby while it runs. The pointer it gets leads
  // into arrayWorlds and holds only until that vector changes.
  LobbyHandler cb = CallBack_Lobby;
  if (cb) cb("LoadGame", &arrayWorlds[index]);
}

}  // namespace app
