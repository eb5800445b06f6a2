/*
 * Readies a landscape for the ride, then passes the ride's travel on to its scenery. Init has to
 * come first: it sets the flag that UpdateFrame checks, and in the simple level it also takes the
 * vehicle point from the positioner.
 */
#include "ride/level_manager.h"

#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "ride/vehicle_positioner.h"

ENGINE_REGISTER_COMPONENT(popride::SimpleLevelManager);
ENGINE_REGISTER_COMPONENT(popride::ClassicLevelManager);

namespace popride {

void LevelManager::Fields(engine::FieldVisitor& f) {
  f("_parallax", _parallax);
  f("_camera", _camera);
  f("_bgMusic", _bgMusic);
  f("_levelName", _levelName);
}

void LevelManager::Init() {
  // The engine has no audio listener of its own: switching the camera's node off is all it takes.
  if (engine::Camera* cam = _camera.Get()) cam->node()->SetActive(false);
  SetEnabled(true);
  if (ParallaxController* p = _parallax.Get()) p->Init();
  _initIsCompleted = true;
}

void LevelManager::UpdateFrame(float speed) {
  if (!_initIsCompleted) return;
  if (ParallaxController* p = _parallax.Get()) p->UpdateFrame(speed);
}

void SimpleLevelManager::Fields(engine::FieldVisitor& f) {
  LevelManager::Fields(f);
  f("_minigameBottomPoint", _minigameBottomPoint);
  f("_isAirborne", _isAirborne);
}

// Without a marker node this is the zero vector, the same answer the base class gives, so a caller
// can't tell the two apart.
engine::Vec3 SimpleLevelManager::MinigameBottomPoint() const {
  engine::Node* n = _minigameBottomPoint.Get();
  return n ? n->Position() : engine::Vec3{};
}

void SimpleLevelManager::Init() {
  LevelManager::Init();
  _positioner = GetComponent<VehiclePositioner>();
  // With no positioner on the node, _vehiclePoint keeps its default value.
  if (VehiclePositioner* p = _positioner.Get()) _vehiclePoint = p->VehiclePos();
}

// The callback is dropped uncalled, so nothing may wait for it.
void ClassicLevelManager::PerformBoost(std::function<void()>) {
  engine::LogInfo("classic level does not need boost");
}

}  // namespace popride
