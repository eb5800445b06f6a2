// The ride controller: one ride from the loading of a world to its end. It loads the world's
// landscape scene and vehicle, starts the balloon system with the chosen sets, drives everything
// each frame with one shared travel distance, turns vehicle-action balloons into boosts, flips and
// dances, stops the ride for a learning minigame built from the balloons just popped, and reports
// the end of the ride or an early exit to the app controller. It is the GAME app scene and lives
// in "GameScene" with the balloon system, the exit control and the progress bar.
//
// It composes three parts: the speed model (cruise, boost, speed factor), the minigame runs (the
// rules of the stops) and the ride's world (landscape and vehicle); what is left here plays the
// stops out. The balloon system reaches it only through the link it hands over (IRideLink).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "balloons/modified_balloon_system.h"
#include "content/data_level.h"
#include "content/ride_link.h"
#include "lib/ui/scene_base.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "ride/minigame_runs.h"
#include "ride/ride_level.h"
#include "ride/speed_model.h"
#include "vehicles/boost_curve.h"
#include "vehicles/vehicle_base.h"

namespace engine {
class Template;
class Node;
}  // namespace engine

namespace popride {

class ModifiedBalloonSystem;
class LevelManager;
class MinigameManager;
class ExitSystem2;
class RideFinish;
class ItemBalloon;
using VehicleAction = VehicleBase::VehicleAction;

class GameController : public app::SceneBase {
 public:
  // The elements a status report hands over, in pop order (what a minigame is built from).
  using ElementList = IRideLink::ElementList;

  static constexpr float RegularSpeed = SpeedModel::RegularSpeed;
  static constexpr float BoostSpeed = SpeedModel::BoostSpeed;
  static constexpr float kMinSpeedScale = SpeedModel::kMinSpeedScale;
  static constexpr float kSpeedRecoveryPerFrame = SpeedModel::kSpeedRecoveryPerFrame;
  // Seconds of riding between a minigame and the stop that was asked for during it.
  static constexpr float kPendingMinigameCruise = 4.0f;

  // The ride's speed factor, 0.5..1: lowered by escaped balloons, recovering by itself. The
  // balloon system scales balloon motion and spawn intervals by it. The running app's speed model
  // (SpeedModel::Current()), so each app starts at 1 even if no controller is ever made.
  static float SpeedScale();
  static void SetSpeedScale(float scale);
  // A boost is running.
  static bool IsInBoost();

  // The single instance, or nullptr.
  static GameController* Instance();

  // Set by the app controller. Exit: (collected element count, node name of the minigame on
  // screen or ""). Finish: (delay).
  std::function<void(int exitIndex, const std::string& minigameID)> callBack_Exit;
  std::function<void(float delay)> callBack_Finish;

  void Fields(engine::FieldVisitor& f) override;

  // Once, after "GameScene" has loaded: wires the balloon system's callbacks and the exit control.
  void Init() override;
  // Hides the scene content; unless animType is -1 also clears the ride.
  void Hide(int animType) override;

  // Loads the landscape scene `levelID` and, outside the classic world, places a clone of
  // `vehicleTemplate` (none: ride without a vehicle) at the level's vehicle point and drives it
  // in; onComplete runs when the vehicle has arrived (at once in the classic world).
  void LoadLevel(const std::string& levelID, std::shared_ptr<engine::Template> vehicleTemplate,
                 std::function<void()> onComplete);
  // Starts the ride with the main and the secondary balloon set.
  void LoadBalloons(const std::string& balloonsID, const std::string& balloonsSecondaryID);
  // Ends the ride and releases everything it loaded.
  void ClearGame();
  void TryMakeAction(VehicleAction vehicleAction);
  // Lowers SpeedScale by `value`, never below 0.5 (0.1 for each escaped balloon).
  static void SubTractSpeedScale(float value);

  // A minigame stop (a timed sequence): no new balloons, the vehicle brakes, the balloons freeze,
  // then the next minigame of the ride is built in the free area. onMinigameCompleted (may be
  // empty) replaces the restart of the ride when the minigame is done. Status reports reach it
  // only once any boost has ended.
  void RunMinigame(ElementList balloonsData, std::function<void()> onMinigameCompleted);
  MinigameManager* LoadMinigame(const std::shared_ptr<engine::Template>& minigame,
                                const ElementList& balloonsData, bool levelIsAirborne,
                                const engine::Bounds& bounds,
                                std::function<void()> onMinigameFinish);
  // The free area from the vehicle's front to half a unit short of the screen's right edge and
  // from the level's minigame floor up to the progress bar. Never a negative size.
  static engine::Bounds GetMinigameBounds(engine::Vec3 minigameBottomPos, engine::Vec3 vehicleFront,
                                          engine::Vec3 indicatorPos);
  void PlayLetsPlay();

  // Handlers the balloon system and the exit control call (public so tests can drive them).
  void OnActionBalloonPop(ItemBalloon* balloon);
  void OnActionBalloonPop(SavedConent::BalloonType kind);
  void OnStatus(const ElementList& elements, BS_Status status);
  void OnExit();

  // --- State, read-only
  // ---------------------------------------------------------------------------
  bool IsActivated() const { return _isActivated; }
  bool GameIsMoving() const { return _gameIsMoving; }
  // This frame's travel distance in world units.
  float Speed() const { return SpeedModel::Current().Speed(); }
  float CurveTime() const { return SpeedModel::Current().CurveTime(); }
  BalloonMode GetBalloonMode() const { return _world.Mode(); }
  const std::string& LevelID() const { return _world.LevelID(); }
  LevelManager* CurrentLevel() const { return _world.Level(); }
  VehicleBase* Vehicle() const { return _world.Vehicle(); }
  ModifiedBalloonSystem* BalloonSystem() const { return _systemBalloons.Get(); }
  ExitSystem2* ExitSystem() const { return SC_ExitSystem.Get(); }
  RideFinish* Finish() const;
  void SetFinish(RideFinish* finish);
  MinigameManager* LoadedMinigame() const { return _runs.Loaded(); }
  const std::vector<std::shared_ptr<engine::Template>>& MiniGameManagers() const {
    return _runs.Minigames();
  }
  int IndexMiniGame() const { return _runs.Index(); }
  const engine::Bounds& MinigameBounds() const { return _runs.Bounds(); }
  // From the MG_TIME report until the vehicle has started again.
  bool MinigameRunInProgress() const { return _runs.Running(); }
  const BoostCurve* GetBoostCurve() const { return _boostCurve.get(); }

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartMinigameRun(ElementList elements, bool last);
  void EndMinigameRun();
  engine::Task MinigameRunSequence(ElementList elements, bool last);
  engine::Task RunMinigameSequence(ElementList elements, std::function<void()> onCompleted);
  engine::Task RestartSequence();
  engine::Task PendingMinigameSequence();
  engine::Task FinishSequence(bool classic);

  // What the balloon system may ask of this ride.
  class Link final : public IRideLink {
   public:
    explicit Link(GameController& owner) : _owner(owner) {}
    float SpeedScale() const override { return GameController::SpeedScale(); }
    void SubtractSpeedScale(float value) override { GameController::SubTractSpeedScale(value); }
    bool IsInBoost() const override { return GameController::IsInBoost(); }
    void OnStatus(const ElementList& elements, BS_Status status) override {
      _owner.OnStatus(elements, status);
    }
    void OnActionBalloonPop(SavedConent::BalloonType kind) override {
      _owner.OnActionBalloonPop(kind);
    }
    void OnExit() override { _owner.OnExit(); }

   private:
    GameController& _owner;
  };
  Link _link{*this};

  engine::Ref<ModifiedBalloonSystem> _systemBalloons;
  engine::Ref<ExitSystem2> SC_ExitSystem;
  // Authored: the celebration when the bar is full (none: the finish is reported after a pause).
  engine::Ref<RideFinish> SC_Finish;
  std::shared_ptr<BoostCurve> _boostCurve;

  RideLevel _world;
  bool _gameIsMoving = false;
  MinigameRuns _runs;
  bool _isActivated = false;
  bool _initDone = false;
  bool _clearing = false;
  // The scene root's children when Init ran: what the ride may leave; anything else placed at the
  // root during a ride (a minigame, its detached celebration) is removed by ClearGame.
  std::vector<engine::Ref<engine::Node>> _authoredRootNodes;
  bool _haveAuthoredRoots = false;
};

}  // namespace popride
