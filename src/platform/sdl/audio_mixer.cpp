#include "platform/sdl/audio_mixer.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <string>

#include "platform/core/log.h"

namespace engine {

namespace {

int MixVolume(float v) {
  return int(std::lround(std::clamp(v, 0.0f, 1.0f) * float(MIX_MAX_VOLUME)));
}

}  // namespace

// A clip decoded as it plays. Made and destroyed on the main thread while its channel is halted;
// between the two only the audio thread touches it (in Fill, under the mixer's lock).
struct MixerAudioBackend::Stream {
  OggVorbis_File vf{};
  bool open = false;
  SDL_AudioStream* convert = nullptr;
  bool loop = false;
  bool drained = false;  // the file gave all it has; what is left is in `convert`
  std::atomic<bool> ended{false};

  ~Stream() {
    if (convert) SDL_FreeAudioStream(convert);
    if (open) ov_clear(&vf);
  }

  // Reads more of the file into the converter; false once there is no more.
  bool Feed() {
    char pcm[8192];
    int section = 0;
    for (int rewinds = 0;;) {
      long n = ov_read(&vf, pcm, sizeof pcm, /*bigendian=*/0, 2, /*signed=*/1, &section);
      if (n > 0) return SDL_AudioStreamPut(convert, pcm, int(n)) == 0;
      if (n == OV_HOLE) continue;
      // The end (or a fault): a loop starts over, once per call so a file that gives nothing
      // cannot spin the audio thread.
      if (n == 0 && loop && rewinds++ == 0 && ov_pcm_seek(&vf, 0) == 0) continue;
      SDL_AudioStreamFlush(convert);
      return false;
    }
  }

  static void SDLCALL Fill(int, void* buffer, int len, void* self) {
    auto* s = static_cast<Stream*>(self);
    auto* out = static_cast<Uint8*>(buffer);
    int got = 0;
    while (got < len) {
      const int available = SDL_AudioStreamAvailable(s->convert);
      if (available > 0) {
        const int n = SDL_AudioStreamGet(s->convert, out + got, std::min(len - got, available));
        if (n <= 0) break;
        got += n;
        continue;
      }
      if (s->drained) break;
      if (!s->Feed()) s->drained = true;  // the flush made the tail available: read it next
    }
    if (got < len) {
      std::memset(out + got, 0, size_t(len - got));  // the carrier is silent; this keeps it so
      if (s->drained) s->ended = true;
    }
  }
};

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
  _format = format;
  _bytesPerFrame = int(SDL_AUDIO_BITSIZE(format) / 8) * _outputChannels;
  // Silence in any sample format the device may have: unsigned formats centre on 0x80.
  _silence.assign(size_t(_bytesPerFrame) * 1024, SDL_AUDIO_ISSIGNED(format) ? 0 : 0x80);
  _silentChunk = Mix_QuickLoad_RAW(_silence.data(), Uint32(_silence.size()));
  _allocated = Mix_AllocateChannels(kInitialChannels);
  _inUse.assign(size_t(_allocated), false);
  _playing.assign(size_t(_allocated), 0);
  _streams.resize(size_t(_allocated));
  _open = true;
  LogInfo("audio " + std::to_string(_frequency) + " Hz, " + std::to_string(_outputChannels) +
          " channels, driver " + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?"));
}

MixerAudioBackend::~MixerAudioBackend() {
  if (_open) {
    Mix_HaltChannel(-1);
    for (size_t ch = 0; ch < _streams.size(); ++ch) Mix_UnregisterAllEffects(int(ch));
    _streams.clear();
    for (auto& [h, clip] : _clips) DropChunk(clip);
    _clips.clear();
    if (_silentChunk) Mix_FreeChunk(_silentChunk);
    Mix_CloseAudio();
  }
  if (_audioInit) {
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

int MixerAudioBackend::DecodedClipCount() const {
  return int(std::count_if(_clips.begin(), _clips.end(),
                           [](const auto& c) { return c.second.chunk != nullptr; }));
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
  lengthSeconds = float(info.Seconds());
  AudioClipHandle h = _nextClip++;
  Clip& c = _clips[h];
  c.file = file;
  c.info = info;
  return h;
}

bool MixerAudioBackend::Decode(Clip& c) {
  if (c.chunk) return true;
  if (c.bad) return false;
  Mix_Chunk* chunk = Mix_LoadWAV(c.file.c_str());
  if (!chunk || chunk->alen == 0) {
    _badClips.Warn(c.file, chunk ? "it decodes to no sound"
                                 : std::string("cannot be decoded: ") + Mix_GetError());
    if (chunk) Mix_FreeChunk(chunk);
    c.bad = true;
    return false;
  }
  c.chunk = chunk;
  _decodedBytes += chunk->alen;
  return true;
}

void MixerAudioBackend::DropChunk(Clip& c) {
  if (!c.chunk) return;
  _decodedBytes -= c.chunk->alen;
  Mix_FreeChunk(c.chunk);
  c.chunk = nullptr;
}

bool MixerAudioBackend::Sounding(AudioClipHandle clip) const {
  for (size_t ch = 0; ch < _playing.size(); ++ch)
    if (_playing[ch] == clip && Mix_Playing(int(ch))) return true;
  return false;
}

void MixerAudioBackend::KeepBudget(AudioClipHandle keep) {
  while (_decodedBytes > _budget) {
    Clip* oldest = nullptr;
    for (auto& [h, c] : _clips)
      if (c.chunk && h != keep && (!oldest || c.lastPlay < oldest->lastPlay) && !Sounding(h))
        oldest = &c;
    if (!oldest) return;  // everything decoded is sounding
    DropChunk(*oldest);
  }
}

float MixerAudioBackend::DecodeNow(AudioClipHandle clip) {
  auto it = _clips.find(clip);
  if (it == _clips.end() || Streams(it->second) || !Decode(it->second)) return -1;
  const Mix_Chunk* chunk = it->second.chunk;
  const float seconds = _bytesPerFrame > 0 && _frequency > 0
                            ? float(double(chunk->alen) / _bytesPerFrame / _frequency)
                            : 0.0f;
  it->second.lastPlay = ++_plays;
  KeepBudget(clip);
  return seconds;
}

void MixerAudioBackend::Halt(int channel) {
  Mix_HaltChannel(channel);
  if (size_t(channel) < _streams.size() && _streams[size_t(channel)]) {
    // Halting holds the mixer's lock, so the audio thread is out of the stream by now.
    Mix_UnregisterAllEffects(channel);
    _streams[size_t(channel)].reset();
  }
}

void MixerAudioBackend::ReapEndedStreams() {
  // A one-shot stream that has played out still holds its file and its silent carrier.
  for (size_t ch = 0; ch < _streams.size(); ++ch)
    if (_streams[ch] && _streams[ch]->ended) Halt(int(ch));
}

void MixerAudioBackend::FreeClip(AudioClipHandle clip) {
  auto it = _clips.find(clip);
  if (it == _clips.end()) return;
  for (size_t ch = 0; ch < _playing.size(); ++ch)
    if (_playing[ch] == clip) {
      Halt(int(ch));
      _playing[ch] = 0;
    }
  DropChunk(it->second);
  _clips.erase(it);
}

int MixerAudioBackend::OpenChannel() {
  if (!_open) return -1;
  ReapEndedStreams();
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
    _streams.resize(size_t(got));
    free = std::find(_inUse.begin(), _inUse.end(), false);
  }
  *free = true;
  int ch = int(free - _inUse.begin());
  Halt(ch);
  Mix_Volume(ch, MIX_MAX_VOLUME);
  return ch;
}

void MixerAudioBackend::CloseChannel(int channel) {
  if (!Valid(channel)) return;
  Halt(channel);
  _inUse[size_t(channel)] = false;
  _playing[size_t(channel)] = 0;
}

void MixerAudioBackend::Play(int channel, AudioClipHandle clip, bool loop, float volume) {
  if (!Valid(channel)) return;
  auto it = _clips.find(clip);
  if (it == _clips.end()) {
    Stop(channel);
    return;
  }
  ReapEndedStreams();
  Halt(channel);
  _playing[size_t(channel)] = 0;
  Clip& c = it->second;
  c.lastPlay = ++_plays;
  Mix_Chunk* chunk = nullptr;
  if (Streams(c)) {
    auto s = std::make_unique<Stream>();
    s->loop = loop;
    if (ov_fopen(c.file.c_str(), &s->vf) != 0) {
      _badClips.Warn(c.file, "cannot be opened for streaming");
      return;
    }
    s->open = true;
    const vorbis_info* vi = ov_info(&s->vf, -1);
    s->convert = vi ? SDL_NewAudioStream(AUDIO_S16LSB, Uint8(vi->channels), int(vi->rate), _format,
                                         Uint8(_outputChannels), _frequency)
                    : nullptr;
    if (!s->convert) {
      _badClips.Warn(c.file, std::string("cannot be converted for the device: ") + SDL_GetError());
      return;
    }
    if (Mix_RegisterEffect(channel, &Stream::Fill, nullptr, s.get()) == 0) {
      LogError(std::string("SDL_mixer: cannot stream: ") + Mix_GetError());
      return;
    }
    _streams[size_t(channel)] = std::move(s);
    chunk = _silentChunk;
    loop = true;  // the carrier runs until halted; the stream says when the sound is over
  } else {
    if (!Decode(c)) return;
    chunk = c.chunk;
  }
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    LogError(std::string("SDL_mixer: cannot play: ") + Mix_GetError());
    Halt(channel);
    return;
  }
  _playing[size_t(channel)] = clip;
  KeepBudget(clip);
}

void MixerAudioBackend::Stop(int channel) {
  if (!Valid(channel)) return;
  Halt(channel);
  _playing[size_t(channel)] = 0;
}

void MixerAudioBackend::SetVolume(int channel, float volume) {
  if (!Valid(channel)) return;
  Mix_Volume(channel, MixVolume(volume));
}

bool MixerAudioBackend::IsPlaying(int channel) const {
  if (!Valid(channel) || Mix_Playing(channel) == 0) return false;
  const auto& s = _streams[size_t(channel)];
  return !s || !s->ended;
}

}  // namespace engine
