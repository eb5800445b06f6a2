/*
 * Plays a balloon set in a loop with no ride around it. Start initialises the system, hooks its
 * status report and begins a ride; Update then advances the balloons each frame. A FINISH report
 * hides them and starts a two second countdown, after which StartRide activates the same set
 * again.
 */
#include "dev/balloons_test_driver.h"

#include <algorithm>

#include "balloons/modified_balloon_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "ride/game_controller.h"

namespace popride {

void BalloonsTestDriver::Fields(engine::FieldVisitor& f) {
  f("SC_System", SC_System);
  f("balloonsID", balloonsID);
  f("balloonsSecondaryID", balloonsSecondaryID);
  f("balloonMode", balloonMode);
  f("speed", speed);
}

void BalloonsTestDriver::Start() {
  ModifiedBalloonSystem* sys = SC_System.Get();
  if (!sys) {
    engine::LogError("BalloonsTestDriver: no balloon system");
    return;
  }
  sys->Init();
  sys->callBack_Status = [self = engine::Ref<BalloonsTestDriver>(this)](
                             const GameController::ElementList&, BS_Status status) {
    BalloonsTestDriver* d = self.Get();
    if (!d || !d->SC_System) return;
    if (status == BS_Status::FINISH) {
      d->SC_System->Hide(true);
      d->_restartIn = 2;
    }
  };
  StartRide();
}

void BalloonsTestDriver::StartRide() {
  GameController::SetSpeedScale(1);
  SC_System->Activate(balloonsID, balloonsSecondaryID,
                      balloonMode == 0 ? BalloonMode::VERTICAL : BalloonMode::ANGLE, nullptr);
}

void BalloonsTestDriver::Update() {
  ModifiedBalloonSystem* sys = SC_System.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!sys || !e) return;
  const float dt = e->Time().deltaTime;
  // Balloons are not advanced while the countdown runs. Once it drops to zero or below, this
  // branch is skipped, so the restart happens once.
  if (_restartIn > 0) {
    _restartIn -= dt;
    if (_restartIn <= 0) StartRide();
    return;
  }
  const bool classic = balloonMode == 0;
  sys->UpdateFrame(classic ? 0 : speed * dt * GameController::SpeedScale());
  // The step is per frame, not per second: from 0.5 back to 1 takes about 500 frames.
  GameController::SetSpeedScale(std::min(1.0f, GameController::SpeedScale() + 0.001f));
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::BalloonsTestDriver);
