/*
 * Checks sound files, holds clips' data in the audio backend and plays them through sources.
 * ReadOggVorbisInfo works on the file alone: it takes the format from the first page and searches
 * the end for the last one. A source's Play goes through StartNow, which gets a channel from
 * Backend and a handle from the clip, so the data is loaded on the way. Clips and sources both
 * remember which backend their handle or channel came from and compare it with the current
 * engine's before using it, since a number from one backend means nothing in another.
 */
#include "platform/core/audio.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace engine {

// --- OGG Vorbis headers --------------------------------------------------------------------------

namespace {

constexpr size_t kPageHeader = 27;  // bytes before the segment table
// The largest possible page: the header, 255 table entries of one byte each, and 255 segments of
// 255 bytes, 65307 bytes in all.
constexpr size_t kMaxPage = 27 + 255 + 255 * 255;

uint32_t Le32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint64_t Le64(const uint8_t* p) { return uint64_t(Le32(p)) | uint64_t(Le32(p + 4)) << 32; }

// A short read still returns true with `out` cut to the bytes actually read, so callers must go by
// its size; only a failed seek returns false.
bool ReadAt(std::FILE* f, long offset, size_t n, std::vector<uint8_t>& out) {
  out.resize(n);
  if (std::fseek(f, offset, SEEK_SET) != 0) return false;
  out.resize(std::fread(out.data(), 1, n, f));
  return true;
}

// The page starting at buf[at]: its full length when the header is sound and it fits in `size`.
size_t PageLength(const uint8_t* buf, size_t size, size_t at) {
  if (at + kPageHeader > size || std::memcmp(buf + at, "OggS", 4) != 0 || buf[at + 4] != 0)
    return 0;
  size_t segments = buf[at + 26];
  if (at + kPageHeader + segments > size) return 0;
  size_t body = 0;
  // Each table entry is one segment's length in bytes: entries 255, 255 and 10 make a body of 520,
  // and so a page of 27 + 3 + 520 = 550 bytes.
  for (size_t i = 0; i < segments; ++i) body += buf[at + kPageHeader + i];
  size_t length = kPageHeader + segments + body;
  return at + length <= size ? length : 0;
}

}  // namespace

bool ReadOggVorbisInfo(const std::string& file, OggVorbisInfo& info, std::string* why) {
  info = {};
  const char* problem = nullptr;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    if (why) *why = "cannot be opened";
    return false;
  }
  std::vector<uint8_t> head, tail;
  long fileSize = 0;
  if (std::fseek(f, 0, SEEK_END) == 0) fileSize = std::ftell(f);
  size_t first = 0;
  if (fileSize <= 0) {
    problem = "the file is empty";
  } else if (!ReadAt(f, 0, std::min<size_t>(kMaxPage, size_t(fileSize)), head) ||
             (first = PageLength(head.data(), head.size(), 0)) == 0) {
    problem = "not an Ogg file (or cut short in its first page)";
  }
  if (!problem) {
    // The first page holds exactly the identification packet.
    const uint8_t* p = head.data();
    size_t segments = p[26];
    const uint8_t* packet = p + kPageHeader + segments;
    size_t packetSize = first - kPageHeader - segments;
    uint32_t serial = Le32(p + 14);
    // The size test comes first so that the fixed offsets read from the packet, up to byte 15,
    // stay inside the page.
    if (packetSize < 30 || packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0 ||
        Le32(packet + 7) != 0) {
      problem = "not Ogg Vorbis";
    } else {
      info.channels = packet[11];
      info.sampleRate = int(Le32(packet + 12));
      // Stands as the verdict until the search below finds the end page, so a failed read or a
      // fruitless search also reports a cut file.
      problem = "cut short (the stream has no last page)";
      // The last page of this stream carries the total sample count and the end-of-stream flag;
      // a file cut anywhere after the headers has lost it.
      size_t tailSize = std::min<size_t>(kMaxPage * 2, size_t(fileSize));
      if (info.channels <= 0 || info.sampleRate <= 0) {
        problem = "not Ogg Vorbis (no channels or no sample rate)";
      } else if (ReadAt(f, fileSize - long(tailSize), tailSize, tail)) {
        // Walks back from the last four bytes, so the first match is this stream's last whole
        // page. The search ends there whatever its flags say, because an earlier page cannot be
        // the end. `at` is unsigned, so zero is tested before the decrement.
        for (size_t at = tail.size() >= 4 ? tail.size() - 4 : 0;; --at) {
          if (PageLength(tail.data(), tail.size(), at) > 0 &&
              Le32(tail.data() + at + 14) == serial) {
            const bool endOfStream = (tail[at + 5] & 0x04) != 0;
            const uint64_t granule = Le64(tail.data() + at + 6);
            // A granule position of all ones means no packet ends on the page, so it gives no
            // sample count.
            if (endOfStream && granule != ~uint64_t(0)) {
              info.samples = int64_t(granule);
              problem = info.samples > 0 ? nullptr : "it holds no sound";
            }
            break;
          }
          if (at == 0) break;
        }
      }
    }
  }
  std::fclose(f);
  if (problem) {
    info = {};
    if (why) *why = problem;
  }
  return problem == nullptr;
}

void BadClipLog::Warn(const std::string& file, const std::string& why) {
  if (!_warned.insert(file).second) return;
  LogWarning("sound " + file + ": " + why + "; it plays nothing");
}

// --- AudioClip -----------------------------------------------------------------------------------

namespace {

IAudioBackend* CurrentBackend() {
  Engine* e = Engine::Current();
  return e ? e->AudioBackend() : nullptr;
}

std::string LastSegment(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AudioClip::AudioClip(std::string path, std::string file)
    : _path(std::move(path)), _name(LastSegment(_path)), _file(std::move(file)) {}

AudioClip::~AudioClip() {
  // Only the engine's own backend is known to be alive here.
  if (_handle && _backend == CurrentBackend()) _backend->FreeClip(_handle);
}

bool AudioClip::IsLoaded() const { return _handle != 0 && _backend == CurrentBackend(); }

bool AudioClip::LoadData() {
  IAudioBackend* backend = CurrentBackend();
  if (_handle && _backend == backend) return true;
  _handle = 0;  // a backend that is no longer the engine's keeps nothing of ours worth freeing
  // A remembered failure counts only for the backend that had it; after a change of backend the
  // file is tried once more.
  if (!backend || _file.empty() || (_loadFailed && _backend == backend)) return false;
  _backend = backend;
  float length = 0;
  _handle = backend->LoadClip(_file, length);
  _loadFailed = _handle == 0;
  _length = _handle ? length : 0;
  return _handle != 0;
}

void AudioClip::UnloadData() {
  if (_handle && _backend == CurrentBackend()) _backend->FreeClip(_handle);
  _handle = 0;
  _length = 0;
  _loadFailed = false;
}

float AudioClip::Length() { return LoadData() ? _length : 0.0f; }

AudioClipHandle AudioClip::Handle() { return LoadData() ? _handle : 0; }

namespace {

std::shared_ptr<AudioClip> LoadClipResource(Resources& r, const std::string& path) {
  return std::make_shared<AudioClip>(path, r.Resolve(path, ".ogg"));
}

std::shared_ptr<void> InstallAndLoadClip(Resources& r, const std::string& path) {
  r.RegisterLoader<AudioClip>(&LoadClipResource);
  return r.LoadAny(typeid(AudioClip), path);
}

[[maybe_unused]] const bool kClipLoader =
    (RecordRegistry::Instance().Register(typeid(AudioClip), &InstallAndLoadClip), true);

}  // namespace

// --- AudioSource ---------------------------------------------------------------------------------

AudioSource::~AudioSource() {
  if (_channel >= 0 && _backend == CurrentBackend()) _backend->CloseChannel(_channel);
}

void AudioSource::Fields(FieldVisitor& f) {
  f("clip", clip);
  f("loop", loop);
  f("volume", _volume);
}

// Returns the current backend with a channel open on it, or null. A channel number from an earlier
// backend is dropped and a new one opened; a failed open leaves -1, so the next call tries again.
IAudioBackend* AudioSource::Backend() {
  IAudioBackend* backend = CurrentBackend();
  if (backend != _backend) {
    _backend = backend;
    _channel = -1;
  }
  if (_backend && _channel < 0) _channel = _backend->OpenChannel();
  return _channel >= 0 ? _backend : nullptr;
}

void AudioSource::SetVolume(float volume) {
  _volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
  if (_channel >= 0 && _backend == CurrentBackend()) _backend->SetVolume(_channel, _volume);
}

void AudioSource::Play() {
  _delay = -1;
  StartNow();
}

void AudioSource::PlayDelayed(float seconds) {
  if (seconds <= 0) return Play();
  if (_channel >= 0 && _backend == CurrentBackend()) _backend->Stop(_channel);
  _delay = seconds;
}

void AudioSource::StartNow() {
  IAudioBackend* backend = Backend();
  if (!backend) return;
  AudioClipHandle h = clip ? clip->Handle() : 0;
  if (!h) {
    // With no playable clip the channel is silenced, so the previous sound does not run on in
    // place of the new one.
    backend->Stop(_channel);
    return;
  }
  backend->Play(_channel, h, loop, _volume);
}

void AudioSource::Stop() {
  _delay = -1;
  if (_channel >= 0 && _backend == CurrentBackend()) _backend->Stop(_channel);
}

bool AudioSource::IsPlaying() const {
  if (_delay >= 0) return true;
  return _channel >= 0 && _backend == CurrentBackend() && _backend->IsPlaying(_channel);
}

void AudioSource::Update() {
  if (_delay < 0) return;
  Engine* e = Engine::Current();
  // A delay of 0.5 with frames of 0.2 goes to 0.3, 0.1, then below zero, and the sound starts in
  // that third frame. Without an engine the countdown stands still.
  _delay -= e ? e->Time().deltaTime : 0;
  if (_delay <= 0) {
    _delay = -1;
    StartNow();
  }
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::AudioSource);
