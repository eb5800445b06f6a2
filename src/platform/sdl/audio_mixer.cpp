#include "platform/sdl/audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace engine {

namespace {

int MixVolume(float v) {
  return int(std::lround(std::clamp(v, 0.0f, 1.0f) * float(MIX_MAX_VOLUME)));
}

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    LogError(std::string("SDL audio: ") + SDL_GetError());
    return;
  }
  _audioInit = true;
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    LogWarning(std::string("SDL_mixer: no OGG support: ") + Mix_GetError());
  // 1024 frames: about 23 ms, short enough that a pop follows the finger.
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    LogError(std::string("SDL_mixer: cannot open the audio device: ") + Mix_GetError());
    return;
  }
  Uint16 format = 0;
  if (Mix_QuerySpec(&_frequency, &format, &_outputChannels) == 0) {
    LogError(std::string("SDL_mixer: ") + Mix_GetError());
    Mix_CloseAudio();
    return;
  }
  _bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * _outputChannels;
  _allocated = Mix_AllocateChannels(kInitialChannels);
  _inUse.assign(size_t(_allocated), false);
  _playing.assign(size_t(_allocated), 0);
  _open = true;
  LogInfo("audio " + std::to_string(_frequency) + " Hz, " + std::to_string(_outputChannels) +
          " channels, driver " + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
}

MixerAudioBackend::~MixerAudioBackend() {
  if (_open) {
    Mix_HaltChannel(-1);
    for (auto& [h, chunk] : _chunks) Mix_FreeChunk(chunk);
    _chunks.clear();
    Mix_CloseAudio();
  }
  if (_audioInit) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

AudioClipHandle MixerAudioBackend::LoadClip(const std::string& file, float& lengthSeconds) {
  if (!_open) return 0;
  // The decoder would play what it can of a cut-short file; the headers say first whether the
  // file is whole, so every backend refuses the same files.
  OggVorbisInfo info;
  std::string why;
  if (!ReadOggVorbisInfo(file, info, &why)) {
    _badClips.Warn(file, why);
    return 0;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(file.c_str());
  if (!chunk || chunk->alen == 0) {
    _badClips.Warn(file, chunk ? "it decodes to no sound" : std::string("cannot be decoded: ") +
                                                               Mix_GetError());
    if (chunk) Mix_FreeChunk(chunk);
    return 0;
  }
  // The chunk holds the whole clip converted to the device format.
  lengthSeconds = _bytesPerFrame > 0 && _frequency > 0
                      ? float(double(chunk->alen) / _bytesPerFrame / _frequency)
                      : 0.0f;
  AudioClipHandle h = _nextClip++;
  _chunks[h] = chunk;
  return h;
}

void MixerAudioBackend::FreeClip(AudioClipHandle clip) {
  auto it = _chunks.find(clip);
  if (it == _chunks.end()) return;
  for (size_t ch = 0; ch < _playing.size(); ++ch)
    if (_playing[ch] == clip) {
      Mix_HaltChannel(int(ch));
      _playing[ch] = 0;
    }
  Mix_FreeChunk(it->second);
  _chunks.erase(it);
}

int MixerAudioBackend::OpenChannel() {
  if (!_open) return -1;
  auto free = std::find(_inUse.begin(), _inUse.end(), false);
  if (free == _inUse.end()) {
    // Growing keeps what the existing channels play.
    int want = std::max(kInitialChannels, _allocated * 2);
    int got = Mix_AllocateChannels(want);
    if (got <= _allocated) {
      LogError("SDL_mixer: cannot have more than " + std::to_string(_allocated) + " channels");
      return -1;
    }
    _allocated = got;
    _inUse.resize(size_t(got), false);
    _playing.resize(size_t(got), 0);
    free = std::find(_inUse.begin(), _inUse.end(), false);
  }
  *free = true;
  int ch = int(free - _inUse.begin());
  Mix_HaltChannel(ch);
  Mix_Volume(ch, MIX_MAX_VOLUME);
  return ch;
}

void MixerAudioBackend::CloseChannel(int channel) {
  if (!Valid(channel)) return;
  Mix_HaltChannel(channel);
  _inUse[size_t(channel)] = false;
  _playing[size_t(channel)] = 0;
}

void MixerAudioBackend::Play(int channel, AudioClipHandle clip, bool loop, float volume) {
  if (!Valid(channel)) return;
  auto it = _chunks.find(clip);
  if (it == _chunks.end()) {
    Stop(channel);
    return;
  }
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, it->second, loop ? -1 : 0) < 0) {
    LogError(std::string("SDL_mixer: cannot play: ") + Mix_GetError());
    _playing[size_t(channel)] = 0;
    return;
  }
  _playing[size_t(channel)] = clip;
}

void MixerAudioBackend::Stop(int channel) {
  if (!Valid(channel)) return;
  Mix_HaltChannel(channel);
  _playing[size_t(channel)] = 0;
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
  if (!Valid(channel)) return;
  Mix_Volume(channel, MixVolume(volume));
}

bool MixerAudioBackend::IsPlaying(int channel) const {
  return Valid(channel) && Mix_Playing(channel) != 0;
}

}  // namespace engine
