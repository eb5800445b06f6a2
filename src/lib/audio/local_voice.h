// One language's voice set, a data asset ("local_" + language id). The language manager loads
// the chosen language's set; playing by name through ManagerSounds does not look here.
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

  // Collects every record's clip and loads its audio data, keeping it until UnloadLocal.
  void LoadIn();
  // Frees the audio data of every collected clip and forgets them.
  void UnloadLocal();
  // The first record of that name, or none (valid while this set lives).
  const DataSound* GetSound(std::string_view soundID) const;
  void InitContent() {}

  const std::vector<std::shared_ptr<engine::AudioClip>>& Clips() const { return _arrayClips; }

  void Fields(engine::FieldVisitor& f);

 private:
  std::vector<std::shared_ptr<engine::AudioClip>> _arrayClips;
};

}  // namespace WumoLibs
