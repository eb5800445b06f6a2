// Audio playback: the backend interface the platform supplies, clips as resources, and the
// AudioSource component that plays one clip at a time on a channel of its own.
//
// Clips load by resource path ("sounds/fx/fx_pop1" -> "sounds/fx/fx_pop1.ogg"). Loading the
// resource only finds the file; the audio data is read by the backend the first time the clip is
// played or its length is asked for, and UnloadData() frees it again (the next play reads it
// anew). A path that names no file still gives a clip, marked missing, so an authored reference
// to a sound that is not there never fails the load of the scene or asset holding it: it just
// never plays.
//
// The backend is Engine::AudioBackend() (set by the runner; absent in plain unit tests, where
// clips have length 0 and sources play nothing). A backend must outlive every Engine it is given
// to: clips and sources give their data and channels back to it as they go.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "platform/core/component.h"

namespace engine {

// A clip's audio data in a backend; 0 is none.
using AudioClipHandle = uint32_t;

class IAudioBackend {
 public:
  virtual ~IAudioBackend() = default;

  // Reads a sound file (OGG Vorbis) into memory. Returns 0 when it cannot be read as audio;
  // otherwise sets lengthSeconds to the clip's duration.
  virtual AudioClipHandle LoadClip(const std::string& file, float& lengthSeconds) = 0;
  // Frees a clip's audio data; a channel still playing it stops. Unknown handles are ignored.
  virtual void FreeClip(AudioClipHandle clip) = 0;

  // A channel of one's own: one sound at a time. -1 when none can be had.
  virtual int OpenChannel() = 0;
  // Stops the channel and gives it back.
  virtual void CloseChannel(int channel) = 0;
  // Starts the clip from its beginning on the channel (replacing what it played), looping
  // forever when `loop`. Volume 0..1.
  virtual void Play(int channel, AudioClipHandle clip, bool loop, float volume) = 0;
  virtual void Stop(int channel) = 0;
  virtual void SetVolume(int channel, float volume) = 0;
  // True while the channel is sounding (a looped clip until it is stopped).
  virtual bool IsPlaying(int channel) const = 0;
};

// What an OGG Vorbis file's headers say, read without decoding anything.
struct OggVorbisInfo {
  int channels = 0;
  int sampleRate = 0;
  int64_t samples = 0;  // per channel: the last page's granule position
  double Seconds() const { return sampleRate > 0 ? double(samples) / sampleRate : 0.0; }
};
// False when the file cannot be played whole: empty, not an OGG stream whose first packet is a
// Vorbis identification header, cut short (its stream's last page, flagged as the end of the
// stream, is missing) or without a single sample. `why`, when given, then says which.
bool ReadOggVorbisInfo(const std::string& file, OggVorbisInfo& info, std::string* why = nullptr);

// One warning per sound file that cannot be played, naming it; every backend reports a bad clip
// through one of these, so a clip asked for on every tap is still reported once.
class BadClipLog {
 public:
  void Warn(const std::string& file, const std::string& why);

 private:
  std::set<std::string> _warned;
};

// An audio clip resource.
class AudioClip {
 public:
  // `file` is "" for a path that names no file.
  AudioClip(std::string path, std::string file);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& Path() const { return _path; }
  // The asset name: the path's last segment ("fx_pop1").
  const std::string& Name() const { return _name; }
  const std::string& File() const { return _file; }
  bool IsMissing() const { return _file.empty(); }

  // Reads the audio data into the current engine's backend unless it is there already. False
  // when there is no backend, no file, or the file cannot be read (that is remembered until
  // UnloadData, so a broken file is not read again on every play).
  bool LoadData();
  bool IsLoaded() const;
  // Frees the audio data; the clip can be loaded again later.
  void UnloadData();
  // Seconds; loads the data when needed (0 when it cannot be loaded).
  float Length();
  // The backend's handle, loading the data when needed (0 when it cannot be loaded).
  AudioClipHandle Handle();

 private:
  std::string _path, _name, _file;
  IAudioBackend* _backend = nullptr;  // where _handle lives
  AudioClipHandle _handle = 0;
  float _length = 0;
  bool _loadFailed = false;
};

// Plays one clip at a time on a backend channel of its own (opened at the first play, closed
// when the component goes). Deactivating its node stops it. A delayed start counts game time.
class AudioSource : public Component {
 public:
  ~AudioSource() override;
  void Fields(FieldVisitor& f) override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;

  float Volume() const { return _volume; }
  // Applies at once, also to a sound already playing.
  void SetVolume(float volume);

  // Starts the clip from its beginning (stopping what played before).
  void Play();
  // Starts it after `seconds` of game time; Play() when seconds <= 0.
  void PlayDelayed(float seconds);
  void Stop();
  // Sounding, or waiting for a delayed start.
  bool IsPlaying() const;
  // Waiting for a delayed start.
  bool IsDelayed() const { return _delay >= 0; }

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  IAudioBackend* Backend();
  void StartNow();

  float _volume = 1;
  float _delay = -1;                  // seconds until a delayed start; -1 when none is pending
  IAudioBackend* _backend = nullptr;  // where _channel lives
  int _channel = -1;
};

}  // namespace engine
