/*
 * Forwards sound events authored in animations to ManagerSounds, matching the event's function
 * name and passing its string on as the sound name.
 */
#include "lib/audio/animator_sounds.h"

#include "lib/audio/manager_sounds.h"
#include "platform/core/registry.h"

namespace WumoLibs {

void AnimatorSounds::Trigger_Animation_PlayEffect(std::string_view soundName) {
  ManagerSounds::PlayEffect(soundName);
}

void AnimatorSounds::Trigger_Animation_StopEffect(std::string_view soundName) {
  ManagerSounds::StopSound(soundName, kStopFade);
}

bool AnimatorSounds::OnAnimationEvent(std::string_view function, const engine::AnimEventArg& arg) {
  if (function == "Trigger_Animation_PlayEffect") {
    Trigger_Animation_PlayEffect(arg.string);
    return true;
  }
  if (function == "Trigger_Animation_StopEffect") {
    Trigger_Animation_StopEffect(arg.string);
    return true;
  }
  // Any other function name is reported as not handled and has no effect here.
  return false;
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::AnimatorSounds);
