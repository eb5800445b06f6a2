// Development test scene support (assets/scenes/BalloonsTest.json): drives a balloon system the
// way the ride controller does, without a vehicle, a landscape or minigames, so the balloons can
// be watched and played with on their own. A minigame report is answered by resuming at once;
// the finish hides the balloons with their burst and starts the set again.
#pragma once

#include <string>

#include "content/ride_link.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace popride {

class ModifiedBalloonSystem;

// It is the system's ride: its speed factor drops for escaped balloons and recovers as it goes.
class BalloonsTestDriver : public engine::Component, public IRideLink {
 public:
  void Fields(engine::FieldVisitor& f) override;

  float SpeedScale() const override { return _speedScale; }
  void SubtractSpeedScale(float value) override;
  bool IsInBoost() const override { return false; }
  void OnStatus(const ElementList& elements, BS_Status status) override;
  void OnActionBalloonPop(SavedConent::BalloonType) override {}
  void OnExit() override;

  engine::Ref<ModifiedBalloonSystem> SC_System;
  std::string balloonsID = "letters";
  std::string balloonsSecondaryID = "Safari";
  int balloonMode = 1;  // BalloonMode: 0 VERTICAL, 1 ANGLE
  float speed = 5.6f;   // world units per second, as the ride cruises

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartRide();
  float _restartIn = -1;
  float _speedScale = 1;
};

}  // namespace popride
