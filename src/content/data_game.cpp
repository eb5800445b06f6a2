/*
 * Loads a world's vehicle template, dropping the old one first so that a failed load leaves none.
 * An unsafe path is never loaded and logs the same error.
 */
#include "content/data_game.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/template.h"

namespace app {

void DataGame::LoadVehicle() {
  if (vehicleID.empty()) return;
  _vehicle.reset();
  engine::Engine* e = engine::Engine::Current();
  if (e && engine::Resources::IsSafePath(vehicleID))
    _vehicle = e->GetResources().Load<engine::Template>("vehicles/" + vehicleID);
  if (!_vehicle) engine::LogError("No Vehicle!");
}

}  // namespace app
