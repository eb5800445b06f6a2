// The audio backend of windowed runs: SDL2_mixer on the default audio device, 44.1 kHz stereo.
// Every sound, effects and looped backgrounds alike, plays on a mixer channel of its own; the
// channel count starts at 32 and doubles whenever more are open. Clips are decoded into memory
// (Mix_LoadWAV reads OGG Vorbis) and freed again by FreeClip.
//
// SDL_AUDIODRIVER picks the driver as usual ("dummy" plays into nothing, "disk" writes the mixed
// output to the file SDL_DISKAUDIOFILE names).
#pragma once

#include <SDL_mixer.h>

#include <map>
#include <vector>

#include "platform/core/audio.h"

namespace engine {

class MixerAudioBackend final : public IAudioBackend {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kInitialChannels = 32;

  // Opens the device; check Ok() (and the log) before use. Without a device every call is a
  // harmless no-op and clips do not load.
  MixerAudioBackend();
  ~MixerAudioBackend() override;
  MixerAudioBackend(const MixerAudioBackend&) = delete;
  MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

  bool Ok() const { return _open; }
  // The device format SDL gave (may differ from what was asked).
  int Frequency() const { return _frequency; }
  int OutputChannels() const { return _outputChannels; }
  int AllocatedChannels() const { return _allocated; }
  int LoadedClipCount() const { return int(_chunks.size()); }

  AudioClipHandle LoadClip(const std::string& file, float& lengthSeconds) override;
  void FreeClip(AudioClipHandle clip) override;
  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, AudioClipHandle clip, bool loop, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;
  bool IsPlaying(int channel) const override;

 private:
  bool Valid(int channel) const {
    return _open && channel >= 0 && size_t(channel) < _inUse.size() && _inUse[size_t(channel)];
  }

  bool _open = false;
  bool _audioInit = false;
  int _frequency = 0;
  int _outputChannels = 0;
  int _bytesPerFrame = 0;
  int _allocated = 0;
  std::map<AudioClipHandle, Mix_Chunk*> _chunks;
  BadClipLog _badClips;
  AudioClipHandle _nextClip = 1;
  std::vector<bool> _inUse;               // by mixer channel: opened by someone
  std::vector<AudioClipHandle> _playing;  // by mixer channel: the clip last started there
};

}  // namespace engine
