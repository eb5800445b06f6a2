// A sun that now and then laughs or looks pleased: fires its animator's "laugh" or "satisfy"
// trigger after a random pause. Init, GoZooming, GoIdle and UpdateTimer are for authored clip
// events ("Trigger_Animation_Init", ...); no code calls them.
#pragma once

#include <string_view>

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/object.h"

namespace popride {

class ItemSun_BeesAndFlowers : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Init();
  void GoZooming();
  void GoIdle();
  void UpdateTimer();

  bool OnAnimationEvent(std::string_view function, const engine::AnimEventArg& arg) override;

  float Timer() const { return _timer; }
  float Counter() const { return _counter; }

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::Animator> _animator;
  float _minTimer = 3.f;
  float _maxTimer = 7.f;

  static constexpr const char* _idleName = "idle";
  static constexpr const char* _zoomingName = "zoom";
  static constexpr const char* _laughName = "laugh";
  static constexpr const char* _satisfyName = "satisfy";

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Fire(std::string_view trigger);

  float _counter = 0;
  float _timer = 5.f;
};

}  // namespace popride
