/*
 * Runs one balloon set over and over. Start initialises the balloon system, registers this
 * component as its ride link and activates the set; Update then hands the system one scenery
 * displacement per frame. The finish report comes back through OnStatus, which hides the balloons
 * and arms a countdown, and Update runs that down before it activates the set again.
 */
#include "balloons/balloons_test_driver.h"

#include <algorithm>

#include "balloons/modified_balloon_system.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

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
  sys->SetRideLink(this);
  StartRide();
}

void BalloonsTestDriver::OnDestroy() {
  // The link is cleared only while it still points here, so a ride that has registered itself
  // since keeps its own.
  if (ModifiedBalloonSystem* sys = SC_System.Get())
    if (sys->RideLink() == this) sys->SetRideLink(nullptr);
}

// The same floor as the ride's.
void BalloonsTestDriver::SubtractSpeedScale(float value) {
  _speedScale = std::max(0.5f, _speedScale - value);
}

void BalloonsTestDriver::OnStatus(const ElementList&, BS_Status status) {
  if (status != BS_Status::FINISH || !SC_System) return;
  SC_System->Hide(true);
  _restartIn = 2;
}

void BalloonsTestDriver::OnExit() {
  engine::LogError("BalloonsTestDriver: the balloons cannot ride");
}

void BalloonsTestDriver::StartRide() {
  _speedScale = 1;
  SC_System->Activate(balloonsID, balloonsSecondaryID,
                      balloonMode == 0 ? BalloonMode::VERTICAL : BalloonMode::ANGLE, nullptr);
}

void BalloonsTestDriver::Update() {
  ModifiedBalloonSystem* sys = SC_System.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!sys || !e) return;
  const float dt = e->Time().deltaTime;
  if (_restartIn > 0) {
    _restartIn -= dt;
    if (_restartIn <= 0) StartRide();
    return;
  }
  const bool classic = balloonMode == 0;
  // The classic layout gets no sideways displacement.
  sys->UpdateFrame(classic ? 0 : speed * dt * _speedScale);
  // Recovery goes by frames, not seconds: from the 0.5 floor it takes about 500 frames to reach 1.
  _speedScale = std::min(1.0f, _speedScale + 0.001f);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::BalloonsTestDriver);
