/*
 * Runs the lobby: a strip of worlds that is dragged sideways without end, random shows on the
 * worlds, and the hand-over of a tapped world to CallBack_Lobby. InitItems saves the authored
 * order, Activate lays the items out from it, and scrolling then moves the container while items
 * leaving one side are set down on the other. OnEnable starts the shows loop and the buttons; Hide
 * and OnDisable stop the loop and cancel waiting delays. Buttons for grown-ups pass through
 * PopUp_Parental first.
 */
#include "lobby/scene_lobby.h"

#include <algorithm>
#include <cmath>

#include "content/app_links.h"
#include "lib/audio/manager_sounds.h"
#include "lib/ui/kiosk_mode.h"
#include "lib/ui/popups.h"
#include "lobby/popup_select.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"
#include "services/experiments.h"
#include "services/link_opener.h"
#include "services/manager_app.h"
#include "services/other_apps.h"

namespace popride {

namespace {

constexpr float kTopPanelHeight = 2.153159f;
// The container's height depends on the device. Tablets also shrink the container, so distances
// between items need the factor _contentScale when they are turned into positions of the
// container.
constexpr float kPhoneY = -1.324f;
constexpr float kTabletY = 0.26f;
constexpr float kTabletScale = 0.73f;

engine::CameraView View() {
  if (engine::Camera* cam = engine::Camera::Main()) return cam->View();
  // Without a main camera a default view with the real screen size still gives usable numbers, as
  // long as an engine exists.
  engine::CameraView v;
  if (engine::Engine* e = engine::Engine::Current()) v.screen = e->ScreenSize();
  return v;
}

// The screen's width in world units (PPU x screen width in pixels).
float ScreenWidthWorld() { return View().WorldRect().w; }

engine::Vec3 ScreenToWorld(engine::Vec2 s) {
  engine::Vec2 w = View().ScreenToWorld(s);
  return {w.x, w.y, 0};
}

// Zero has a sign of its own, so ScrollStep sees a speed that lands exactly on zero as a change of
// sign.
int Sign(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void SceneLobby::Fields(engine::FieldVisitor& f) {
  SceneBase::Fields(f);
  f("arrayItems", arrayItems);
  f("SC_BallLine", SC_BallLine);
  f("TR_MapItemsContainer", TR_MapItemsContainer);
  f("SR_TopPanelBack", SR_TopPanelBack);
  f("TR_CornerLeft", TR_CornerLeft);
  f("TR_CornerRight", TR_CornerRight);
  f("GO_ButtonExit", GO_ButtonExit);
  f("autoActivate", autoActivate);
}

void SceneLobby::Start() {
  // Without autoActivate nothing happens here, and the owner of the scene has to call Activate.
  if (!autoActivate) return;
  InitItems();
  Activate(1);
}

// The node that is shown, hidden and slid: GO_Content where it is set, otherwise the component's
// own node.
engine::Node* SceneLobby::LobbyNode() const { return GO_Content ? GO_Content.Get() : node(); }

bool SceneLobby::ShowsRunning() const {
  engine::Engine* e = engine::Engine::Current();
  return e && e->Sequences().IsRunning(_c);
}

// --- Start-up ------------------------------------------------------------------------------------

void SceneLobby::InitItems() {
  // Keeps the authored order without empty entries. arrayItems itself is rotated while scrolling,
  // so Activate needs this copy to start over.
  _arrayItemsSave.clear();
  for (auto& it : arrayItems)
    if (it) _arrayItemsSave.push_back(it);
  if (_arrayItemsSave.size() != arrayItems.size())
    engine::LogWarning("SceneLobby: empty entries in arrayItems are left out");
  for (auto& it : _arrayItemsSave) it->Init();

  engine::CameraView view = View();
  engine::Rect wr = view.WorldRect();
  if (SR_TopPanelBack) {
    // Always the full width: the awning is one repeating strip, and a panel capped at 23 units
    // left bare sky in the corners of wide phones, under the grown-up buttons.
    float width = wr.w * 1.01f;
    SR_TopPanelBack->SetSize(engine::Vec2{width, kTopPanelHeight});
  }
  // The corners of the screen in the lobby's space (the lobby node sits at the origin).
  if (TR_CornerLeft) {
    engine::Vec3 p = TR_CornerLeft->Position();
    // Left edge and top edge of the visible rectangle: for x -10, y -5, width 20 and height 10
    // this is (-10, 5), and the right corner below gets (10, 5). The depth stays as authored.
    TR_CornerLeft->SetPosition(engine::Vec3{wr.x, wr.y + wr.h, p.z});
  }
  if (TR_CornerRight) {
    engine::Vec3 p = TR_CornerRight->Position();
    TR_CornerRight->SetPosition(engine::Vec3{wr.x + wr.w, wr.y + wr.h, p.z});
  }
  if (GO_ButtonExit) GO_ButtonExit->SetActive(app::KioskMode());

  bool phone = WumoLibs::ManagerApp::DeviceTypeStatic() == WumoLibs::DeviceType::PHONE;
  _contentScale = phone ? 1.0f : kTabletScale;
  if (TR_MapItemsContainer) TR_MapItemsContainer->SetLocalScale(_contentScale);
  if (SC_BallLine) {
    // The ball line is used on tablets alone; phones switch it off.
    if (phone) {
      SC_BallLine->Disable();
    } else {
      SC_BallLine->Init();
    }
  }
  _totalDistanceX = 0;
  // Read once, before a hide can move the lobby; reading it again later could take a position
  // halfway out for the rest position.
  if (!_restKnown) {
    _restPosition = LobbyNode()->LocalPosition();
    _restKnown = true;
  }
}

// --- Show and hide -------------------------------------------------------------------------------

void SceneLobby::Activate(int animType) {
  engine::Node* lobby = LobbyNode();
  // A slide from an animated Hide may still be running, and its end would switch the lobby off
  // again.
  if (engine::Engine* e = engine::Engine::Current()) e->Tweens().Kill(lobby);
  _hiding = false;
  if (!_restKnown) {
    _restPosition = lobby->LocalPosition();
    _restKnown = true;
  }
  // An animated hide moved the lobby up and out; it comes back where it was authored.
  lobby->SetLocalPosition(_restPosition);
  node()->SetActive(true);
  SceneBase::Activate(animType);
  _trackingTime = false;
  _scrollMoveSpeedX = 0;
  _lockedClick = false;

  _spaceX = kSpaceX;
  // One item spacing beyond the screen's half width. With a spacing of 6 and a screen 20 wide the
  // edge lies at 16, so items change ends out of sight.
  _edgeXRight = _spaceX + ScreenWidthWorld() * 0.5f;

  if (_arrayItemsSave.empty() && !arrayItems.empty()) InitItems();
  _itemCount = int(_arrayItemsSave.size());
  // Undoes the rotation left by earlier scrolling, then places the items at 0, one spacing, two
  // spacings and so on.
  arrayItems = _arrayItemsSave;
  for (int i = 0; i < _itemCount; ++i) {
    engine::Node* n = arrayItems[size_t(i)]->node();
    n->SetLocalPosition(engine::Vec3{kSpaceX * float(i), 0, n->LocalPosition().z});
  }
  if (_itemCount < 2) {
    engine::LogError("SceneLobby needs at least two world items, has " +
                     std::to_string(_itemCount));
  }
  if (engine::Node* c = TR_MapItemsContainer.Get()) {
    if (engine::Engine* e = engine::Engine::Current()) e->Tweens().Kill(c);
    bool phone = WumoLibs::ManagerApp::DeviceTypeStatic() == WumoLibs::DeviceType::PHONE;
    // Brings the second item to the middle: with a spacing of 6 and a scale of 0.73 the container
    // goes to -4.38. This is why at least two items are needed.
    float x = _itemCount >= 2 ? -arrayItems[1]->node()->LocalPosition().x * _contentScale : 0;
    float y = phone ? kPhoneY : kTabletY;
    c->SetLocalPosition(engine::Vec3{x, y, c->LocalPosition().z});
    _positionContainer = engine::Vec2{x, y};
  }
  // One call moves at most one item, so a few are needed to fill the left side. With five items 6
  // apart at scale 1 and the edge at 16, the last one at 18 moves to -12 and the strip then stands
  // still.
  if (_itemCount >= 2)
    for (int i = 0; i < 3; ++i) ArrangeItems();
  ShowIcons(animType == 1);
  _state = 0;
  // Our other apps' button and a pending experiment get their chance at each showing.
  if (auto* others = WumoLibs::ManagerOtherApps::Instance()) others->CheckToShowOtherAppButton();
  WumoLibs::PopUp_Tests::Activate();
  Report("Loaded");
}

void SceneLobby::Hide(int animType) {
  if (auto* others = WumoLibs::ManagerOtherApps::Instance()) others->HideAppButton();
  StopShows();
  CancelItemShows();
  // A world tapped just before the hide must not open afterwards.
  for (auto& h : _handOver) WumoLibs::ManagerTime::CancelDelay(h);
  _handOver.clear();
  _lockedClick = false;
  if (SC_BallLine) SC_BallLine->Hide();
  engine::Node* lobby = LobbyNode();
  engine::Engine* e = engine::Engine::Current();
  if (e) e->Tweens().Kill(lobby);
  // Slides out just when the lobby is visible. _hiding blocks scrolling and Unlock until the slide
  // has ended and the node is switched off.
  if (animType == 1 && e && lobby->ActiveInHierarchy()) {
    _hiding = true;
    e->Tweens()
        .MoveLocalY(lobby, kHideY, 0.4f)
        .SetEase(engine::Ease::Linear)
        .OnComplete(this, [self = engine::Ref<SceneLobby>(this)] {
          if (!self) return;
          self->_hiding = false;
          self->LobbyNode()->SetActive(false);
        });
  } else {
    _hiding = false;
    lobby->SetActive(false);
  }
}

void SceneLobby::OnEnable() {
  // The lobby is shown: worlds can be tapped, one swings at once, and the shows loop runs.
  EnableItemButtons(true);
  if (!arrayItems.empty()) {
    int i = engine::Engine::Current()->GetRandom().Range(0, int(arrayItems.size()));
    if (arrayItems[size_t(i)]) arrayItems[size_t(i)]->ShowAnim();
  }
  StartShows();
}

// Does the same clean-up as Hide, so a lobby switched off in another way keeps no waiting delay,
// no click lock and no finger it believes to be dragging.
void SceneLobby::OnDisable() {
  StopShows();
  CancelItemShows();
  for (auto& h : _handOver) WumoLibs::ManagerTime::CancelDelay(h);
  _handOver.clear();
  _lockedClick = false;
  _state = 0;
  _trackingTime = false;
}

void SceneLobby::ShowIcons(bool anim) {
  CancelItemShows();
  if (anim) {
    if (SC_BallLine) SC_BallLine->Show(1.5f);
    for (size_t i = 0; i < arrayItems.size(); ++i) {
      ItemMap* it = arrayItems[i].Get();
      if (!it) continue;
      // Scaled to nothing until its turn comes. The delays are 0.4 s, 0.48 s, 0.56 s and so on,
      // and since arrayItems runs from left to right, the worlds appear in that order.
      it->node()->SetLocalScale(0.0f);
      it->DisableAnim();
      engine::Ref<ItemMap> ref(it);
      _itemShows.push_back(WumoLibs::ManagerTime::Delay(float(i) * 0.08f + 0.4f, this, [ref] {
        if (ref) ref->Show(true);
      }));
    }
  } else {
    if (SC_BallLine) SC_BallLine->Show(0.35f);
    for (auto& r : arrayItems) {
      ItemMap* it = r.Get();
      if (!it) continue;
      // Full size at once. Trigger_ButtonClick_Map_To_Game relies on this too: worlds still
      // waiting for their animated show had it cancelled above and would stay at scale zero.
      it->node()->SetLocalScale(1.0f);
      it->DisableAnim();
      it->Show(false);
    }
  }
}

void SceneLobby::CancelItemShows() {
  for (auto& h : _itemShows) WumoLibs::ManagerTime::CancelDelay(h);
  _itemShows.clear();
}

// --- The strip -----------------------------------------------------------------------------------

void SceneLobby::ArrangeItems() {
  // Keeps arrayItems sorted from left to right, which lets the code look at just the two ends.
  if (arrayItems.size() < 2) return;
  ItemMap* first = arrayItems.front().Get();
  ItemMap* last = arrayItems.back().Get();
  if (!first || !last) return;
  // The edge is compared in world units, while the new place is set in the container's local
  // space, where the spacing is constant at any scale.
  if (first->node()->Position().x <= -_edgeXRight) {
    engine::Vec3 p = first->node()->LocalPosition();
    first->node()->SetLocalPosition(
        engine::Vec3{last->node()->LocalPosition().x + _spaceX, p.y, p.z});
    // The array must follow the move: A, B, C becomes B, C, A, so front and back are again the
    // outermost items.
    std::rotate(arrayItems.begin(), arrayItems.begin() + 1, arrayItems.end());
  } else if (last->node()->Position().x >= _edgeXRight + 1) {
    engine::Vec3 p = last->node()->LocalPosition();
    last->node()->SetLocalPosition(
        engine::Vec3{first->node()->LocalPosition().x - _spaceX, p.y, p.z});
    // The same in the other direction: A, B, C becomes C, A, B.
    std::rotate(arrayItems.rbegin(), arrayItems.rbegin() + 1, arrayItems.rend());
  }
}

void SceneLobby::Update() {
  // The grown-ups may switch kiosk mode while the lobby is up.
  if (GO_ButtonExit && GO_ButtonExit->ActiveSelf() != app::KioskMode())
    GO_ButtonExit->SetActive(app::KioskMode());
  // Scrolling during the slide out would move a strip that is about to vanish.
  if (!LobbyNode()->ActiveInHierarchy() || _hiding) return;
  ScrollStep();
}

// One step per frame. _state is 0 without a finger and 1 while the finger in _touch drags;
// _trackingTime says that the strip still moves, either with the finger or gliding on. Speeds are
// world units per frame, not per second.
void SceneLobby::ScrollStep() {
  engine::Engine* e = engine::Engine::Current();
  engine::Node* container = TR_MapItemsContainer.Get();
  if (!e || !container || arrayItems.size() < 2) return;
  const engine::Input& input = e->GetInput();
  for (const engine::Touch& t : input.Touches()) {
    if (input.IsTouchOverUI(t.fingerId)) continue;
    if (_state == 1 && t.fingerId == _touch.fingerId) {
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
        _state = 0;
        // The glide starts with 70 percent of the last frame's movement.
        _scrollMoveSpeedX *= 0.7f;
      } else {
        float x = ScreenToWorld(t.position).x;
        _scrollMoveSpeedX = x - _positionTouchPrevX;
        _positionTouchPrevX = x;
        // Fixes the braking for a release after this frame. A last movement of 1 unit starts the
        // glide at 0.7 and loses 0.02 per frame, so it takes about 30 frames to come down to 0.1,
        // where the strip settles.
        _scrollDamping = _scrollMoveSpeedX * 0.02f;
        _trackingTime = true;
      }
    } else if (_state == 0 && t.phase == engine::TouchPhase::Began) {
      engine::Vec3 w = ScreenToWorld(t.position);
      // Touches above this height belong to the top panel and start no drag.
      if (w.y <= kTopPanelY) {
        // The settling tween moves the container without updating _positionContainer. It has to be
        // stopped and the real position read back, or the strip would jump at the first drag.
        e->Tweens().Kill(container);
        _positionTouchPrevX = w.x;
        engine::Vec3 c = container->LocalPosition();
        _positionContainer = engine::Vec2{c.x, c.y};
        _touch = t;
        _state = 1;
        return;
      }
    }
  }
  if (!_trackingTime) return;

  float v = _scrollMoveSpeedX;
  // The next braking step would turn the speed round: 0.01 less 0.02 is -0.01. Stopping here keeps
  // the strip from creeping backwards.
  if (Sign(v) != Sign(v - _scrollDamping)) {
    _scrollMoveSpeedX = 0;
    _trackingTime = false;
  } else if (std::fabs(v) <= 0.01f) {
    _trackingTime = false;
  }
  if (SC_BallLine) SC_BallLine->Move(_scrollMoveSpeedX);

  // Slow enough, and no finger is down: the strip ends with a short move against its direction. At
  // a speed of 0.1 it goes back 0.3 units in 0.1 s.
  if (std::fabs(_scrollMoveSpeedX) <= 0.1f && _state == 0) {
    _trackingTime = false;
    e->Tweens()
        .MoveLocalX(container, _positionContainer.x - 3 * _scrollMoveSpeedX, 0.1f)
        .SetEase(engine::Ease::Linear);
    return;
  }
  // The move uses the speed before braking, and the braked speed then serves the next frame.
  _positionContainer.x += _scrollMoveSpeedX;
  _scrollMoveSpeedX -= _scrollDamping;
  engine::Vec3 c = container->LocalPosition();
  container->SetLocalPosition(engine::Vec3{_positionContainer.x, _positionContainer.y, c.z});

  // An item changes ends just on the side the strip moves towards; ArrangeItems has no direction
  // and checks both. A speed of zero counts as moving right.
  int d = _scrollMoveSpeedX >= 0 ? 1 : -1;
  ItemMap* first = arrayItems.front().Get();
  ItemMap* last = arrayItems.back().Get();
  if (first && last) {
    if (first->node()->Position().x <= -_edgeXRight && d == -1) {
      engine::Vec3 p = first->node()->LocalPosition();
      first->node()->SetLocalPosition(
          engine::Vec3{last->node()->LocalPosition().x + _spaceX, p.y, p.z});
      std::rotate(arrayItems.begin(), arrayItems.begin() + 1, arrayItems.end());
    } else if (last->node()->Position().x >= _edgeXRight + 1 && d == 1) {
      engine::Vec3 p = last->node()->LocalPosition();
      last->node()->SetLocalPosition(
          engine::Vec3{first->node()->LocalPosition().x - _spaceX, p.y, p.z});
      std::rotate(arrayItems.rbegin(), arrayItems.rbegin() + 1, arrayItems.rend());
    }
  }

  // Adds up movement in both directions, so dragging to and fro also brings the sound. The count
  // restarts from zero and drops what went beyond the limit.
  _totalDistanceX += std::fabs(_scrollMoveSpeedX);
  if (_totalDistanceX >= kScrollSoundDistance) {
    _totalDistanceX = 0;
    WumoLibs::ManagerSounds::PlayEffect("fx_scroll");
  }
}

// --- A world is chosen ---------------------------------------------------------------------------

void SceneLobby::EnableItemButtons(bool on) {
  // OnEnable can run before InitItems has filled the saved list, and then the authored one is
  // used.
  for (auto& it : _arrayItemsSave.empty() ? arrayItems : _arrayItemsSave)
    if (it) it->SetButtonEnabled(on);
}

void SceneLobby::Trigger_ButtonClick_Map_To_Game(ItemMap* itemMap) {
  engine::Engine* e = engine::Engine::Current();
  if (e) e->Tweens().Kill(LobbyNode());
  // The lock makes the first tap count; a second world tapped within the delay is ignored.
  if (_lockedClick || !itemMap) return;
  _lockedClick = true;
  ShowIcons(false);
  WumoLibs::ManagerSounds::PlayEffect("fx_gameready1");
  EnableItemButtons(false);
  StopShows();
  if (SC_BallLine) SC_BallLine->Hide();
  _handOver.push_back(WumoLibs::ManagerTime::Delay(
      0.2f, this, [] { WumoLibs::ManagerSounds::PlayEffect("fx_tx_good_one"); }));
  engine::Ref<ItemMap> chosen(itemMap);
  _handOver.push_back(WumoLibs::ManagerTime::Delay(0.4f, this, [this, chosen] {
    // The delays are over, so their handles go first: a callback that hides the lobby then finds
    // nothing to cancel, least of all the delay it is running in.
    _handOver.clear();
    _lockedClick = false;
    if (!chosen) {
      Unlock();
      return;
    }
    // Called through a copy, so the function stays alive even if the callback replaces
    // CallBack_Lobby.
    LobbyCallBack cb = CallBack_Lobby;
    if (cb) {
      cb("LoadGame", chosen.Get());
    } else if (autoActivate) {
      // A development scene without the app: show the set selection the ride would ask for.
      std::string world = chosen->dataGame.gameID;
      PopUp_Select::Activate([world](const std::string& id, const std::string& type) {
        engine::EmitEvent("lobby_set", {{"world", world}, {"set", id}, {"startType", type}});
      });
    }
    // Nobody took the world (the ride was not ready yet): the lobby is still up, so the child
    // must be able to tap again.
    if (LobbyNode()->ActiveInHierarchy() && !_hiding) Unlock();
  }));
}

void SceneLobby::Unlock() {
  // Gives back what the tap took away: the buttons, the ball line and the shows. A hidden lobby is
  // left alone, since OnEnable switches the buttons and the shows on at the next showing.
  if (!LobbyNode()->ActiveInHierarchy() || _hiding) return;
  _lockedClick = false;
  EnableItemButtons(true);
  if (SC_BallLine) SC_BallLine->Show(0.35f);
  StartShows();
}

// --- The shows loop ------------------------------------------------------------------------------

engine::Task SceneLobby::ShowsLoop(engine::Ref<SceneLobby> self) {
  while (self) {
    engine::Engine* e = engine::Engine::Current();
    if (!e) co_return;
    co_await engine::Wait(e->GetRandom().Range(2.0f, 4.0f));
    // The lobby may have been destroyed during the wait, so the Ref is tested again before it is
    // used.
    if (!self) co_return;
    // Looked up after the wait, since scrolling may have rotated the array in the meantime.
    auto& items = self->arrayItems;
    if (items.empty()) continue;
    int i = engine::Engine::Current()->GetRandom().Range(0, int(items.size()));
    if (items[size_t(i)]) items[size_t(i)]->ShowAnim();
  }
}

void SceneLobby::StartShows() {
  // Ends a loop that is still running, so OnEnable and Unlock can both call this without worlds
  // swinging to two loops.
  StopShows();
  _c = engine::StartSequence(this, ShowsLoop(engine::Ref<SceneLobby>(this)));
}

void SceneLobby::StopShows() {
  engine::StopSequence(_c);
  _c = {};
}

// --- Grown-up buttons ----------------------------------------------------------------------------

void SceneLobby::Gated(engine::Node* button, std::function<void()> app::AppLinks::*slot) {
  // The button's position goes to the parental popup; without a button it gets the default one.
  // The slot is a member pointer, so the link is looked up after the gate has been passed and not
  // when the button is tapped.
  engine::Vec2 p = button ? button->Position().xy() : engine::Vec2{};
  WumoLibs::PopUp_Parental::Activate(p, [slot](WumoLibs::PopUpAction a) {
    if (a != WumoLibs::PopUpAction::PASSED) return;
    // Links may leave the game while the popup opened now is up (it closes the opener again).
    WumoLibs::LinkOpener::GateOpened();
    if (const auto& open = app::Links().*slot)
      open();
    else
      WumoLibs::LinkOpener::GateClosed();  // nothing opened that would close it
  });
}

void SceneLobby::Trigger_ButtonClick_Settings(engine::Node* button) {
  Gated(button, &app::AppLinks::openSettings);
}

void SceneLobby::Trigger_ButtonClick_Rate(engine::Node* button) {
  Gated(button, &app::AppLinks::openRate);
}

void SceneLobby::Trigger_ButtonClick_Share(engine::Node* button) {
  Gated(button, &app::AppLinks::openShare);
}

void SceneLobby::Trigger_ButtonClick_Exit(engine::Node* button) {
  // The button can still be on screen for a moment after kiosk mode ends, as Update hides it on
  // its next run. Unlike the other buttons this one has no link slot and asks the engine to quit.
  if (!app::KioskMode()) return;
  engine::Vec2 p = button ? button->Position().xy() : engine::Vec2{};
  WumoLibs::PopUp_Parental::Activate(p, [](WumoLibs::PopUpAction a) {
    engine::Engine* e = engine::Engine::Current();
    if (a != WumoLibs::PopUpAction::PASSED || !e) return;
    engine::LogInfo("kiosk: a grown-up left through the exit button");
    e->GetAppEvents().NotifyQuit();
  });
}

bool SceneLobby::OnClickMessage(std::string_view method, engine::Component* sender) {
  engine::Node* from = sender ? sender->node() : nullptr;
  if (method == "Trigger_ButtonClick_Map_To_Game") {
    // A sender that is not an ItemMap becomes null and the tap is ignored, yet the message counts
    // as handled. False at the end is for names this scene does not know.
    Trigger_ButtonClick_Map_To_Game(dynamic_cast<ItemMap*>(sender));
    return true;
  }
  if (method == "Trigger_ButtonClick_Settings") {
    Trigger_ButtonClick_Settings(from);
    return true;
  }
  if (method == "Trigger_ButtonClick_Rate") {
    Trigger_ButtonClick_Rate(from);
    return true;
  }
  if (method == "Trigger_ButtonClick_Share") {
    Trigger_ButtonClick_Share(from);
    return true;
  }
  if (method == "Trigger_ButtonClick_Exit") {
    Trigger_ButtonClick_Exit(from);
    return true;
  }
  return false;
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::SceneLobby);
