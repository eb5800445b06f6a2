#include "lib/audio/local_voice.h"

#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace WumoLibs {

void LocalVoice::LoadIn() {
  _arrayClips.clear();
  for (const DataSound& d : arraySounds) {
    if (!d.sound || d.sound->IsMissing()) continue;
    d.sound->LoadData();
    _arrayClips.push_back(d.sound);
  }
}

void LocalVoice::UnloadLocal() {
  for (const auto& clip : _arrayClips) clip->UnloadData();
  _arrayClips.clear();
}

const DataSound* LocalVoice::GetSound(std::string_view soundID) const {
  for (const DataSound& d : arraySounds)
    if (d.soundName == soundID) return &d;
  return nullptr;
}

void LocalVoice::Fields(engine::FieldVisitor& f) {
  f("langID", langID);
  f("arraySounds", arraySounds);
}

}  // namespace WumoLibs

ENGINE_REGISTER_RECORD(WumoLibs::LocalVoice);
