// A fun animation that crosses the screen: a horizontal one runs from the popped balloon to the
// other side (mirrored when it goes left), a vertical one rises out of the top. A tap speeds it
// up. Authored pool: the templates "templates/balloons/fx/Anim_*" placed in
// "templates/balloons/BalloonSystem" (the balloon system's arrayItemAnims); each carries a
// collider on layer 8 (mask 256).
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace popride {

class ItemAnim : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Restarts the animation at p (also while it is running).
  void Activate(engine::Vec3 p);
  void Hide();

  // 0 hidden, 1 appearing (0.2 s), 2 running.
  int State() const { return _state; }
  void SetState(int s) { _state = s; }
  int Direction() const { return _direction; }
  float SpeedUp() const { return _speedUp; }
  float HidePosX() const { return _hidePosX; }

  // --- Authored ----------------------------------------------------------------------------------
  std::string audioClip;  // sound name played when it is shown
  float speed = 4.f;      // world units per second
  bool isHorizontal = true;

  static constexpr int kLayerMask = 256;

 protected:
  void Update() override;

 private:
  // A began touch this frame on this animation's colliders.
  bool TappedThisFrame();

  float _speedUp = 1;
  int _state = 0;
  engine::Vec3 _position;
  int _direction = 1;
  float _hidePosX = 20;
  float _timeToStart = -1;
  engine::Vec2 _wp;
};

}  // namespace popride
