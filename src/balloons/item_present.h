// A gift box that floats down on a parachute; a tap cuts the parachute and the box drops fast.
// Authored pool: the template "templates/balloons/fx/ItemPresent", placed several times in
// "templates/balloons/BalloonSystem" (the balloon system's arrayPresents). The box and parachute
// carry colliders on layer 8 (mask 256), like balloons.
#pragma once

#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"

namespace engine {
class SpriteRenderer;
}

namespace popride {

class ItemPresent : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Jumps from p to (0, 3.2) in 0.6 s, opens its parachute and floats down drifting towards the
  // middle, showing the gift picture sp.
  void Activate(engine::Vec3 p, std::shared_ptr<engine::Sprite> sp);
  void Hide();

  // 0 idle (also while its first jump runs), 1 opening its parachute, 2 floating down, 3 gone
  // below the screen (idle 1 s later).
  int State() const { return _state; }
  void SetState(int s) { _state = s; }
  // Fall multiplier: 1, or 5 once the parachute was cut.
  float DropPower() const { return _dropPower; }

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::Node> TR_Parachute;
  engine::Ref<engine::Node> TR_Present;  // its SpriteRenderer shows the gift picture
  float speed = 2.f;                     // world units per second
  float swingPower = 12.f;               // degrees
  float swingSpeed = 2.5f;               // radians per second

  static constexpr int kLayerMask = 256;
  static constexpr int kSortingOrder = 500;
  // Below this world y the box has left the screen.
  static constexpr float kBottom = -12;

 protected:
  void Awake() override;
  void Update() override;

 private:
  struct RendererOrder {
    engine::Ref<engine::SpriteRenderer> renderer;
    int authoredOrder = 0;
  };
  void OpenParachute();
  void SetSortingOrder(int order);

  std::vector<RendererOrder> _renderers;

  int _state = 0;
  engine::Vec3 _position;
  engine::Vec3 _rotation;
  float _time = 0;
  int _horizontalDirection = 1;
  float _dropPower = 1;
  engine::Vec2 _wp;
};

}  // namespace popride
