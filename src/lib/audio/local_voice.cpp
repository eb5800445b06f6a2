/*
 * Keeps a language's voice clips loaded and answers which of them replaces a sound. SetInUse
 * records a set for the engine; VoiceFor then cuts the asked name to its last segment and searches
 * that set. LoadIn must come before UnloadLocal, which frees just the clips LoadIn collected.
 */
#include "lib/audio/local_voice.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace WumoLibs {

namespace {

// Not owning: the language manager owns its sets, so no clip outlives the engine it was loaded in.
struct InUseState {
  std::weak_ptr<LocalVoice> set;
};

InUseState& State() { return engine::Context<InUseState>(); }

}  // namespace

LocalVoice* LocalVoice::InUse() { return State().set.lock().get(); }

void LocalVoice::SetInUse(std::shared_ptr<LocalVoice> set) { State().set = std::move(set); }

const DataSound* LocalVoice::VoiceFor(std::string_view soundName) {
  const LocalVoice* v = InUse();
  if (!v) return nullptr;
  // For "sounds/el_A" the slash is at 6, so "el_A" is looked up; without a slash the whole name is
  // used.
  size_t slash = soundName.rfind('/');
  std::string_view name = slash == std::string_view::npos ? soundName : soundName.substr(slash + 1);
  const DataSound* d = v->GetSound(name);
  return d && d->sound && !d->sound->IsMissing() ? d : nullptr;
}

void LocalVoice::LoadIn() {
  _arrayClips.clear();
  for (DataSound& d : arraySounds) {
    if (d.soundName.empty() && d.sound) d.soundName = d.sound->Name();
    if (!d.sound || d.sound->IsMissing()) continue;
    d.sound->LoadData();
    _arrayClips.push_back(d.sound);
  }
}

void LocalVoice::UnloadLocal() {
  for (const auto& clip : _arrayClips) clip->UnloadData();
  _arrayClips.clear();
}

// The pointer goes into arraySounds, so changing that vector can leave it dangling.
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
