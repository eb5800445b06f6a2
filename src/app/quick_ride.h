// `popride --world ID [--set SET]`: straight into a ride (without --set, with the set chosen
// last). The game starts as always (splash,
// lobby, "GameScene" in the background); as soon as the lobby is up this component asks for the
// world the way the lobby's map does, then answers the set selection with the set, so the ride
// runs as a child would play it, without the taps in between.
#pragma once

#include <string>

#include "platform/core/component.h"

namespace engine {
class Engine;
}

namespace app {

class QuickRide : public engine::Component {
 public:
  std::string world;
  std::string set;  // "": the set chosen last

  int Step() const { return _step; }

 protected:
  void Update() override;

 private:
  int _step = 0;  // 0 waiting for the lobby, 1 waiting for the set selection, 2 done
  double _waited = 0;
};

// Starts the game with a QuickRide on its own node.
void StartQuickRide(engine::Engine& engine, const std::string& world, const std::string& set);

}  // namespace app
