// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class Physics2D {
 public:
  
};

}  // namespace engine
