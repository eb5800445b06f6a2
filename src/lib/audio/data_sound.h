// Sound records and sound libraries: what ManagerSounds registers and plays by name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/audio.h"

namespace engine {
class FieldVisitor;
}

namespace WumoLibs {

// One registered sound.
struct DataSound {
  // The name it is played by; a resource path when the clip is loaded by path.
  std::string soundName;
  // None when loading failed or after Unload().
  std::shared_ptr<engine::AudioClip> sound;
  // The sound's own volume factor (0..1).
  float volume = 1;

  // A record loading its clip from resources by path (named by the path).
  static std::shared_ptr<DataSound> Create(std::string soundName, float volume, bool isTemp);
  // A record for a clip, named by the clip's asset name. A null or missing clip gives none.
  static std::shared_ptr<DataSound> Create(std::shared_ptr<engine::AudioClip> clip, float volume,
                                           bool isTemp);

  // Without a clip: loads it by soundName (a missing file leaves it empty, silently). With one:
  // takes the clip's asset name as soundName (an authored clip whose file is missing is dropped,
  // with a warning, since that is a slip in the authored data).
  void Init();
  // Frees the clip's audio data and drops the clip.
  void Unload();

  bool IsTemp() const { return _isTemp; }
  void SetTemp(bool isTemp) { _isTemp = isTemp; }

  void Fields(engine::FieldVisitor& f);

 private:
  bool _isTemp = false;  // registered from a temporary library
};

// A library to register.
struct DataSoundsLib {
  std::vector<std::string> arrayClipsFromRes;                        // resource paths to load
  std::vector<std::shared_ptr<engine::AudioClip>> arraySimpleClips;  // by asset name, volume 1
  std::vector<DataSound> arrayDataSounds;                            // ready records

  // An empty library.
  static DataSoundsLib Create() { return {}; }

  void Fields(engine::FieldVisitor& f);
};

// The game's main library, a data asset ("Data/MainSoundsLib").
struct MainSoundsLib {
  DataSoundsLib dataSoundsLib;

  void Fields(engine::FieldVisitor& f);
};

}  // namespace WumoLibs
