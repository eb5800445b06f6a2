// PLACEHOLDER: replaced by the owner of this module.
#pragma once

namespace engine {

class UILayer {
 public:
  
};

}  // namespace engine
