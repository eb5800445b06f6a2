/*
 * Plays out a ride as a chain of timed sequences. LoadLevel brings in the world, LoadBalloons sets
 * it going, and Update then moves level, vehicle and balloons by one common distance. Status
 * reports pass through the rules in _runs, whose answer picks the next sequence: a minigame stop,
 * which ends in a restart, or the finish. The sequences are started on this component, so
 * ClearGame can stop them together while it takes the ride down. Init has to run before a ride,
 * since it links the balloon system and the exit control to this controller.
 */
#include "ride/game_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balloons/item_balloon.h"
#include "balloons/modified_balloon_system.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/common.h"
#include "lib/time/manager_time.h"
#include "lib/time/utils.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/template.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "ride/level_manager.h"
#include "ride/minigame_runs.h"
#include "ride/ride_finish.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(GameController);

namespace {

// The single controller of the running app.
struct RideState {
  engine::Ref<GameController> instance;
};
RideState& Ride() { return engine::Context<RideState>(); }
SpeedModel& Model() { return SpeedModel::Current(); }

constexpr const char* kEngineLoop = "fx_car_loop1";

const char* StatusName(BS_Status s) {
  switch (s) {
    case BS_Status::MG_TIME:
      return "MG_TIME";
    case BS_Status::FINISH:
      return "FINISH";
  }
  return "other";
}

const char* ActionName(VehicleAction a) {
  switch (a) {
    case VehicleAction::Boost:
      return "Boost";
    case VehicleAction::Flip:
      return "Flip";
    case VehicleAction::Dance:
      return "Dance";
  }
  return "other";
}

nlohmann::json ElementIds(const GameController::ElementList& elements) {
  nlohmann::json ids = nlohmann::json::array();
  for (const auto& e : elements) ids.push_back(e.elementID);
  return ids;
}

// Reads the manager on the template's own root, so a minigame's id and element needs are known
// before it is built. Null when the template, its root or the component is missing.
const MinigameManager* TemplateManager(const std::shared_ptr<engine::Template>& t) {
  if (!t || !t->Root()) return nullptr;
  return t->Root()->GetComponent<MinigameManager>();
}

std::string TemplateId(const std::shared_ptr<engine::Template>& t) {
  const MinigameManager* m = TemplateManager(t);
  return m ? m->minigameID : std::string();
}

}  // namespace

// --- Life
// ------------------------------------------------------------------------------------------

GameController* GameController::Instance() { return Ride().instance.Get(); }
float GameController::SpeedScale() { return Model().Scale(); }
void GameController::SetSpeedScale(float scale) { Model().SetScale(scale); }
bool GameController::IsInBoost() { return Model().InBoost(); }

void GameController::Fields(engine::FieldVisitor& f) {
  SceneBase::Fields(f);
  f("_systemBalloons", _systemBalloons);
  f("SC_ExitSystem", SC_ExitSystem);
  f("SC_Finish", SC_Finish);
  f("_boostCurve", _boostCurve);
}

void GameController::Awake() {
  // The first controller stays the instance; a later one does not replace it, though it still
  // resets the speed model below.
  if (!Ride().instance) Ride().instance.Reset(this);
  // The ride's speed starts fresh with every controller (every app, every test).
  Model().Reset();
  if (!_boostCurve) _boostCurve = BoostCurve::Load();
}

void GameController::OnDestroy() {
  // The link holds a reference to this controller, so the balloon system must let go of it before
  // the controller is gone. A link set by another controller is left in place.
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get())
    if (bs->RideLink() == &_link) bs->SetRideLink(nullptr);
  _isActivated = false;
  Model().EndBoost();
  if (Ride().instance.Raw() == this) Ride().instance.Reset();
}

void GameController::Init() {
  if (_initDone) return;
  // A second pass would add another exit listener, and one double tap would then report two exits.
  _initDone = true;
  // Callbacks hold a Ref instead of the bare pointer because they may run after this controller is
  // destroyed; the Ref then tests false.
  engine::Ref<GameController> self(this);
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get()) {
    bs->Init();
    bs->SetRideLink(&_link);
  } else {
    engine::LogError("GameController: no balloon system assigned");
  }
  if (ExitSystem2* exit = SC_ExitSystem.Get()) {
    exit->CallBackExit.push_back([self] {
      if (self) self->OnExit();
    });
  }
  _authoredRootNodes.clear();
  if (engine::Scene* s = node()->GetScene()) {
    for (const auto& ch : s->Root()->Children()) _authoredRootNodes.emplace_back(ch.get());
    // Tells "no snapshot taken" from "root had no children". Without it ClearGame would find an
    // empty list and remove every node at the root.
    _haveAuthoredRoots = true;
  }
}

void GameController::Hide(int animType) {
  SceneBase::Hide(animType);
  if (animType != -1) ClearGame();
}

// --- The frame
// -------------------------------------------------------------------------------------

void GameController::Update() {
  if (!_isActivated) return;
  auto* e = engine::Engine::Current();
  if (!e) return;
  // Step is told whether the ride moves instead of being skipped, so level, vehicle and balloons
  // keep getting their frame updates during a stop. It runs once per frame and all three share the
  // result, which keeps them in step.
  const float travel = Model().Step(e->Time().deltaTime, _gameIsMoving, _boostCurve.get());
  if (LevelManager* level = _world.Level()) level->UpdateFrame(travel);
  if (VehicleBase* vehicle = _world.Vehicle()) vehicle->UpdateFrame(travel);
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get()) bs->UpdateFrame(travel);
}

void GameController::SubTractSpeedScale(float value) { Model().Subtract(value); }

// --- Loading
// -----------------------------------------------------------------------------------------

void GameController::LoadLevel(const std::string& levelID,
                               std::shared_ptr<engine::Template> vehicleTemplate,
                               std::function<void()> onComplete) {
  // A ride that was never cleared would leave its landscape and vehicle behind.
  if (!_world.LevelID().empty()) {
    engine::LogWarning("GameController: loading '" + levelID + "' while '" + _world.LevelID() +
                       "' is still loaded; clearing it first");
    ClearGame();
  }
  _runs.ResetIndex();
  // Stays hidden while the world loads; LoadBalloons shows it once the ride starts.
  if (ExitSystem2* exit = SC_ExitSystem.Get()) exit->Hide();
  _world.Begin(levelID);
  engine::Ref<GameController> self(this);
  // The first callback passes on that the world is ready. The second turns into an early exit with
  // no elements collected and no minigame name, so the app controller needs no separate path for
  // it.
  engine::StartSequence(this, _world.Load(
                                  levelID, std::move(vehicleTemplate), node(),
                                  [self, onComplete] {
                                    if (self && onComplete) onComplete();
                                  },
                                  [self] {
                                    if (self && self->callBack_Exit) self->callBack_Exit(0, "");
                                  }));
}

void GameController::LoadBalloons(const std::string& balloonsID,
                                  const std::string& balloonsSecondaryID) {
  engine::EmitEvent(
      "ride_start",
      {{"world", _world.LevelID()}, {"set", balloonsID}, {"secondarySet", balloonsSecondaryID}});
  _runs.StartRide();

  engine::Ref<GameController> self(this);
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get()) {
    bs->SetWorld(_world.LevelID());
    bs->Activate(balloonsID, balloonsSecondaryID, _world.Mode(),
                 [self](const SavedConent::DataMiniGames* mainData,
                        const SavedConent::DataMiniGames* secondaryData) {
                   if (!self) return;
                   std::vector<std::shared_ptr<engine::Template>> list;
                   for (const SavedConent::DataMiniGames* d : {mainData, secondaryData}) {
                     // Either set may be absent. Null templates are dropped here so that later
                     // choices are made among real ones, and the two sets are shuffled together as
                     // one list.
                     if (!d) continue;
                     for (const auto& t : d->arrayMiniGames)
                       if (t) list.push_back(t);
                   }
                   WumoLibs::Common::Shuffle(list);
                   self->_runs.SetMinigames(std::move(list));
                   nlohmann::json ids = nlohmann::json::array();
                   // The list was moved into _runs, so the ids have to be read back from there.
                   for (const auto& t : self->_runs.Minigames()) ids.push_back(TemplateId(t));
                   engine::EmitEvent("ride_minigames", {{"minigames", ids}});
                 });
  }
  if (ExitSystem2* exit = SC_ExitSystem.Get()) exit->Show();
  if (LevelManager* level = _world.Level())
    WumoLibs::ManagerSounds::PlayBackground(level->BgMusic(), 0, 0, 0.7f);
  if (_world.Mode() == BalloonMode::ANGLE) {
    if (VehicleBase* vb = _world.Vehicle()) vb->StartVehicle(nullptr);
  }
  Model().SetScale(1.0f);
  _gameIsMoving = true;
  // Until this is set Update returns at once, so a loaded world waits for its balloons before
  // anything is stepped.
  _isActivated = true;
}

// --- Vehicle actions
// -------------------------------------------------------------------------------

void GameController::TryMakeAction(VehicleAction vehicleAction) {
  VehicleBase* vb = _world.Vehicle();
  // One action at a time: an action balloon popped during a trick is dropped, not queued.
  if (!vb || vb->IsDoingAction()) return;
  // A ride stopping for a minigame or at its end does no tricks: a flip or a dance would leave
  // the vehicle out of place where the minigame is laid out.
  if (_runs.Running() || _runs.FinishReceived()) {
    engine::LogInfo("GameController: vehicle action skipped while the ride stops");
    return;
  }
  engine::EmitEvent("ride_action", {{"action", ActionName(vehicleAction)}});
  if (vehicleAction != VehicleAction::Boost) {
    vb->TryMakeAction(vehicleAction, nullptr);
    return;
  }
  // A boost concerns the whole ride, so the speed model, level and balloon system are told as well
  // as the vehicle. Flips and dances concern the vehicle alone and have returned above.
  Model().StartBoost();
  WumoLibs::ManagerSounds::PlayEffect("fx_rocket");
  vb->TryMakeAction(VehicleAction::Boost, nullptr);
  if (LevelManager* level = _world.Level()) level->PerformBoost(nullptr);
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get()) bs->PerformBoost();
}

void GameController::OnActionBalloonPop(ItemBalloon* balloon) {
  if (balloon) OnActionBalloonPop(balloon->balloonType);
}

void GameController::OnActionBalloonPop(SavedConent::BalloonType kind) {
  switch (kind) {
    case SavedConent::BalloonType::v_flip:
      TryMakeAction(VehicleAction::Flip);
      break;
    case SavedConent::BalloonType::v_boost:
      TryMakeAction(VehicleAction::Boost);
      break;
    default:
      // No kind is refused here, so callers must pass action balloons only; anything but a flip or
      // a boost makes the vehicle dance.
      TryMakeAction(VehicleAction::Dance);
      break;
  }
}

// --- Status reports and minigames
// --------------------------------------------------------------------

void GameController::OnStatus(const ElementList& elements, BS_Status status) {
  engine::EmitEvent("ride_status", {{"status", StatusName(status)},
                                    {"elements", ElementIds(elements)},
                                    {"world", _world.LevelID()}});
  // The rules live in MinigameRuns; this only starts what they answer. A finish reached here comes
  // without a last minigame, so FinishSequence gets true, while RunLast reaches it later with
  // false. CruiseThenRun is acted on in EndMinigameRun, not here.
  switch (_runs.OnReport(elements, status, _world.Mode() == BalloonMode::VERTICAL)) {
    case MinigameRuns::Next::Run:
      StartMinigameRun(elements, false);
      break;
    case MinigameRuns::Next::RunLast:
      StartMinigameRun(elements, true);
      break;
    case MinigameRuns::Next::Finish:
      engine::StartSequence(this, FinishSequence(true));
      break;
    case MinigameRuns::Next::CruiseThenRun:
    case MinigameRuns::Next::Nothing:
      break;
  }
}

void GameController::StartMinigameRun(ElementList elements, bool last) {
  // Marked before the sequence starts, because that may first wait out a boost and the stop has to
  // count as begun from the report on.
  _runs.BeginRun();
  engine::StartSequence(this, MinigameRunSequence(std::move(elements), last));
}

// The list is taken by value because a coroutine outlives the call that started it: a reference to
// the caller's list could dangle after the first wait. The other sequences here do the same.
engine::Task GameController::MinigameRunSequence(ElementList elements, bool last) {
  // A minigame never starts during a boost.
  co_await engine::While([] { return Model().InBoost(); });
  // Stays empty for an ordinary stop, which makes RunMinigameSequence restart the ride. For the
  // last stop it leads to the finish instead.
  std::function<void()> onCompleted;
  if (last) {
    engine::Ref<GameController> self(this);
    onCompleted = [self] {
      if (self) engine::StartSequence(self.Get(), self->FinishSequence(false));
    };
  }
  RunMinigame(std::move(elements), std::move(onCompleted));
}

void GameController::RunMinigame(ElementList balloonsData,
                                 std::function<void()> onMinigameCompleted) {
  _runs.BeginRun();
  engine::StartSequence(
      this, RunMinigameSequence(std::move(balloonsData), std::move(onMinigameCompleted)));
}

engine::Task GameController::RunMinigameSequence(ElementList elements,
                                                 std::function<void()> onCompleted) {
  engine::Ref<ModifiedBalloonSystem> bs = _systemBalloons;
  // One stop takes the balloon system through three states in this order: 2 here, 1 from the
  // vehicle's stop callback, or directly when there is no vehicle, and 3 from RestartSequence.
  if (bs) bs->SetState(2);
  co_await engine::Wait(1.0f);
  // A trick begun just before the report ends first: the minigame is laid out in front of the
  // vehicle where it stands.
  engine::Ref<VehicleBase> busy(_world.Vehicle());
  // The Ref ends the wait if the vehicle is destroyed meanwhile. A bare pointer could not tell.
  co_await engine::While([&busy] { return busy && busy->IsDoingAction(); });

  _gameIsMoving = false;
  if (VehicleBase* vb = _world.Vehicle()) {
    vb->StopVehicle(true, [bs] {
      if (bs) bs->SetState(1);
    });
  } else if (bs) {
    bs->SetState(1);
  }
  // With the first wait this puts at least two seconds between the start of the stop and the
  // layout, plus whatever a running trick needs.
  co_await engine::Wait(1.0f);

  std::shared_ptr<engine::Template> chosen = _runs.ChooseNext();
  if (!chosen) {
    // Nothing to play (the list was emptied meanwhile): go on as if it had been solved.
    engine::LogWarning("GameController: no minigame to play");
    if (onCompleted)
      onCompleted();
    else
      engine::StartSequence(this, RestartSequence());
    co_return;
  }
  // Rain, snow and candy do not fall through the minigame.
  if (bs) bs->StopWeather();
  PlayLetsPlay();

  // Fetched after the waits, since level and vehicle may have gone during them. Nothing below
  // suspends, so plain pointers are enough from here on.
  LevelManager* level = _world.Level();
  VehicleBase* vb = _world.Vehicle();
  engine::Bounds screen = WumoLibs::Utils::ScreenBounds2D();
  // Each missing part is replaced by a screen edge. With half-extents of 8 by 5 and no level,
  // vehicle or balloon system, the floor is at y -5, the front at x -7.5 and the upper limit at y
  // 5.
  engine::Vec3 bottom =
      level ? level->MinigameBottomPoint() : engine::Vec3{0, -screen.extents.y, 0};
  // Without a vehicle the free area starts half a unit in from the left edge.
  engine::Vec3 front = vb ? vb->FrontPoint() : engine::Vec3{-screen.extents.x + 0.5f, 0, 0};
  engine::Vec3 indicator = bs ? bs->IndicatorPos() : engine::Vec3{0, screen.extents.y, 0};
  engine::Bounds bounds = MinigameRuns::GetMinigameBounds(bottom, front, indicator);
  engine::LogInfo("Bounds width: " + std::to_string(bounds.Size().x));

  const MinigameManager* proto = TemplateManager(chosen);
  // The popped balloons may be fewer than the minigame needs, so the list is topped up to its
  // number. A template without a manager asks for 0 elements and no distinct colours.
  ElementList content =
      MinigameRuns::TopUpElements(elements, proto ? proto->ElementsNeeded() : 0,
                                  proto && proto->ElementsDistinctColors(), _systemBalloons.Get());

  engine::Ref<GameController> self(this);
  std::string id = TemplateId(chosen);
  // Runs when the minigame is done, long after this sequence has ended, so it captures its values
  // by copy. It reports first and then takes one of two ways: onCompleted if given, otherwise the
  // restart.
  auto onFinish = [self, onCompleted, id] {
    if (!self) return;
    engine::EmitEvent("ride_minigame_finished",
                      {{"minigame", id}, {"world", self->_world.LevelID()}});
    if (onCompleted) {
      onCompleted();
      return;
    }
    engine::StartSequence(self.Get(), self->RestartSequence());
  };
  MinigameManager* m =
      LoadMinigame(chosen, content, level ? level->IsAirborne() : false, bounds, onFinish);
  _runs.SetLoaded(m, bounds);
  if (!m) {
    // A template that cannot be built must not leave the ride standing for ever.
    engine::LogError("GameController: minigame '" + id + "' could not be built; going on");
    // Takes the same way on as a solved minigame, but without the ride_minigame_finished event.
    if (onCompleted)
      onCompleted();
    else
      engine::StartSequence(this, RestartSequence());
    co_return;
  }
  engine::EmitEvent("ride_minigame_started", {{"minigame", id},
                                              {"node", m->node()->Name()},
                                              {"elements", ElementIds(content)},
                                              {"world", _world.LevelID()}});
}

engine::Task GameController::RestartSequence() {
  co_await engine::Wait(1.5f);
  _gameIsMoving = true;
  engine::Ref<GameController> self(this);
  // The run ends only when the vehicle reports that it has started, so a trick or a further stop
  // cannot cut into the restart. Without a vehicle this is called directly, as otherwise the run
  // would stay open.
  auto resumed = [self] {
    if (!self) return;
    if (ModifiedBalloonSystem* bs = self->_systemBalloons.Get()) bs->SetState(3);
    self->EndMinigameRun();
  };
  if (VehicleBase* vb = _world.Vehicle())
    vb->StartVehicle(resumed);
  else
    resumed();
}

void GameController::EndMinigameRun() {
  ElementList elements;
  // Picks up a stop that was asked for while the minigame was on. A last one follows at once with
  // the elements filled in here; an ordinary one stays held in _runs while the vehicle cruises,
  // and PendingMinigameSequence fetches its elements.
  switch (_runs.RunEnded(elements)) {
    case MinigameRuns::Next::RunLast:
      engine::StartSequence(this, MinigameRunSequence(std::move(elements), true));
      break;
    case MinigameRuns::Next::CruiseThenRun:
      engine::StartSequence(this, PendingMinigameSequence());
      break;
    case MinigameRuns::Next::Run:
    case MinigameRuns::Next::Finish:
    case MinigameRuns::Next::Nothing:
      break;
  }
}

engine::Task GameController::PendingMinigameSequence() {
  // The vehicle rides on for a while before it stops again.
  co_await engine::Wait(kPendingMinigameCruise);
  ElementList elements;
  // Asked after the cruise, not before it, because the ride may have changed in those seconds.
  // When nothing is handed over the ride simply goes on.
  if (!_runs.TakeHeldStop(_isActivated, elements)) co_return;
  engine::StartSequence(this, MinigameRunSequence(std::move(elements), false));
}

RideFinish* GameController::Finish() const { return SC_Finish.Get(); }
void GameController::SetFinish(RideFinish* finish) { SC_Finish = finish; }

// The flag is true when a report finishes the ride directly and false after a last minigame.
// Without a RideFinish the pause is 1.5 or 2.5 seconds; with one it is 1.1 or 0.6, followed by the
// celebration until it stops playing. Both ways end in callBack_Finish.
engine::Task GameController::FinishSequence(bool classic) {
  RideFinish* finish = SC_Finish.Get();
  ModifiedBalloonSystem* bs = _systemBalloons.Get();
  // The full bar stays up for the celebration.
  if (bs) bs->Hide(classic, finish != nullptr);
  if (!finish) {
    co_await engine::Wait(classic ? 1.5f : 2.5f);
  } else {
    // A ride without minigames finishes on the move: the vehicle stops for the party.
    _gameIsMoving = false;
    if (VehicleBase* vb = _world.Vehicle())
      if (vb->IsMoving()) vb->StopVehicle(true, nullptr);
    // The last balloons burst (classic) or the last minigame clears away first.
    co_await engine::Wait(classic ? 1.1f : 0.6f);
    finish->Play(bs ? bs->SC_ProgressIndicator.Get() : nullptr, _world.Vehicle());
    engine::Ref<RideFinish> f(finish);
    co_await engine::While([&f] { return f && f->IsPlaying(); });
  }
  engine::EmitEvent("ride_finish", {{"world", _world.LevelID()}});
  if (callBack_Finish) callBack_Finish(0);
}

MinigameManager* GameController::LoadMinigame(const std::shared_ptr<engine::Template>& minigame,
                                              const ElementList& balloonsData, bool levelIsAirborne,
                                              const engine::Bounds& bounds,
                                              std::function<void()> onMinigameFinish) {
  // Built under the scene root, where ClearGame's sweep finds whatever is left of it; this node is
  // only the fallback without a scene.
  engine::Scene* scene = node()->GetScene();
  return MinigameRuns::Build(minigame, balloonsData, levelIsAirborne, bounds,
                             scene ? scene->Root() : node(), std::move(onMinigameFinish));
}

engine::Bounds GameController::GetMinigameBounds(engine::Vec3 minigameBottomPos,
                                                 engine::Vec3 vehicleFront,
                                                 engine::Vec3 indicatorPos) {
  return MinigameRuns::GetMinigameBounds(minigameBottomPos, vehicleFront, indicatorPos);
}

void GameController::PlayLetsPlay() {
  static const std::vector<std::string> kPhrases = {"fx_tx_lets_play", "fx_tx_lets_play_v2",
                                                    "fx_tx_canyousolvethis"};
  WumoLibs::ManagerSounds::PlayEffect(WumoLibs::Utils::GetRandomElement(kPhrases));
}

// --- Leaving
// -----------------------------------------------------------------------------------------

void GameController::OnExit() {
  // Name and index are read before the callback, which may clear the ride they describe.
  MinigameManager* m = _runs.Loaded();
  std::string name = m ? m->node()->Name() : std::string();
  int index = _systemBalloons ? _systemBalloons->IndexValue() : 0;
  engine::EmitEvent("ride_exit",
                    {{"world", _world.LevelID()}, {"index", index}, {"minigame", name}});
  if (callBack_Exit) callBack_Exit(index, name);
  // The callback may already have cleared the ride (and with it the minigame).
  _runs.TakeDownLoaded();
}

void GameController::ClearGame() {
  // Killing tweens and hiding the parts runs their callbacks; one of them may switch scenes and
  // so ask for this again while it is under way.
  if (_clearing) return;
  _clearing = true;
  // The lobby's switch hides this scene every time; only a ride that was there is worth a line.
  if (!_world.LevelID().empty() || _isActivated)
    engine::EmitEvent("ride_cleared", {{"world", _world.LevelID()}});
  auto* e = engine::Engine::Current();
  if (e) e->Tweens().KillAll();
  Model().Stop();
  // Both flags drop before the parts are hidden, so callbacks run from there find the ride
  // inactive.
  _isActivated = false;
  _gameIsMoving = false;
  if (ExitSystem2* exit = SC_ExitSystem.Get()) exit->Hide();
  if (RideFinish* finish = SC_Finish.Get()) finish->Hide();
  if (ModifiedBalloonSystem* bs = _systemBalloons.Get()) bs->Hide(false);
  WumoLibs::ManagerSounds::UnloadTempAudio();

  _runs.TakeDownLoaded();
  _world.RemoveVehicle();
  _world.StopMusic();
  WumoLibs::ManagerSounds::StopSound(kEngineLoop);
  WumoLibs::ManagerTime::StopAll();
  // Placed after the steps that can run callbacks, so that a sequence started by one of them is
  // stopped too.
  engine::StopAllSequences(this);

  // Whatever a ride placed at the scene root (a minigame's celebration detached from it) goes too.
  if (engine::Scene* s = node()->GetScene(); s && _haveAuthoredRoots) {
    for (const auto& ch : s->Root()->Children()) {
      engine::Node* n = ch.get();
      // A node destroyed earlier, such as the minigame taken down above, may still be listed; it
      // is not logged or destroyed again.
      if (n->IsDestroyed()) continue;
      // Compared by identity, not by name: a ride's node that shares an authored node's name is
      // still removed.
      bool authored = std::any_of(_authoredRootNodes.begin(), _authoredRootNodes.end(),
                                  [n](const engine::Ref<engine::Node>& r) { return r.Get() == n; });
      if (!authored) {
        engine::LogInfo("GameController: removing '" + n->Name() + "' left from the ride");
        engine::Destroy(n);
      }
    }
  }

  _world.Unload();
  _runs.Clear();
  // Every path past the guard has to reach this line. An early return added above would make later
  // calls do nothing.
  _clearing = false;
}

}  // namespace popride
