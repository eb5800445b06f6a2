/*
 * Registers the component with the engine; its behaviour is all inline.
 */
#include "lib/effects/anim_trigger.h"

#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::AnimTrigger);
