// One world as the lobby map shows it: its id (also the name of its landscape scene and the id of
// its own secondary balloon set), its display name and the vehicle template it rides with.
#pragma once

#include <memory>
#include <string>

#include "platform/core/fields.h"

namespace engine {
class Template;
}

namespace app {

struct DataGame {
  std::string gameID;
  std::string categoryTitle;
  std::string vehicleID;  // template "vehicles/" + vehicleID; "" for a world without a vehicle

  void Fields(engine::FieldVisitor& f) {
    f("gameID", gameID);
    f("categoryTitle", categoryTitle);
    f("vehicleID", vehicleID);
  }

  // Loads the vehicle template (nothing for an empty vehicleID); logs "No Vehicle!" when it
  // cannot be found, and then holds none.
  void LoadVehicle();
  // Called when a ride ends; the template stays cached by the resources.
  void UnloadVehicle() {}
  // The template loaded last, or none.
  const std::shared_ptr<engine::Template>& Vehicle() const { return _vehicle; }

 private:
  std::shared_ptr<engine::Template> _vehicle;
};

}  // namespace app
