// The lobby: an endless strip of the worlds that the child drags and flings with one finger;
// tapping a world starts its ride. Items are recycled from one end of the strip to the other, so
// the strip never ends; it reopens with the second world at the centre on every Activate. On
// tablets the strip is smaller and a ball rolls along below it (BallLine). While the lobby is
// shown, a random world swings its balloon every 2 to 4 s (the "shows" loop).
//
// The top panel holds the settings, rate and share buttons; each opens the parental gate and
// only a PASSED answer goes on. In the toddler-safe window (lib/ui/kiosk_mode.h) a small exit
// button beside the settings is the way out: past the gate, it ends the program.
//
// Authored fields: "arrayItems" (ItemMap, authored order), "SC_BallLine",
// "TR_MapItemsContainer" (the node that scrolls), "SR_TopPanelBack", plus SceneBase's.
// Click calls: "Trigger_ButtonClick_Map_To_Game" (from an ItemMap), "Trigger_ButtonClick_Settings",
// "Trigger_ButtonClick_Rate", "Trigger_ButtonClick_Share", "Trigger_ButtonClick_Exit" (from
// buttons in the top panel; "GO_ButtonExit" is the exit button, shown only in kiosk mode).
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "content/app_links.h"
#include "lib/time/manager_time.h"
#include "lib/ui/scene_base.h"
#include "lib/ui/ui_event.h"
#include "lobby/ball_line.h"
#include "lobby/item_map.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

class SceneLobby : public app::SceneBase, public WumoLibs::IClickReceiver {
 public:
  using LobbyCallBack = std::function<void(const std::string& message, ItemMap* itemMap)>;

  static constexpr float kSpaceX = 4.75f;
  static constexpr float kTopPanelY = 5.5f;  // touches above this world y never drag
  static constexpr float kHideY = 22.64f;
  static constexpr float kScrollSoundDistance = 3.5f;

  void Fields(engine::FieldVisitor& f) override;

  // Once per run, from the app controller.
  void InitItems();
  void Activate(int animType) override;
  void Hide(int animType) override;
  void Trigger_ButtonClick_Map_To_Game(ItemMap* itemMap);
  void Trigger_ButtonClick_Settings(engine::Node* button);
  void Trigger_ButtonClick_Rate(engine::Node* button);
  void Trigger_ButtonClick_Share(engine::Node* button);
  void Trigger_ButtonClick_Exit(engine::Node* button);
  void ShowIcons(bool anim);
  void ArrangeItems();
  // Makes the lobby usable again after a chosen world was not taken (the ride was not ready):
  // item buttons on, the shows loop running.
  void Unlock();

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  // For tests and the app's script runner.
  const std::vector<engine::Ref<ItemMap>>& Items() const { return arrayItems; }
  int DragState() const { return _state; }
  bool Tracking() const { return _trackingTime; }
  float ScrollSpeed() const { return _scrollMoveSpeedX; }
  float EdgeXRight() const { return _edgeXRight; }
  float ContentScale() const { return _contentScale; }
  bool ShowsRunning() const;
  bool LockedClick() const { return _lockedClick; }

  LobbyCallBack CallBack_Lobby;
  std::vector<engine::Ref<ItemMap>> arrayItems;
  engine::Ref<BallLine> SC_BallLine;
  engine::Ref<engine::Node> TR_MapItemsContainer;
  engine::Ref<engine::SpriteRenderer> SR_TopPanelBack;
  // Screen-anchored widgets: placed at the top-left / top-right corner of the screen at
  // InitItems, so the grown-up buttons sit in the corners on every aspect.
  engine::Ref<engine::Node> TR_CornerLeft;
  engine::Ref<engine::Node> TR_CornerRight;
  engine::Ref<engine::Node> GO_ButtonExit;
  // Development scenes only: lay out and show the lobby on its own at start, with no app
  // controller around.
  bool autoActivate = false;

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void ScrollStep();
  void EnableItemButtons(bool on);
  void StartShows();
  void StopShows();
  void CancelItemShows();
  // The parental gate in front of a grown-up button; `what` opens on PASSED.
  // Opens the gate, and past it the popup of that slot of the app links.
  void Gated(engine::Node* button, std::function<void()> app::AppLinks::*slot);
  engine::Node* LobbyNode() const;
  static engine::Task ShowsLoop(engine::Ref<SceneLobby> self);

  std::vector<engine::Ref<ItemMap>> _arrayItemsSave;
  engine::Vec2 _positionContainer;
  float _positionTouchPrevX = 0;
  float _scrollMoveSpeedX = 0;
  float _scrollDamping = 0.01f;
  bool _trackingTime = false;
  int _state = 0;
  engine::Touch _touch;
  float _totalDistanceX = 0;
  float _spaceX = kSpaceX;
  float _edgeXRight = 10;
  int _itemCount = 0;
  float _contentScale = 1;
  engine::SequenceHandle _c;
  bool _lockedClick = false;
  std::vector<WumoLibs::DelayHandle> _itemShows;
  std::vector<WumoLibs::DelayHandle> _handOver;
  engine::Vec3 _restPosition;
  bool _restKnown = false;
  bool _hiding = false;
};

}  // namespace popride
