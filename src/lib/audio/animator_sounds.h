// Sounds started and stopped by authored animation events on this node:
//   {"function": "Trigger_Animation_PlayEffect", "string": "fx_pop1"}   plays the effect
//   {"function": "Trigger_Animation_StopEffect", "string": "fx_pop1"}   stops it, 0.2 s fade-out
#pragma once

#include <string_view>

#include "platform/core/animation.h"
#include "platform/core/component.h"

namespace WumoLibs {

class AnimatorSounds : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  static constexpr float kStopFade = 0.2f;

  void Trigger_Animation_PlayEffect(std::string_view soundName);
  void Trigger_Animation_StopEffect(std::string_view soundName);

  bool OnAnimationEvent(std::string_view function, const engine::AnimEventArg& arg) override;
};

}  // namespace WumoLibs
