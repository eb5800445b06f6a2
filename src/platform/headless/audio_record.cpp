/*
 * Stands in for a sound mixer by bookkeeping alone: clips, channels and a log of calls. Handles
 * from LoadClip go to Play, which stamps the channel with the game time, and IsPlaying later
 * compares the elapsed time with the clip's length. Channel numbers are indices into one vector,
 * so closed entries stay in place for reuse.
 */
#include "platform/headless/audio_record.h"

#include <algorithm>

#include "platform/core/engine.h"

namespace engine {

// Without a current engine the time is 0.
double RecordingAudioBackend::Now() {
  Engine* e = Engine::Current();
  return e ? e->Time().time : 0.0;
}

void RecordingAudioBackend::Record(Call c) {
  c.time = Now();
  // Counted before trimming, so the total keeps growing when old entries are dropped. At 4096
  // stored calls the oldest 2048 go, and the new one makes 2049.
  ++_callCount;
  // A long run makes calls without end: only the latest are kept (dropped in blocks, so each
  // call costs the same on average).
  if (_calls.size() >= 2 * kKeptCalls)
    _calls.erase(_calls.begin(), _calls.begin() + std::ptrdiff_t(_calls.size() - kKeptCalls));
  _calls.push_back(std::move(c));
}

AudioClipHandle RecordingAudioBackend::LoadClip(const std::string& file, float& lengthSeconds) {
  OggVorbisInfo info;
  std::string why;
  // On failure lengthSeconds is left untouched and 0 is returned, which is never a real handle
  // because numbering starts at 1. Loading one file twice gives two separate handles.
  if (!ReadOggVorbisInfo(file, info, &why)) {
    _badClips.Warn(file, why);
    return 0;
  }
  AudioClipHandle h = _nextClip++;
  _clips[h] = Clip{file, info.Seconds()};
  ++_loadCounts[file];
  lengthSeconds = float(info.Seconds());
  Record({Op::Load, -1, file});
  return h;
}

void RecordingAudioBackend::FreeClip(AudioClipHandle clip) {
  auto it = _clips.find(clip);
  if (it == _clips.end()) return;
  // As a real mixer does: a channel playing freed data goes quiet.
  for (auto& c : _channels)
    if (c.clip == clip) c.playing = false, c.clip = 0;
  // Recorded before the erase, because the file name is read from the entry.
  Record({Op::Free, -1, it->second.file});
  _clips.erase(it);
}

int RecordingAudioBackend::OpenChannel() {
  for (size_t i = 0; i < _channels.size(); ++i)
    if (!_channels[i].open) {
      _channels[i] = Channel{};
      _channels[i].open = true;
      return int(i);
    }
  _channels.emplace_back();
  _channels.back().open = true;
  return int(_channels.size() - 1);
}

void RecordingAudioBackend::CloseChannel(int channel) {
  if (channel < 0 || size_t(channel) >= _channels.size()) return;
  // Resets the slot to a closed channel; no Stop is logged.
  _channels[size_t(channel)] = Channel{};
}

void RecordingAudioBackend::Play(int channel, AudioClipHandle clip, bool loop, float volume) {
  if (channel < 0 || size_t(channel) >= _channels.size() || !_channels[size_t(channel)].open)
    return;
  auto it = _clips.find(clip);
  Channel& c = _channels[size_t(channel)];
  // An unknown clip leaves the channel silent, but the call is still logged, with an empty file
  // name.
  c.clip = it == _clips.end() ? 0 : clip;
  c.file = it == _clips.end() ? std::string() : it->second.file;
  c.loop = loop;
  c.volume = volume;
  c.startTime = Now();
  c.playing = c.clip != 0;
  Record({Op::Play, channel, c.file, loop, volume});
}

void RecordingAudioBackend::Stop(int channel) {
  if (channel < 0 || size_t(channel) >= _channels.size()) return;
  Channel& c = _channels[size_t(channel)];
  // This tests the flag as last set, not the elapsed time, so stopping a one-shot clip that has
  // already run out is still logged.
  if (!c.playing) return;
  c.playing = false;
  Record({Op::Stop, channel, c.file});
}

void RecordingAudioBackend::SetVolume(int channel, float volume) {
  if (channel < 0 || size_t(channel) >= _channels.size()) return;
  Channel& c = _channels[size_t(channel)];
  // Setting the same volume again adds nothing to the log.
  if (c.volume == volume) return;
  c.volume = volume;
  Record({Op::Volume, channel, c.file, c.loop, volume});
}

bool RecordingAudioBackend::IsPlaying(int channel) const {
  if (channel < 0 || size_t(channel) >= _channels.size()) return false;
  const Channel& c = _channels[size_t(channel)];
  if (!c.playing) return false;
  if (c.loop) return true;
  auto it = _clips.find(c.clip);
  // A 2 s clip started at time 10 is playing at 11.9 and finished at 12.
  return it != _clips.end() && Now() - c.startTime < it->second.length;
}

RecordingAudioBackend::Channel RecordingAudioBackend::ChannelState(int channel) const {
  if (channel < 0 || size_t(channel) >= _channels.size()) return {};
  Channel c = _channels[size_t(channel)];
  c.playing = IsPlaying(channel);
  return c;
}

int RecordingAudioBackend::OpenChannelCount() const {
  return int(std::count_if(_channels.begin(), _channels.end(), [](auto& c) { return c.open; }));
}

std::vector<std::string> RecordingAudioBackend::PlayingFiles() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < _channels.size(); ++i)
    if (IsPlaying(int(i))) out.push_back(_channels[i].file);
  return out;
}

bool RecordingAudioBackend::IsFileLoaded(const std::string& file) const {
  for (auto& [h, c] : _clips)
    if (c.file == file) return true;
  return false;
}

int RecordingAudioBackend::LoadCount(const std::string& file) const {
  // Freeing a clip does not lower this count, unlike IsFileLoaded, which looks at held clips.
  auto it = _loadCounts.find(file);
  return it == _loadCounts.end() ? 0 : it->second;
}

}  // namespace engine
