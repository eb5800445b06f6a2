// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class Input {
 public:
  void BeginFrame() {}
};

}  // namespace engine
