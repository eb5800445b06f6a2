// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class ParticleWorld {
 public:
  void Step(float dt) {}
};

}  // namespace engine
