// What the parts a ride owns (the balloon system) may ask of the ride that runs them: its speed
// factor, whether a boost is on, and where to send their reports. The ride hands its link to the
// parts when it wires them up; a part without a link rides at full speed and reports to nobody,
// so it can be driven on its own (tests, development scenes, benchmarks).
#pragma once

#include <vector>

#include "content/content_types.h"
#include "content/data_level.h"

namespace popride {

// The balloon system's report.
enum class BS_Status : int {
  MG_TIME = 0,  // enough balloons popped for a minigame
  FINISH = 1,   // every element of the set has been popped
};

class IRideLink {
 public:
  // The elements a status report hands over, in pop order (what a minigame is built from).
  using ElementList = std::vector<SavedConent::DataElement>;

  // The ride's speed factor, 0.5..1: balloon motion and spawn intervals scale with it.
  virtual float SpeedScale() const = 0;
  // An escaped balloon slows the ride down (never below the ride's floor).
  virtual void SubtractSpeedScale(float value) = 0;
  // A boost is running.
  virtual bool IsInBoost() const = 0;

  // Progress through the set: a minigame is due, or the set is done. The list is a copy taken at
  // report time.
  virtual void OnStatus(const ElementList& elements, BS_Status status) = 0;
  // A vehicle-action balloon's mark has arrived: the vehicle should do what its kind asks.
  virtual void OnActionBalloonPop(SavedConent::BalloonType kind) = 0;
  // The part cannot ride at all (no balloon set to load): the ride ends, back to the lobby.
  virtual void OnExit() = 0;

 protected:
  ~IRideLink() = default;
};

}  // namespace popride
