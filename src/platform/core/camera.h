// PLACEHOLDER: replaced by the owner of this module.
#pragma once

#include "platform/core/component.h"

namespace engine {

class Camera : public Component {};

}  // namespace engine
