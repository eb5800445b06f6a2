/*
 * Loads a landscape scene, puts the vehicle into it and takes both away again. Load finds the
 * scene's level manager, initialises it, lets its type decide the balloon mode and, in ANGLE mode,
 * builds the vehicle at the level's point. The level and vehicle references it sets are what
 * StopMusic and RemoveVehicle work on later. StopMusic has to come before Unload, which drops the
 * level that knows the music's name.
 */
#include "ride/ride_level.h"

#include "lib/audio/manager_sounds.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/scenes.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "ride/level_manager.h"
#include "vehicles/vehicle_base.h"

namespace popride {

// The arguments are taken by value because the coroutine uses them after its waits, when the
// caller's own objects may be gone.
engine::Task RideLevel::Load(std::string levelID, std::shared_ptr<engine::Template> vehicle,
                             engine::Node* vehicleParent, std::function<void()> onComplete,
                             std::function<void()> onFailed) {
  auto* e = engine::Engine::Current();
  if (!e) co_return;
  co_await e->Scenes().LoadSceneAsync(levelID, true);

  // Only the scene just loaded: another landscape still unloading must not answer.
  engine::Scene* scene = e->Scenes().GetScene(levelID);
  LevelManager* level = scene ? scene->FindComponent<LevelManager>() : nullptr;
  if (!level) {
    engine::LogError("GameController: no level manager in scene '" + levelID +
                     "'; back to the lobby");
    engine::EmitEvent("ride_load_failed", {{"world", levelID}});
    if (onFailed) onFailed();
    co_return;
  }
  _level.Reset(level);
  // Has to run before VehiclePoint is read: a SimpleLevelManager fills that point in its Init.
  level->Init();
  _mode = dynamic_cast<ClassicLevelManager*>(level) ? BalloonMode::VERTICAL : BalloonMode::ANGLE;

  // A vehicle handed in for a classic level is ignored.
  if (_mode == BalloonMode::ANGLE && vehicle) {
    engine::Vec3 point = level->VehiclePoint();
    engine::Node* vn = engine::Instantiate(*vehicle, vehicleParent);
    VehicleBase* vb = vn ? vn->GetComponent<VehicleBase>() : nullptr;
    if (!vb) {
      engine::LogError("GameController: vehicle template '" + vehicle->Path() +
                       "' has no VehicleBase; riding without a vehicle");
      // A template of the wrong kind costs the vehicle, not the ride: _vehicle isn't set here and
      // loading goes on.
      if (vn) engine::Destroy(vn);
    } else {
      vn->SetPosition(point);
      vn->SetRotation(0);
      _vehicle.Reset(vb);
      vb->Init(point);
    }
  } else if (_mode == BalloonMode::ANGLE) {
    engine::LogInfo("GameController: world '" + levelID + "' has no vehicle");
  }
  engine::EmitEvent("ride_level_loaded",
                    {{"world", levelID},
                     {"mode", _mode == BalloonMode::VERTICAL ? "VERTICAL" : "ANGLE"},
                     {"vehicle", _vehicle ? _vehicle->node()->Name() : ""}});

  // With no vehicle to wait for, the level is complete at once; otherwise onComplete is handed to
  // the vehicle's Activate after a one-second wait.
  if (!_vehicle) {
    if (onComplete) onComplete();
    co_return;
  }
  co_await engine::Wait(1.0f);
  VehicleBase* vb = _vehicle.Get();
  // The vehicle may have been removed during the wait; the load then ends without calling
  // onComplete.
  if (!vb) co_return;
  // onComplete guards its own owner: this part may be gone when the vehicle arrives.
  vb->Activate([onComplete] {
    if (onComplete) onComplete();
  });
}

void RideLevel::RemoveVehicle() {
  if (VehicleBase* vb = _vehicle.Get()) engine::Destroy(vb->node());
  _vehicle.Reset();
}

void RideLevel::StopMusic() const {
  if (LevelManager* level = _level.Get()) WumoLibs::ManagerSounds::StopSound(level->BgMusic());
}

void RideLevel::Unload() {
  auto* e = engine::Engine::Current();
  if (!_levelID.empty() && e) {
    e->Scenes().UnloadSceneAsync(_levelID);
    // With the id cleared, a second Unload asks for no further unloading.
    _levelID.clear();
  }
  _level.Reset();
}

}  // namespace popride
