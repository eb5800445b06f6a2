// One language's voice set, a data asset ("Data/local_" + language id). The language manager
// loads the chosen language's set and puts it in use; ManagerSounds::PlayEffect then plays a
// set's clip in place of the registered one of the same file name ("fx_tx_apple", "el_A").
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/audio/data_sound.h"

namespace WumoLibs {

struct LocalVoice {
  std::string langID;
  std::vector<DataSound> arraySounds;

  // Collects every record's clip and loads its audio data, keeping it until UnloadLocal. A
  // record without a name is named by its clip's file name.
  void LoadIn();
  // Frees the audio data of every collected clip and forgets them.
  void UnloadLocal();
  // The first record of that name, or none (valid while this set lives).
  const DataSound* GetSound(std::string_view soundID) const;
  void InitContent() {}

  const std::vector<std::shared_ptr<engine::AudioClip>>& Clips() const { return _arrayClips; }

  void Fields(engine::FieldVisitor& f);

  // The set in use for the current engine, or none. Not kept alive by this: its owner (the
  // language manager) holds it.
  static LocalVoice* InUse();
  static void SetInUse(std::shared_ptr<LocalVoice> set);
  // The in-use set's record for a sound played by `soundName` (a name or a resource path; its
  // last segment is what is looked up), or none when no set is in use or it has no playable clip.
  static const DataSound* VoiceFor(std::string_view soundName);

 private:
  std::vector<std::shared_ptr<engine::AudioClip>> _arrayClips;
};

}  // namespace WumoLibs
