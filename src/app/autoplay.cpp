/*
 * Plays the game by planning finger touches from what the scene shows. Each Tick first lets
 * WatchRide follow the ride; then, once the queue of planned touches is empty and the next
 * decision is due, Decide asks the planners in turn: selection popup, minigame, ride, lobby. A
 * planner that returns true has taken the turn, either by queueing a gesture or just by moving
 * _nextDecision on to wait. Tick then hands out the touches that are due. The random choices draw
 * from one seeded generator, so changing the order of draws changes the run from there on.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balloons/item_balloon.h"
#include "lib/time/manager_time.h"
#include "lib/ui/popups.h"
#include "lib/ui/screen_buttons.h"
#include "lobby/item_map.h"
#include "lobby/popup_select.h"
#include "lobby/scene_lobby.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "vehicles/vehicle_base.h"

namespace app {
namespace {

using engine::Vec2;

// Where a world point is on screen, as fractions with fy from the top; none off screen.
bool WorldToFraction(engine::Engine& e, engine::Vec3 world, Vec2& out, float margin = 0.04f) {
  engine::Camera* cam = engine::Camera::Main();
  const Vec2 size = e.ScreenSize();
  if (!cam || size.x <= 0 || size.y <= 0) return false;
  const engine::Vec3 s = cam->WorldToScreenPoint(world);
  // Script touches count y from the top, hence the flip: on a screen 800 high, y 600 gives 0.25. A
  // margin of 0.15 accepts 0.15 to 0.85 on both axes. The point is written even when the result is
  // false, so callers use it only on true.
  out = {s.x / size.x, 1.0f - s.y / size.y};
  return out.x >= margin && out.x <= 1 - margin && out.y >= margin && out.y <= 1 - margin;
}

// Aims at the centre of the node's rectangle; a null node or one without a UIRect gives false.
bool UiToFraction(engine::Engine& e, const engine::Node* node, Vec2& out) {
  const engine::UIRect* rect = node ? node->GetComponent<engine::UIRect>() : nullptr;
  const Vec2 size = e.ScreenSize();
  if (!rect || size.x <= 0 || size.y <= 0) return false;
  const Vec2 c = rect->ScreenRect().Center();
  out = {c.x / size.x, 1.0f - c.y / size.y};
  return out.x > 0 && out.x < 1 && out.y > 0 && out.y < 1;
}

// Gathers from every scene in the world and keeps what is active and enabled; CountAll below
// applies no such filter.
template <class T>
std::vector<T*> Live(engine::Engine& e) {
  std::vector<T*> all, live;
  for (const auto& s : e.GetWorld().Scenes()) s->FindComponents(all, false);
  for (T* c : all)
    if (c->IsActiveAndEnabled()) live.push_back(c);
  return live;
}

bool AnyShown(engine::Engine& e) {
  for (WumoLibs::PopUpBase* p : Live<WumoLibs::PopUpBase>(e))
    if (p->IsShown()) return true;
  return false;
}

}  // namespace

// Touches must be appended in time order, because Tick looks only at the front of the queue.
void AutoPlayer::Tap(double t, Vec2 f) {
  _planned.push_back({t, engine::RawTouchKind::Down, kFinger, f.x, f.y});
  _planned.push_back({t + kTapSeconds * 2, engine::RawTouchKind::Up, kFinger, f.x, f.y});
}

void AutoPlayer::Drag(double t, Vec2 a, Vec2 b, double seconds, int steps) {
  _planned.push_back({t, engine::RawTouchKind::Down, kFinger, a.x, a.y});
  // Starts at 1 because the Down already covers the start point, and the last move lands exactly
  // on b. Eight steps over 0.2 seconds give a move every 0.025 seconds.
  for (int i = 1; i <= steps; ++i) {
    const float k = float(i) / float(steps);
    const Vec2 p = a + (b - a) * k;
    _planned.push_back({t + seconds * k, engine::RawTouchKind::Move, kFinger, p.x, p.y});
  }
  _planned.push_back({t + seconds + kTapSeconds, engine::RawTouchKind::Up, kFinger, b.x, b.y});
}

template <class T>
size_t CountAll(engine::Engine& e) {
  std::vector<T*> all;
  for (const auto& s : e.GetWorld().Scenes()) s->FindComponents(all, true);
  return all.size();
}

void AutoPlayer::WatchRide(engine::Engine& e, double time) {
  popride::ExitSystem2* exit = popride::ExitSystem2::Instance();
  // An active ExitSystem2 is what marks a ride. Seeing one also clears the lobby timer, so the
  // settling time counts afresh after each ride.
  const bool riding = exit && exit->IsActiveAndEnabled();
  if (riding) {
    _inRide = true;
    _lobbyBackAt = -1;
    return;
  }
  if (!_inRide || Live<popride::SceneLobby>(e).empty()) return;
  // The lobby is back: give the hide animations a moment, then look.
  if (_lobbyBackAt < 0) _lobbyBackAt = time;
  if (time - _lobbyBackAt < 2.0) return;
  // Cleared before the counting, so each ride is checked once and PlanLobby may pick the next
  // world.
  _inRide = false;
  _lobbyBackAt = -1;

  std::vector<popride::ItemBalloon*> balloons;
  for (const auto& s : e.GetWorld().Scenes()) s->FindComponents(balloons, true);
  // Pooled balloons stay in the scene after a ride, so finding them is no fault in itself; one
  // counts as live when it is not hidden or its node is still active.
  size_t live = 0;
  for (popride::ItemBalloon* b : balloons)
    if (b->State() != popride::ItemBalloon::kHidden || b->node()->ActiveInHierarchy()) ++live;
  // The first check sets the size later rides are held to: a pool of 40 after the first ride and
  // 41 after the second is a fault in the second.
  if (_balloonPool < 0) _balloonPool = long(balloons.size());
  const size_t minigames = CountAll<popride::MinigameManager>(e);
  const size_t vehicles = CountAll<popride::VehicleBase>(e);
  const size_t delays = WumoLibs::ManagerTime::PendingCount();
  const int tweens = e.Tweens().ActiveCount();
  // Pending delays and tweens go into the event for the reader but do not decide the fault.
  const bool fault =
      live != 0 || minigames != 0 || vehicles != 0 || long(balloons.size()) != _balloonPool;
  ++_ridesChecked;
  engine::EmitEvent("autoplay_check", {{"ride", _ridesChecked},
                                       {"liveBalloons", live},
                                       {"balloonPool", balloons.size()},
                                       {"minigames", minigames},
                                       {"vehicles", vehicles},
                                       {"pendingDelays", delays},
                                       {"tweens", tweens}});
  if (fault) {
    ++_faults;
    engine::EmitEvent("autoplay_fault", {{"ride", _ridesChecked}});
    engine::LogError("a cleared ride left objects behind (see the autoplay_check event)");
  }
}

void AutoPlayer::Tick(engine::Engine& engine, double time, std::vector<ScriptTouch>& out) {
  WatchRide(engine, time);
  // Nothing new is planned while a gesture is still queued, so two gestures never mix on the one
  // finger.
  if (_planned.empty() && time >= _nextDecision) Decide(engine, time);
  // A long frame may release several touches at once. Each is stamped with the frame's time
  // instead of its planned one.
  while (!_planned.empty() && _planned.front().time <= time + kTouchTimeTolerance) {
    ScriptTouch t = _planned.front();
    t.time = time;
    out.push_back(t);
    _planned.pop_front();
  }
}

void AutoPlayer::Decide(engine::Engine& engine, double time) {
  const double at = time + 1.0 / 60.0;
  // The order matters: an open selection comes before the rest, and a minigame before the
  // balloons. The first planner to return true ends the turn; if none does, the player looks again
  // in a quarter of a second.
  if (PlanSelection(at) || PlanMinigame(engine, at) || PlanRide(engine, at) ||
      PlanLobby(engine, at))
    return;
  _nextDecision = time + 0.25;
}

bool AutoPlayer::PlanSelection(double time) {
  popride::PopUp_Select* select = popride::PopUp_Select::Instance();
  if (!select || !select->IsShown()) return false;
  engine::Engine& e = *engine::Engine::Current();
  // A finger aims at where a button is: wait until the panel has popped in to its full size.
  const engine::Node* panel = select->TR_Content.Get();
  // A panel at scale 0.97 still makes the player wait, one at 0.99 does not. Returning true keeps
  // the other planners from acting meanwhile.
  if (!select->CanTouch() || (panel && std::abs(panel->LocalScale().y - 1.0f) > 0.02f)) {
    _nextDecision = time + 0.1;
    return true;
  }
  // Now and then the child closes the selection instead of choosing.
  const bool close = _goal.closeSelection ? !_closeDone : (_goal.set.empty() && Chance(0.1));
  // When no usable close button is found, the code goes on to choose a set instead.
  if (close) {
    std::vector<WumoLibs::ScreenButton*> buttons;
    select->node()->GetComponentsInChildren(buttons);
    for (WumoLibs::ScreenButton* b : buttons) {
      Vec2 f;
      if (b->node()->Name().find("Close") == std::string::npos) continue;
      if (!b->IsActiveAndEnabled() || !UiToFraction(e, b->node(), f)) continue;
      Tap(time, f);
      ++_counts.closes;
      _closeDone = true;
      _nextDecision = time + 1.5;
      return true;
    }
  }
  std::vector<engine::Node*> buttons;
  for (const auto& b : select->arrayButtons)
    if (b && b->IsActiveAndEnabled() && (_goal.set.empty() || b->checkBoxID == _goal.set))
      buttons.push_back(b->node());
  // The wanted set is not on offer, so the turn passes to the next planner.
  if (buttons.empty()) return false;
  Vec2 f;
  if (!UiToFraction(e, buttons[size_t(Below(int(buttons.size())))], f)) return false;
  Tap(time, f);
  ++_counts.setTaps;
  _nextDecision = time + 1.5;
  return true;
}

bool AutoPlayer::PlanExit(engine::Engine& e, double time) {
  popride::ExitSystem2* exit = popride::ExitSystem2::Instance();
  if (!exit || !exit->IsActiveAndEnabled() || !popride::ExitSystem2::IsInteractive() || !exit->TR_X)
    return false;
  Vec2 f;
  if (!WorldToFraction(e, exit->TR_X->Position(), f, 0.0f)) return false;
  Tap(time, f);
  // The second half of the double tap reuses the same point, worked out once before the first tap.
  Tap(time + 0.3, f);
  ++_counts.exits;
  // Ends the deliberate exit asked for by exitIn; the exits left to chance in PlanRide do not look
  // at this flag.
  _exitDone = true;
  _rideDecisions = 0;
  _nextDecision = time + 2.5;
  return true;
}

bool AutoPlayer::PlanMinigame(engine::Engine& e, double time) {
  std::vector<popride::ItemPlace*> places = Live<popride::ItemPlace>(e);
  std::vector<popride::ItemDrag*> drags;
  for (popride::ItemDrag* d : Live<popride::ItemDrag>(e))
    if (d->state == popride::ItemDrag::Ready) drags.push_back(d);
  // No place on screen to drag to yet (the nests of a two-phase game are still to come): what
  // there is to do first is tapping.
  bool placeOnScreen = false;
  for (popride::ItemPlace* p : places) {
    Vec2 f;
    placeOnScreen = placeOnScreen || WorldToFraction(e, p->node()->Position(), f, 0.0f);
  }
  // With items ready but neither a place on screen nor a button to tap, the code carries on and
  // ends in the short wait below.
  if ((drags.empty() || !placeOnScreen) && PlanMinigameTap(e, time)) return true;
  if (drags.empty()) return false;
  if (_goal.exitIn == "minigame" && !_exitDone && PlanExit(e, time)) return true;
  // Only places that still take an item: a filled nest or box keeps its id but not its collider.
  std::erase_if(places,
                [](popride::ItemPlace* p) { return !p->Collider() || !p->Collider()->Enabled(); });
  popride::ItemDrag* drag = drags[size_t(Below(int(drags.size())))];
  popride::ItemPlace* right = nullptr;
  std::vector<popride::ItemPlace*> wrong;
  for (popride::ItemPlace* p : places) {
    // The first matching place wins and further matches are left out of both groups: for item A
    // among places A, A and B, the first A is right and only B is wrong.
    if (p->placeID == drag->objectID && !right)
      right = p;
    else if (p->placeID != drag->objectID)
      wrong.push_back(p);
  }
  popride::ItemPlace* target = right;
  const bool mistake = !wrong.empty() && Chance(0.25);
  if (mistake) target = wrong[size_t(Below(int(wrong.size())))];
  Vec2 a, b;
  // There is no target when no open place matches and no mistake was drawn; the player then waits
  // and draws again.
  if (!target || !WorldToFraction(e, drag->node()->Position(), a, 0.0f) ||
      !WorldToFraction(e, engine::Vec3{target->HelpPoint().x, target->HelpPoint().y, 0}, b, 0.0f)) {
    _nextDecision = time + 0.3;
    return true;
  }
  Drag(time, a, b, Between(0.35, 0.7), 12);
  ++(mistake ? _counts.wrongDrags : _counts.drags);
  _nextDecision = time + Between(1.6, 2.4);  // the item lands, or shakes and flies back
  return true;
}

bool AutoPlayer::PlanMinigameTap(engine::Engine& e, double time) {
  // The scene buttons of a minigame on screen (eggs to crack, ...).
  std::vector<Vec2> targets;
  for (WumoLibs::ButtonPhysics* b : Live<WumoLibs::ButtonPhysics>(e)) {
    if (!b->ButtonEnabled()) continue;
    // Buttons outside a minigame are passed over, which keeps the player off other physical
    // buttons in the scene.
    const bool inMinigame = b->node()->GetComponentInParent<popride::MinigameManager>();
    Vec2 f;
    if (inMinigame && WorldToFraction(e, b->node()->Position(), f, 0.0f)) targets.push_back(f);
  }
  if (targets.empty()) return false;
  if (_goal.exitIn == "minigame" && !_exitDone && PlanExit(e, time)) return true;
  Tap(time, targets[size_t(Below(int(targets.size())))]);
  ++_counts.minigameTaps;
  _nextDecision = time + Between(0.3, 0.6);
  return true;
}

bool AutoPlayer::PlanRide(engine::Engine& e, double time) {
  std::vector<std::pair<popride::ItemBalloon*, Vec2>> reachable;
  for (popride::ItemBalloon* b : Live<popride::ItemBalloon>(e)) {
    // The skipped balloon is only compared by address, never read. One is remembered at a time, so
    // a later skip makes the earlier balloon a target again.
    if (b->State() != popride::ItemBalloon::kRising || b == _skippedBalloon) continue;
    Vec2 f;
    // Together the two tests leave heights from 0.15 to 0.94, so a balloon close to the top edge
    // is let go.
    if (WorldToFraction(e, b->IconPosition(), f, 0.06f) && f.y > 0.15f)
      reachable.emplace_back(b, f);
  }
  popride::ExitSystem2* exit = popride::ExitSystem2::Instance();
  const bool riding = exit && exit->IsActiveAndEnabled() && popride::ExitSystem2::IsInteractive();
  // Without a balloon or a usable exit there is no ride to play, and the lobby gets its turn.
  if (reachable.empty() && !riding) return false;
  ++_rideDecisions;

  // Now and then a grown-up ends the ride early: the X, tapped twice.
  if (riding && _goal.exitIn == "ride" && !_exitDone && _ridePops >= 5 && PlanExit(e, time))
    return true;
  // The chance is drawn only after more than 20 decisions, and then at each one, so longer rides
  // are likelier to end early.
  if (riding && _goal.exits && _goal.exitIn.empty() && _rideDecisions > 20 && Chance(0.004) &&
      PlanExit(e, time))
    return true;
  if (reachable.empty()) {
    _nextDecision = time + 0.2;
    return true;
  }
  // Some balloons get away.
  if (Chance(0.2)) {
    _skippedBalloon = reachable[size_t(Below(int(reachable.size())))].first;
    _nextDecision = time + 0.3;
    return true;
  }
  if (reachable.size() >= 2 && Chance(0.15)) {
    // A swipe from one balloon through another.
    const size_t i = size_t(Below(int(reachable.size())));
    size_t j = size_t(Below(int(reachable.size()) - 1));
    // Shifting past i gives a different balloon with equal odds: with three balloons and i at 1, a
    // draw of 0 stays 0 and a draw of 1 becomes 2.
    if (j >= i) ++j;
    Drag(time, reachable[i].second, reachable[j].second, 0.2, 8);
    ++_counts.swipes;
    _nextDecision = time + Between(0.5, 1.0);
    return true;
  }
  // The nearest balloon to the top is the one about to escape: a child goes for it.
  auto it = std::min_element(reachable.begin(), reachable.end(),
                             [](const auto& a, const auto& b) { return a.second.y < b.second.y; });
  Tap(time, it->second);
  ++_counts.balloonTaps;
  // Counts taps aimed at balloons, whether or not they hit; the exit during a ride waits for five
  // of them.
  ++_ridePops;
  _nextDecision = time + Between(0.3, 0.8);
  return true;
}

bool AutoPlayer::PlanLobby(engine::Engine& e, double time) {
  std::vector<popride::SceneLobby*> lobbies = Live<popride::SceneLobby>(e);
  if (lobbies.empty() || AnyShown(e)) return false;
  popride::SceneLobby* lobby = lobbies.front();
  // Back from a ride that is not checked yet: the next world waits for the check.
  if (lobby->LockedClick() || _inRide) {
    _nextDecision = time + 0.3;
    return true;
  }
  std::vector<Vec2> onScreen;
  for (const auto& item : lobby->Items()) {
    Vec2 f;
    if (!item || !item->IsActiveAndEnabled()) continue;
    if (!_goal.world.empty() && item->dataGame.gameID != _goal.world) continue;
    // The wide margin leaves worlds near the screen's edge to a later fling.
    if (WorldToFraction(e, item->node()->Position(), f, 0.15f)) onScreen.push_back(f);
  }
  if (onScreen.empty() || (_goal.world.empty() && Chance(0.2))) {
    // A fling along the strip to see other worlds.
    const float dir = Chance(0.5) ? 1.0f : -1.0f;
    // A positive direction drags from 0.3 to 0.7 of the width, a negative one back. A wanted world
    // that is not showing is sought this way, in a random direction each time.
    Drag(time, {0.5f - 0.2f * dir, 0.55f}, {0.5f + 0.2f * dir, 0.55f}, 0.15, 6);
    _nextDecision = time + 1.2;
    return true;
  }
  Tap(time, onScreen[size_t(Below(int(onScreen.size())))]);
  ++_counts.worldTaps;
  // Both counters start again with the new world, so the exit thresholds in PlanRide apply per
  // ride.
  _rideDecisions = 0;
  _ridePops = 0;
  _nextDecision = time + 2.0;
  return true;
}

}  // namespace app
