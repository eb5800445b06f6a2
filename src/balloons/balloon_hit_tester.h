// Turns the touches of a frame into pops, and draws the sparkle trail (with its sound) under the
// finger that drags across the sky.
#pragma once

#include <functional>

#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {
class Camera;
class Input;
}  // namespace engine
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ItemBalloon;

class BalloonHitTester {
 public:
  static constexpr const char* kSparkleSfx = "fx_sparklesdrag";
  // The balloon layer (bit 8).
  static constexpr int kBalloonLayerMask = 256;
  static constexpr float kSparkleDistance = 0.5f;  // world units dragged before the trail shows

  // The camera touches are read through (the main one when none or gone).
  void SetCamera(engine::Camera* camera);
  engine::Vec2 ScreenToWorld(engine::Vec2 screen) const;

  // Bursts and returns the rising balloon under the world point, or nullptr.
  static ItemBalloon* HitPoint(engine::Vec2 p);
  // Every finger that is down or moving pops what it touches, so a swipe pops a row; `popped`
  // gets each balloon that burst. Returns whether a finger touched the sky at all.
  bool PopTouches(engine::Input& input, const std::function<void(ItemBalloon*)>& popped);

  // The trail follows the finger that went down last; it shows once that finger has dragged
  // kSparkleDistance and goes when it lifts.
  void UpdateSparkle(engine::Input& input, WumoLibs::ItemParticleSystem* trail);
  void EnableSparkle() { _canDoSparkle = true; }
  void DisableSparkle(WumoLibs::ItemParticleSystem* trail);
  // A new ride: no finger is down.
  void ResetTouch();

  bool SparkleOn() const { return _sparkleSoundIsOn; }
  bool CanDoSparkle() const { return _canDoSparkle; }
  float SparkleDistance() const { return _sparkleTimer; }

 private:
  engine::Ref<engine::Camera> _camera;
  bool _canDoSparkle = false;
  bool _isTouchDown = false;
  int _activeFingerID = -1;
  engine::Vec2 _wpPrev;
  float _sparkleTimer = 0;
  bool _sparkleSoundIsOn = false;
};

}  // namespace popride
