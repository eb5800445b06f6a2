// The ball that rolls along below the lobby strip on tablets: it rolls the opposite way to the
// strip at 0.4 of its speed, wraps at the screen edges with a new ball picture, and jumps when
// tapped. On phones it is disabled.
//
// Authored fields: "TR_Ball" (the ball's position), "TR_BallBody" (rotated to roll, lifted to
// jump), "SC_Stars" (particles on a tap), "arrayBalls" (ball pictures, one shown at a time).
// Click call: "Trigger_Tap_Ball" (from the ball's own TapPhysics).
#pragma once

#include <string_view>
#include <vector>

#include "lib/time/manager_time.h"
#include "lib/ui/ui_event.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class BallLine : public engine::Component, public WumoLibs::IClickReceiver {
 public:
  static constexpr float kCircumference = 6.9115043f;  // a ball of radius 1.1
  static constexpr float kRollFactor = 0.4f;

  void Fields(engine::FieldVisitor& f) override;

  void Init();
  void Disable();
  // Rolls the ball in from the left after `delay` seconds.
  void Show(float delay);
  void Hide();
  // The strip moved by speedX world units this frame.
  void Move(float speedX);
  void Trigger_Tap_Ball();

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  bool IsActive() const { return _active; }
  bool CanMove() const { return _canMove; }
  int IndexBall() const { return _indexBall; }
  engine::Vec2 BallPosition() const { return _p; }
  float XEdge() const { return _xEdge; }
  float Angle() const { return _angle; }

  engine::Ref<engine::Node> TR_Ball;
  engine::Ref<engine::Node> TR_BallBody;
  engine::Ref<WumoLibs::ItemParticleSystem> SC_Stars;
  std::vector<engine::Ref<engine::Node>> arrayBalls;

 private:
  void ShowNextBall();
  void Place();

  engine::Vec2 _p;
  int _indexBall = -1;
  float _xStartValue = 0;
  float _yStartValueLocal = 0;
  float _xEdge = 10;
  bool _active = false;
  float _angle = 0;
  bool _canMove = false;
  WumoLibs::DelayHandle _c;
};

}  // namespace popride
