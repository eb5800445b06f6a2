// Development test scene support (assets/scenes/BalloonsTest.json): drives a balloon system the
// way the ride controller does, without a vehicle, a landscape or minigames, so the balloons can
// be watched and played with on their own. A minigame report is answered by resuming at once;
// the finish hides the balloons with their burst and starts the set again.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace popride {

class ModifiedBalloonSystem;

class BalloonsTestDriver : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  engine::Ref<ModifiedBalloonSystem> SC_System;
  std::string balloonsID = "letters";
  std::string balloonsSecondaryID = "Safari";
  int balloonMode = 1;  // BalloonMode: 0 VERTICAL, 1 ANGLE
  float speed = 5.6f;   // world units per second, as the ride cruises

 protected:
  void Start() override;
  void Update() override;

 private:
  void StartRide();
  float _restartIn = -1;
};

}  // namespace popride
