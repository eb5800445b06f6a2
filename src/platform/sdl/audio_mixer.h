// The audio backend of windowed runs: SDL2_mixer on the default audio device, 44.1 kHz stereo.
// Every sound, effects and looped backgrounds alike, plays on a mixer channel of its own; the
// channel count starts at 32 and doubles whenever more are open.
//
// Memory: a clip in the device format takes 176 KB a second (eight times a 22 kHz mono voice),
// so LoadClip only reads the headers. A short clip is decoded whole the first time it plays and
// kept while the decoded clips stay under a budget; past it, the least recently started ones
// that are not sounding are dropped (decoded again at their next play). A clip longer than
// StreamSeconds() (the music) is never decoded whole: it streams from its file, decoded a
// little at a time on the audio thread (a silent looping chunk carries it through the mixer,
// so volume, stop and channel bookkeeping work as for any sound).
//
// SDL_AUDIODRIVER picks the driver as usual ("dummy" plays into nothing, "disk" writes the mixed
// output to the file SDL_DISKAUDIOFILE names).
#pragma once

#include <SDL_mixer.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/audio.h"

namespace engine {

class MixerAudioBackend final : public IAudioBackend {
 public:
  static constexpr int kFrequency = 44100;
  static constexpr int kInitialChannels = 32;
  static constexpr float kStreamSeconds = 6;
  // About 45 s of short clips in the device format: every effect and the voices of a ride.
  static constexpr size_t kDecodedBudget = size_t(8) << 20;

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
  int LoadedClipCount() const { return int(_clips.size()); }
  // Bytes of the clips held decoded, and how many are.
  size_t DecodedBytes() const { return _decodedBytes; }
  int DecodedClipCount() const;
  // Clips at least this long stream from their file (tests lower it to stream a short one).
  float StreamSeconds() const { return _streamSeconds; }
  void SetStreamSeconds(float seconds) { _streamSeconds = seconds; }
  void SetDecodedBudget(size_t bytes) { _budget = bytes; }
  // Decodes a short clip now (as its first play would); its length in seconds as decoded, or -1
  // when it streams or cannot be decoded.
  float DecodeNow(AudioClipHandle clip);

  AudioClipHandle LoadClip(const std::string& file, float& lengthSeconds) override;
  void FreeClip(AudioClipHandle clip) override;
  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, AudioClipHandle clip, bool loop, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;
  bool IsPlaying(int channel) const override;

  struct Stream;

 private:
  struct Clip {
    std::string file;
    OggVorbisInfo info;
    Mix_Chunk* chunk = nullptr;
    uint64_t lastPlay = 0;
    bool bad = false;  // failed to decode: warned once, never played
  };

  bool Valid(int channel) const {
    return _open && channel >= 0 && size_t(channel) < _inUse.size() && _inUse[size_t(channel)];
  }
  bool Streams(const Clip& c) const { return c.info.Seconds() >= double(_streamSeconds); }
  bool Decode(Clip& c);
  void DropChunk(Clip& c);
  // Drops decoded clips, least recently started first, until the budget holds; never one that
  // is sounding, nor `keep` (the clip just decoded).
  void KeepBudget(AudioClipHandle keep);
  bool Sounding(AudioClipHandle clip) const;
  // Halts the channel and ends the stream it carried.
  void Halt(int channel);
  void ReapEndedStreams();

  bool _open = false;
  bool _audioInit = false;
  int _frequency = 0;
  int _outputChannels = 0;
  uint16_t _format = 0;
  int _bytesPerFrame = 0;
  int _allocated = 0;
  float _streamSeconds = kStreamSeconds;
  size_t _budget = kDecodedBudget;
  size_t _decodedBytes = 0;
  uint64_t _plays = 0;
  std::map<AudioClipHandle, Clip> _clips;
  BadClipLog _badClips;
  AudioClipHandle _nextClip = 1;
  std::vector<uint8_t> _silence;  // what a streaming channel plays; the stream writes over it
  Mix_Chunk* _silentChunk = nullptr;
  std::vector<bool> _inUse;                       // by mixer channel: opened by someone
  std::vector<AudioClipHandle> _playing;          // by mixer channel: the clip last started there
  std::vector<std::unique_ptr<Stream>> _streams;  // by mixer channel, while one streams there
};

}  // namespace engine
