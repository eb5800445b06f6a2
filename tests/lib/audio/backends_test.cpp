// The clip resource, the OGG header reader behind the recording backend, and the SDL_mixer
// backend on SDL's "dummy" and "disk" drivers (no sound card needed).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "platform/sdl/audio_mixer.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Data(const std::string& name) { return std::string(POPRIDE_TEST_DATA) + "/" + name; }

std::vector<std::string> ShippedClips() {
  std::vector<std::string> files;
  for (auto& e : fs::recursive_directory_iterator(std::string(POPRIDE_ASSET_DIR) + "/sounds"))
    if (e.path().extension() == ".ogg") files.push_back(e.path().string());
  return files;
}

TEST(OggVorbisInfo, ReadsRateChannelsAndLengthFromTheHeaders) {
  struct Case {
    const char* file;
    bool ok;
    int channels, rate;
    double seconds;
  };
  for (Case c :
       {Case{"sounds/one_second.ogg", true, 1, 22050, 1.0},
        Case{"sounds/stereo_2_5.ogg", true, 2, 44100, 2.5},
        Case{"sounds/temp/voice.ogg", true, 1, 22050, 0.750023},
        Case{"sounds/not_audio.ogg", false, 0, 0, 0}, Case{"sounds/absent.ogg", false, 0, 0, 0}}) {
    OggVorbisInfo info;
    EXPECT_EQ(ReadOggVorbisInfo(Data(c.file), info), c.ok) << c.file;
    EXPECT_EQ(info.channels, c.channels) << c.file;
    EXPECT_EQ(info.sampleRate, c.rate) << c.file;
    EXPECT_NEAR(info.Seconds(), c.seconds, 1e-5) << c.file;
  }
}

TEST(AudioClip, LoadsLazilyFreesAndLoadsAgain) {
  RecordingAudioBackend audio;
  EngineConfig config;
  config.assetRoots = {POPRIDE_TEST_DATA};
  Engine e(config);
  e.SetAudioBackend(&audio);

  auto clip = e.GetResources().Load<AudioClip>("sounds/one_second");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "one_second");
  EXPECT_EQ(clip->File(), Data("sounds/one_second.ogg"));
  EXPECT_FALSE(clip->IsLoaded());
  EXPECT_EQ(audio.LoadedClipCount(), 0);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_TRUE(clip->IsLoaded());
  clip->UnloadData();
  EXPECT_FALSE(clip->IsLoaded());
  EXPECT_EQ(audio.LoadedClipCount(), 0);
  EXPECT_FLOAT_EQ(clip->Length(), 1.0f);
  EXPECT_EQ(audio.LoadCount(clip->File()), 2);

  // No file, or not audio: a clip that never plays, read once.
  auto missing = e.GetResources().Load<AudioClip>("sounds/absent");
  ASSERT_NE(missing, nullptr);
  EXPECT_TRUE(missing->IsMissing());
  EXPECT_FLOAT_EQ(missing->Length(), 0);
  auto broken = e.GetResources().Load<AudioClip>("sounds/not_audio");
  EXPECT_FALSE(broken->IsMissing());
  EXPECT_EQ(broken->Handle(), 0u);
  EXPECT_EQ(broken->Handle(), 0u);
  EXPECT_EQ(audio.Calls().size(), 3u);  // two loads and one free of one_second

  // The data goes with the resource.
  clip->Length();
  clip.reset();
  e.GetResources().UnloadUnused();
  EXPECT_EQ(audio.LoadedClipCount(), 0);
}

TEST(AudioSource, PlaysOnItsOwnChannelStartsLateAndStopsWithItsNode) {
  RecordingAudioBackend audio;
  EngineConfig config;
  config.assetRoots = {POPRIDE_TEST_DATA};
  Engine e(config);
  e.SetAudioBackend(&audio);
  Node* n = e.GetWorld().CreateScene("S")->Root()->CreateChild("N");
  auto* a = n->AddComponent<AudioSource>();
  auto* b = n->AddComponent<AudioSource>();
  a->clip = b->clip = e.GetResources().Load<AudioClip>("sounds/one_second");
  a->SetVolume(0.5f);
  a->Play();
  b->PlayDelayed(0.5f);
  EXPECT_EQ(audio.OpenChannelCount(), 1);
  EXPECT_TRUE(b->IsPlaying());
  for (int i = 0; i < 31; ++i) e.Step(1.0f / 64);
  EXPECT_EQ(audio.PlayingFiles().size(), 1u);
  e.Step(1.0f / 64);
  EXPECT_EQ(audio.PlayingFiles().size(), 2u);
  EXPECT_EQ(audio.OpenChannelCount(), 2);
  EXPECT_FLOAT_EQ(audio.ChannelState(0).volume, 0.5f);
  // A one-shot clip ends by itself.
  for (int i = 0; i < 33; ++i) e.Step(1.0f / 64);
  EXPECT_FALSE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  n->SetActive(false);
  EXPECT_FALSE(b->IsPlaying());
  Destroy(n);
  e.Step(1.0f / 64);
  EXPECT_EQ(audio.OpenChannelCount(), 0);
}

// SDL reads SDL_AUDIODRIVER when the audio subsystem starts.
struct ScopedEnv {
  std::string name;
  explicit ScopedEnv(const char* n, const std::string& value) : name(n) {
    setenv(n, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name.c_str()); }
};

// Sound files that cannot be played whole, written next to the test: the empty file, the good
// clip cut short at several places (in its first page, in its headers, in its sound) and a file
// that is not Ogg at all.
struct BadClips {
  fs::path dir =
      fs::path(::testing::TempDir()) / ("popride_bad_clips_" + std::to_string(::getpid()));
  std::vector<std::string> files;

  BadClips() {
    fs::create_directories(dir);
    std::ifstream in(Data("sounds/one_second.ogg"), std::ios::binary);
    std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::pair<const char*, size_t> cuts[] = {{"empty.ogg", 0},
                                                   {"cut_20.ogg", 20},
                                                   {"cut_100.ogg", 100},
                                                   {"cut_half.ogg", good.size() / 2},
                                                   {"cut_last_byte.ogg", good.size() - 1}};
    for (const auto& [name, size] : cuts) {
      std::ofstream((dir / name).string(), std::ios::binary)
          .write(good.data(), std::streamsize(size));
      files.push_back((dir / name).string());
    }
    files.push_back(Data("sounds/not_audio.ogg"));
  }
  ~BadClips() { fs::remove_all(dir); }
};

// The warnings logged while it lives.
struct Warnings {
  std::vector<std::string> lines;
  Warnings() {
    Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e["type"] == "log" && e["level"] == "warning") lines.push_back(e["message"]);
    });
  }
  int Naming(const std::string& file) const {
    return int(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.find(file) != std::string::npos;
    }));
  }
};

TEST(BadClips, AreRefusedByTheHeaderReaderWithAReason) {
  BadClips bad;
  for (const auto& f : bad.files) {
    OggVorbisInfo info;
    std::string why;
    EXPECT_FALSE(ReadOggVorbisInfo(f, info, &why)) << f;
    EXPECT_FALSE(why.empty()) << f;
    EXPECT_EQ(info.Seconds(), 0) << f;
  }
  OggVorbisInfo info;
  std::string why;
  EXPECT_FALSE(ReadOggVorbisInfo(bad.files[0], info, &why));
  EXPECT_NE(why.find("empty"), std::string::npos) << why;
  EXPECT_FALSE(ReadOggVorbisInfo(bad.files[3], info, &why));
  EXPECT_NE(why.find("cut short"), std::string::npos) << why;
}

// Played again and again (as a tap sound is), a bad clip is read once, warned about once by
// name, and never sounds.
TEST(BadClips, TheRecordingBackendWarnsOncePerFileAndPlaysNothing) {
  BadClips bad;
  RecordingAudioBackend audio;
  EngineConfig config;
  config.assetRoots = {bad.dir.string(), POPRIDE_TEST_DATA};
  Engine e(config);
  e.SetAudioBackend(&audio);
  Warnings warnings;
  auto* source =
      e.GetWorld().CreateScene("S")->Root()->CreateChild("N")->AddComponent<AudioSource>();
  for (const char* path : {"empty", "cut_100", "cut_half", "cut_last_byte", "sounds/not_audio"}) {
    auto clip = e.GetResources().Load<AudioClip>(path);
    ASSERT_NE(clip, nullptr) << path;
    ASSERT_FALSE(clip->IsMissing()) << path;
    source->clip = clip;
    for (int i = 0; i < 3; ++i) {
      source->Play();
      EXPECT_FALSE(source->IsPlaying()) << path;
      clip->UnloadData();  // as leaving a scene does: the next play reads the file anew
    }
    EXPECT_EQ(warnings.Naming(clip->File()), 1) << path;
    EXPECT_TRUE(audio.PlayingFiles().empty()) << path;
    EXPECT_FLOAT_EQ(clip->Length(), 0) << path;
  }
  EXPECT_EQ(audio.LoadedClipCount(), 0);
}

TEST(BadClips, TheMixerWarnsOncePerFileAndPlaysNothing) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioBackend mixer;
  if (!mixer.Ok()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  BadClips bad;
  ResetSinks();
  Warnings warnings;
  for (const auto& f : bad.files) {
    for (int i = 0; i < 2; ++i) {
      float length = -1;
      EXPECT_EQ(mixer.LoadClip(f, length), 0u) << f;
    }
    EXPECT_EQ(warnings.Naming(f), 1) << f;
  }
  EXPECT_EQ(mixer.LoadedClipCount(), 0);
  ResetSinks();
}

// A long headless run plays without end: the recording keeps only its latest calls.
TEST(RecordingAudioBackend, KeepsABoundedWindowOfCalls) {
  RecordingAudioBackend audio;
  const int channel = audio.OpenChannel();
  const size_t total = RecordingAudioBackend::kKeptCalls * 5 + 7;
  for (size_t i = 0; i < total; ++i) audio.SetVolume(channel, float(i % 2));
  EXPECT_EQ(audio.CallCount(), total);
  EXPECT_GE(audio.Calls().size(), RecordingAudioBackend::kKeptCalls);
  EXPECT_LE(audio.Calls().size(), 2 * RecordingAudioBackend::kKeptCalls);
  EXPECT_FLOAT_EQ(audio.Calls().back().volume, float((total - 1) % 2));
}

TEST(MixerAudioBackend, DecodesEveryShippedClipToItsHeaderLength) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioBackend mixer;
  if (!mixer.Ok()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  EXPECT_EQ(mixer.Frequency(), 44100);
  EXPECT_EQ(mixer.OutputChannels(), 2);
  // Music too: decoded whole here, so every file is checked by the same decoder.
  mixer.SetStreamSeconds(1e9f);
  auto files = ShippedClips();
  ASSERT_GT(files.size(), 60u);
  for (const auto& f : files) {
    OggVorbisInfo info;
    ASSERT_TRUE(ReadOggVorbisInfo(f, info)) << f;
    float length = 0;
    AudioClipHandle h = mixer.LoadClip(f, length);
    ASSERT_NE(h, 0u) << f;
    EXPECT_NEAR(length, info.Seconds(), 0.002) << f;
    EXPECT_NEAR(mixer.DecodeNow(h), info.Seconds(), 0.002) << f;
    mixer.FreeClip(h);
  }
  EXPECT_EQ(mixer.LoadedClipCount(), 0);
  EXPECT_EQ(mixer.DecodedBytes(), 0u);
}

// Loading reads headers only; what is decoded stays under the budget, and never by dropping a
// clip that is sounding.
TEST(MixerAudioBackend, DecodesOnFirstPlayAndKeepsDecodedClipsUnderItsBudget) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioBackend mixer;
  if (!mixer.Ok()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  const size_t oneSecond = size_t(mixer.Frequency()) * size_t(mixer.OutputChannels()) * 2;
  mixer.SetDecodedBudget(oneSecond * 3 / 2);
  float length = 0;
  std::vector<AudioClipHandle> clips;
  for (int i = 0; i < 3; ++i)
    clips.push_back(mixer.LoadClip(Data("sounds/one_second.ogg"), length));
  EXPECT_FLOAT_EQ(length, 1.0f);
  EXPECT_EQ(mixer.DecodedBytes(), 0u);

  const int ch = mixer.OpenChannel();
  mixer.Play(ch, clips[0], true, 0.1f);
  EXPECT_EQ(mixer.DecodedClipCount(), 1);
  EXPECT_NEAR(double(mixer.DecodedBytes()), double(oneSecond), oneSecond * 0.01);
  // Over the budget: the sounding loop stays, the clip decoded before the last one goes.
  mixer.DecodeNow(clips[1]);
  EXPECT_EQ(mixer.DecodedClipCount(), 2);  // nothing else could go
  mixer.DecodeNow(clips[2]);
  EXPECT_EQ(mixer.DecodedClipCount(), 2);
  EXPECT_TRUE(mixer.IsPlaying(ch));
  mixer.Stop(ch);
  mixer.DecodeNow(clips[1]);  // the loop is silent now and the oldest
  EXPECT_EQ(mixer.DecodedClipCount(), 1);
  EXPECT_LE(mixer.DecodedBytes(), oneSecond * 3 / 2);
  // A dropped clip decodes again when it plays.
  mixer.Play(ch, clips[0], false, 0.1f);
  EXPECT_TRUE(mixer.IsPlaying(ch));
  for (AudioClipHandle h : clips) mixer.FreeClip(h);
  EXPECT_EQ(mixer.DecodedBytes(), 0u);
  EXPECT_FALSE(mixer.IsPlaying(ch));
}

// A long clip plays from its file: nothing decoded whole, a loop goes past its end, a one-shot
// ends by itself, a stop or a free ends it at once.
TEST(MixerAudioBackend, StreamsLongClipsFromTheirFile) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioBackend mixer;
  if (!mixer.Ok()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  mixer.SetStreamSeconds(0.9f);
  float length = 0;
  AudioClipHandle clip = mixer.LoadClip(Data("sounds/one_second.ogg"), length);
  ASSERT_NE(clip, 0u);
  EXPECT_EQ(mixer.DecodeNow(clip), -1);
  const int loop = mixer.OpenChannel(), shot = mixer.OpenChannel(), stopped = mixer.OpenChannel();
  mixer.Play(loop, clip, true, 0.1f);
  mixer.Play(shot, clip, false, 0.1f);
  mixer.Play(stopped, clip, true, 0.1f);
  EXPECT_EQ(mixer.DecodedBytes(), 0u);
  EXPECT_TRUE(mixer.IsPlaying(shot));
  mixer.Stop(stopped);
  EXPECT_FALSE(mixer.IsPlaying(stopped));
  // Waited for with room: the audio thread of a busy machine runs late.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (mixer.IsPlaying(shot) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(mixer.IsPlaying(shot));
  EXPECT_TRUE(mixer.IsPlaying(loop));
  // The channel is free for a decoded clip again.
  mixer.SetStreamSeconds(MixerAudioBackend::kStreamSeconds);
  mixer.Play(shot, clip, false, 0.1f);
  EXPECT_TRUE(mixer.IsPlaying(shot));
  EXPECT_GT(mixer.DecodedBytes(), 0u);
  mixer.SetStreamSeconds(0.9f);
  mixer.FreeClip(clip);
  EXPECT_FALSE(mixer.IsPlaying(loop));
  EXPECT_FALSE(mixer.IsPlaying(shot));
}

TEST(MixerAudioBackend, PlaysEverySoundOnAChannelOfItsOwnAndGrowsThem) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  MixerAudioBackend mixer;
  if (!mixer.Ok()) GTEST_SKIP() << "SDL's dummy audio driver is not available";
  float length = 0;
  AudioClipHandle loop = mixer.LoadClip(Data("sounds/stereo_2_5.ogg"), length);
  AudioClipHandle shot = mixer.LoadClip(Data("sounds/one_second.ogg"), length);
  ASSERT_TRUE(loop && shot);

  // More channels than the mixer starts with, several of them looping at once.
  std::vector<int> channels;
  for (int i = 0; i < 40; ++i) channels.push_back(mixer.OpenChannel());
  EXPECT_GE(mixer.AllocatedChannels(), 40);
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(channels[size_t(i)], i);
    mixer.Play(channels[size_t(i)], i % 4 == 0 ? loop : shot, i % 4 == 0, 0.1f);
  }
  for (int ch : channels) EXPECT_TRUE(mixer.IsPlaying(ch)) << ch;
  mixer.Stop(channels[1]);
  EXPECT_FALSE(mixer.IsPlaying(channels[1]));
  // A one-shot ends by itself, loops go on; freeing a clip silences its channels.
  // The one-second shot ends by itself (waited for with room: the audio thread of a busy machine
  // runs late), while the loops play on.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  while (mixer.IsPlaying(channels[2]) && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(mixer.IsPlaying(channels[2]));
  EXPECT_TRUE(mixer.IsPlaying(channels[0]));
  EXPECT_TRUE(mixer.IsPlaying(channels[36]));
  mixer.FreeClip(loop);
  EXPECT_FALSE(mixer.IsPlaying(channels[0]));
  mixer.CloseChannel(channels[5]);
  EXPECT_EQ(mixer.OpenChannel(), channels[5]);
}

// The whole path to the speaker: the "disk" driver writes what the mixer outputs, for a clip
// decoded whole and for one streamed from its file.
TEST(MixerAudioBackend, WhatItPlaysReachesTheOutput) {
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "decoded");
    fs::path out = fs::path(::testing::TempDir()) /
                   ("popride_mixer_out_" + std::to_string(::getpid()) + ".raw");
    fs::remove(out);
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", out.string());
    {
      MixerAudioBackend mixer;
      if (!mixer.Ok()) GTEST_SKIP() << "SDL's disk audio driver is not available";
      if (streamed) mixer.SetStreamSeconds(0.5f);
      float length = 0;
      AudioClipHandle h = mixer.LoadClip(Data("sounds/one_second.ogg"), length);
      int ch = mixer.OpenChannel();
      mixer.Play(ch, h, false, 1.0f);
      // The disk driver writes in real time; a busy machine (tests run in parallel) may be slower,
      // so wait for half a second of sound rather than for half a second.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      std::error_code ec;
      while (std::chrono::steady_clock::now() < until &&
             (!fs::exists(out, ec) || fs::file_size(out, ec) < 88200u))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream in(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 44100u);  // at least a quarter second of 16-bit stereo
    // Signed 16-bit samples: the 440 Hz tone at 0.3 is far above silence.
    double sum = 0;
    size_t n = bytes.size() / 2;
    for (size_t i = 0; i < n; ++i) {
      int16_t s;
      std::memcpy(&s, bytes.data() + 2 * i, 2);
      sum += double(s) * s;
    }
    EXPECT_GT(std::sqrt(sum / double(n)), 1000.0);
    fs::remove(out);
  }
}

}  // namespace
}  // namespace engine
