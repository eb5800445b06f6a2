// Hands an authored animation's "Trigger_Animation_Finish" event to whoever set CallBack.
#pragma once

#include <functional>
#include <string_view>

#include "platform/core/animation.h"
#include "platform/core/component.h"

namespace WumoLibs {

class AnimTrigger : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  void Trigger_Animation_Finish() {
    auto cb = CallBack;  // the handler may replace it
    if (cb) cb();
  }
  bool OnAnimationEvent(std::string_view function, const engine::AnimEventArg&) override {
    if (function != "Trigger_Animation_Finish") return false;
    Trigger_Animation_Finish();
    return true;
  }

  std::function<void()> CallBack;
};

}  // namespace WumoLibs
