// An audio backend that plays nothing and remembers what it was last asked: headless runs use it so
// the game behaves as it would with sound (clip lengths are real), and tests read it back.
// Clip lengths come from the OGG headers; nothing is decoded and no audio device is opened.
// A channel counts as playing from Play until Stop, or until its clip's length has passed in
// game time when it does not loop.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/audio.h"

namespace engine {

class RecordingAudioBackend final : public IAudioBackend {
 public:
  enum class Op { Load, Free, Play, Stop, Volume };
  struct Call {
    Op op;
    int channel = -1;   // Play, Stop, Volume
    std::string file;   // Load, Free, Play: the clip's file ("" when unknown)
    bool loop = false;  // Play
    float volume = 0;   // Play, Volume
    double time = 0;    // game time of the call
  };
  struct Channel {
    bool open = false;
    AudioClipHandle clip = 0;
    std::string file;
    bool loop = false;
    float volume = 1;
    double startTime = 0;
    bool playing = false;  // as last asked; IsPlaying() also counts the clip's length
  };

  AudioClipHandle LoadClip(const std::string& file, float& lengthSeconds) override;
  void FreeClip(AudioClipHandle clip) override;
  int OpenChannel() override;
  void CloseChannel(int channel) override;
  void Play(int channel, AudioClipHandle clip, bool loop, float volume) override;
  void Stop(int channel) override;
  void SetVolume(int channel, float volume) override;
  bool IsPlaying(int channel) const override;

  // --- What happened -----------------------------------------------------------------------------
  // The calls in order: all of them, or in a long run at least the latest kKeptCalls.
  static constexpr size_t kKeptCalls = 2048;
  const std::vector<Call>& Calls() const { return _calls; }
  void ClearCalls() { _calls.clear(); }
  // Every call recorded since the start, kept or not.
  uint64_t CallCount() const { return _callCount; }
  // The channel's state, or a closed one.
  Channel ChannelState(int channel) const;
  int OpenChannelCount() const;
  // Channels sounding now, and the files they play.
  std::vector<std::string> PlayingFiles() const;
  // Clips whose data is held now, and how often a file was loaded in all.
  int LoadedClipCount() const { return int(_clips.size()); }
  bool IsFileLoaded(const std::string& file) const;
  int LoadCount(const std::string& file) const;

 private:
  struct Clip {
    std::string file;
    double length = 0;
  };
  void Record(Call c);
  static double Now();

  std::map<AudioClipHandle, Clip> _clips;
  AudioClipHandle _nextClip = 1;
  std::vector<Channel> _channels;
  std::vector<Call> _calls;
  uint64_t _callCount = 0;
  BadClipLog _badClips;
  std::map<std::string, int> _loadCounts;
};

}  // namespace engine
