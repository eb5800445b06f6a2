// Idle motions. ItemSwing sways its node up and down (or sideways) about where it started;
// ItemBeat pulses its node's scale between 1 and 1.1 while it is enabled.
//
// ItemSwing fields: "active", "horizontal", "power" (world units, 0.2), "speed" (1). The node is
// moved in world space, so it should not sit under a moving parent.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace WumoLibs {

class ItemSwing : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  bool active = true;
  bool horizontal = false;
  float power = 0.2f;
  float speed = 1.0f;

  engine::Vec2 DefaultPosition() const { return _defaultPosition; }

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Vec2 _v;
  float _time = 0;
  engine::Vec2 _defaultPosition;
};

class ItemBeat : public engine::Component {
 public:
  static constexpr float kScale = 1.1f;
  static constexpr float kHalfBeat = 0.3f;

  void Activate();
  void Stop();

 protected:
  void OnEnable() override { Activate(); }
  void OnDisable() override { Stop(); }
};

}  // namespace WumoLibs
