/*
 * Builds and maintains the records that tie a sound's name to its clip and volume, and exposes
 * them and their libraries to the field visitor. A record can start from a resource path or from a
 * clip already at hand; Init brings authored records to the same state, and Unload empties them
 * again.
 */
#include "lib/audio/data_sound.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace WumoLibs {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const std::string& path) {
  engine::Engine* e = engine::Engine::Current();
  if (!e || path.empty()) return nullptr;
  auto clip = e->GetResources().Load<engine::AudioClip>(path);
  // A clip marked missing counts as no clip, so callers need only test for null.
  return clip && !clip->IsMissing() ? clip : nullptr;
}

}  // namespace

std::shared_ptr<DataSound> DataSound::Create(std::string soundName, float volume, bool isTemp) {
  auto d = std::make_shared<DataSound>();
  d->soundName = std::move(soundName);
  d->volume = volume;
  d->_isTemp = isTemp;
  // A failed load still yields a record, with its name and volume but no clip.
  d->sound = LoadClip(d->soundName);
  return d;
}

std::shared_ptr<DataSound> DataSound::Create(std::shared_ptr<engine::AudioClip> clip, float volume,
                                             bool isTemp) {
  if (!clip || clip->IsMissing()) return nullptr;
  auto d = std::make_shared<DataSound>();
  // The name is read before the next line moves the clip away.
  d->soundName = clip->Name();
  d->sound = std::move(clip);
  d->volume = volume;
  d->_isTemp = isTemp;
  return d;
}

void DataSound::Init() {
  if (!sound) {
    sound = LoadClip(soundName);
    return;
  }
  if (sound->IsMissing()) {
    engine::LogWarning("sound '" + soundName + "': no file for its clip '" + sound->Path() + "'");
    sound.reset();
    return;
  }
  soundName = sound->Name();
}

// soundName survives, so a later Init tries to load by that name.
void DataSound::Unload() {
  if (sound) sound->UnloadData();
  sound.reset();
}

void DataSound::Fields(engine::FieldVisitor& f) {
  f("soundName", soundName);
  f("sound", sound);
  f("volume", volume);
}

void DataSoundsLib::Fields(engine::FieldVisitor& f) {
  f("arrayClipsFromRes", arrayClipsFromRes);
  f("arraySimpleClips", arraySimpleClips);
  f("arrayDataSounds", arrayDataSounds);
}

void MainSoundsLib::Fields(engine::FieldVisitor& f) { f("dataSoundsLib", dataSoundsLib); }

}  // namespace WumoLibs

ENGINE_REGISTER_RECORD(WumoLibs::MainSoundsLib);
