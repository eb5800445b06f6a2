// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class AnimationSystem {
 public:
  void Step(float dt) {}
};

}  // namespace engine
