// The ride's speed: it cruises at RegularSpeed, a boost follows the boost curve up to BoostSpeed
// and back down, and the speed factor, lowered by every balloon that escapes, recovers by itself
// while the ride moves. There is one per running app (in the engine's context), so each app
// starts at full speed even if it never makes a ride controller.
#pragma once

namespace popride {

struct BoostCurve;

class SpeedModel {
 public:
  static constexpr float RegularSpeed = 5.6f;  // cruising, world units per second
  static constexpr float BoostSpeed = 30.0f;   // top of a boost, world units per second
  static constexpr float kMinSpeedScale = 0.5f;
  static constexpr float kSpeedRecoveryPerFrame = 0.001f;

  // The running app's.
  static SpeedModel& Current();

  // The speed factor, kMinSpeedScale..1.
  float Scale() const { return _scale; }
  void SetScale(float scale) { _scale = scale; }
  // Lowers the factor by `value`, never below kMinSpeedScale.
  void Subtract(float value);

  bool InBoost() const { return _inBoost; }
  // A boost starts from the beginning of the curve.
  void StartBoost();
  void EndBoost() { _inBoost = false; }
  // Seconds into the current (or last) boost.
  float CurveTime() const { return _curveTime; }

  // One frame of dt seconds: advances a boost along `curve` (none: no boost strength) and returns
  // the distance travelled, 0 while the ride stands. The factor recovers only while moving.
  float Step(float dt, bool moving, const BoostCurve* curve);
  // This frame's travel distance in world units.
  float Speed() const { return _speed; }

  // Full speed, no boost (a new controller).
  void Reset();
  // No boost under way and nothing travelled (a ride cleared away); the factor stays.
  void Stop();

 private:
  float _scale = 1.0f;
  bool _inBoost = false;
  float _curveTime = 0;
  float _speed = 0;
};

}  // namespace popride
