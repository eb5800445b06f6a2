// The world a ride runs in: its landscape scene with the level manager, how its balloons move
// there, and the vehicle placed at the level's vehicle point. Loading and unloading them is the
// ride controller's first and last step.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "balloons/balloon_spawner.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace popride {

class LevelManager;
class VehicleBase;

class RideLevel {
 public:
  const std::string& LevelID() const { return _levelID; }
  LevelManager* Level() const { return _level.Get(); }
  VehicleBase* Vehicle() const { return _vehicle.Get(); }
  BalloonMode Mode() const { return _mode; }

  // The ride is in `levelID` from now on (its loading may take a few frames).
  void Begin(const std::string& levelID) { _levelID = levelID; }
  // Loads the landscape scene `levelID` and, outside the classic world, places a clone of
  // `vehicleTemplate` (none: a ride without a vehicle) under vehicleParent at the level's vehicle
  // point and drives it in. onComplete runs when the vehicle has arrived (at once without one);
  // onFailed when the scene holds no level manager.
  engine::Task Load(std::string levelID, std::shared_ptr<engine::Template> vehicleTemplate,
                    engine::Node* vehicleParent, std::function<void()> onComplete,
                    std::function<void()> onFailed);
  void RemoveVehicle();
  void StopMusic() const;
  // Unloads the landscape; nothing is loaded afterwards.
  void Unload();

 private:
  std::string _levelID;
  engine::Ref<LevelManager> _level;
  engine::Ref<VehicleBase> _vehicle;
  BalloonMode _mode = BalloonMode::ANGLE;
};

}  // namespace popride
