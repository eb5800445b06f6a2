// The one level manager of a landscape scene: where the vehicle starts, where a minigame's floor
// is, whether the ride is in the air, the world's music, and the scrolling of its scenery by the
// distance the ride hands it each frame. A ClassicLevelManager makes a ride without vehicle or
// minigames; every other world has a SimpleLevelManager with a VehiclePositioner on its node.
#pragma once

#include <functional>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "ride/level_name.h"
#include "scenery/parallax_controller.h"

namespace popride {

class VehiclePositioner;

class LevelManager : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  virtual engine::Vec3 VehiclePoint() const { return {}; }
  virtual engine::Vec3 MinigameBottomPoint() const { return {}; }
  virtual bool IsAirborne() const { return false; }

  // Switches off the authoring camera (the app's camera stays the only one), enables this
  // component and initialises the scenery. UpdateFrame does nothing before.
  virtual void Init();
  virtual void PerformBoost(std::function<void()> onComplete) = 0;
  // `speed`: the frame's travel distance in world units (0 while the ride stands).
  virtual void UpdateFrame(float speed);

  const std::string& BgMusic() const { return _bgMusic; }
  popride::LevelName GetLevelName() const { return _levelName; }
  bool InitIsCompleted() const { return _initIsCompleted; }
  ParallaxController* Parallax() const { return _parallax.Get(); }

 protected:
  engine::Ref<ParallaxController> _parallax;
  engine::Ref<engine::Camera> _camera;
  std::string _bgMusic;
  popride::LevelName _levelName = popride::LevelName::Classic;
  bool _initIsCompleted = false;
};

class SimpleLevelManager : public LevelManager {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Fixed when Init runs: moving the positioner later does not move it.
  engine::Vec3 VehiclePoint() const override { return _vehiclePoint; }
  // Follows the marker node.
  engine::Vec3 MinigameBottomPoint() const override;
  bool IsAirborne() const override { return _isAirborne; }

  // The base Init, then the vehicle point from the VehiclePositioner on this node.
  void Init() override;
  // Nothing to do: the ride's boost is all speed. onComplete is not called.
  void PerformBoost(std::function<void()> onComplete) override {}

 private:
  engine::Ref<engine::Node> _minigameBottomPoint;
  bool _isAirborne = false;
  engine::Ref<VehiclePositioner> _positioner;
  engine::Vec3 _vehiclePoint;
};

class ClassicLevelManager : public LevelManager {
 public:
  void Init() override { LevelManager::Init(); }
  // Logs "classic level does not need boost".
  void PerformBoost(std::function<void()> onComplete) override;
  void UpdateFrame(float speed) override { LevelManager::UpdateFrame(speed); }
};

}  // namespace popride
