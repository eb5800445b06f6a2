/*
 * Turns frame time into travel: Step takes the cruising or boost speed, multiplies it by dt and by
 * a factor that Subtract lowers and moving frames restore.
 */
#include "ride/speed_model.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "vehicles/boost_curve.h"

namespace popride {

SpeedModel& SpeedModel::Current() { return engine::Context<SpeedModel>(); }

void SpeedModel::Subtract(float value) { _scale = std::max(kMinSpeedScale, _scale - value); }

void SpeedModel::StartBoost() {
  _inBoost = true;
  _curveTime = 0;
}

float SpeedModel::Step(float dt, bool moving, const BoostCurve* curve) {
  float v = RegularSpeed;
  if (_inBoost) {
    _curveTime += dt;
    // Without a curve the end is 0, so a boost finishes on its first step, at regular speed.
    float end = curve ? curve->Duration() : 0.0f;
    if (_curveTime >= end) {
      _curveTime = end;
      _inBoost = false;
    }
    float strength = curve ? curve->Evaluate(_curveTime) : 0.0f;
    v = strength * (BoostSpeed - RegularSpeed) + RegularSpeed;
  }
  // Uses the factor before this frame's recovery: 5.6 * 0.1 s * 0.5 gives 0.28 units.
  _speed = v * dt * _scale;
  if (moving)
    _scale = std::min(1.0f, _scale + kSpeedRecoveryPerFrame);
  else
    _speed = 0;
  return _speed;
}

void SpeedModel::Reset() {
  _scale = 1.0f;
  _inBoost = false;
  _curveTime = 0;
  _speed = 0;
}

void SpeedModel::Stop() {
  _inBoost = false;
  _curveTime = 0;
  _speed = 0;
}

}  // namespace popride
