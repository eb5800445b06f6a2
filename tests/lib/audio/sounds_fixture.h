// A fresh app with a sound manager over the recording backend and a small library of fixture
// clips (tests/lib/audio/data/sounds):
//   "one_second"        1.0 s mono, a simple clip (volume 1)
//   "stereo_2_5"        2.5 s stereo, a record with volume 0.5
//   "sounds/one_second" the same file, loaded by path
//   "sounds/nothing"    a path with no file: registered without a clip
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "lib/audio/manager_sounds.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "support/game_env.h"

namespace WumoLibs::testing {

inline std::string DataDir() { return POPRIDE_TEST_DATA; }
inline std::string ClipFile(const std::string& path) { return DataDir() + "/" + path + ".ogg"; }

struct SoundsTest : popride::test::GameTest {
  static constexpr float kDt = 1.0f / 64;  // exact in binary, so timings land on whole frames

  // The env's: kept over a Boot, as a restart keeps the device and the saved state.
  engine::RecordingAudioBackend& audio = env.Audio();
  // A test may swap it for one on disk (or none) before a Boot.
  std::unique_ptr<engine::FileStore> store = std::make_unique<engine::FileStore>("");
  engine::Engine* app = nullptr;
  engine::Node* root = nullptr;
  ManagerSounds* manager = nullptr;
  std::vector<nlohmann::json> events;

  void SetUp() override { Boot(); }

  // A new app over the same backend and store; `own` is the manager's own library.
  void Boot() {
    events.clear();
    // The fixture clips and the source assets (no baked pictures: nothing here draws).
    env.Boot({.seed = 1,
              .roots = {DataDir(), POPRIDE_ASSET_DIR},
              .gameAssets = false,
              .camera = "",
              .store = false,
              .capture = false});
    app = &env.E();
    app->SetStore(store.get());
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "sound") events.push_back(ev);
    });
    root = env.Root();
    manager = AddManager("Sounds", TestLib(), false);
  }

  // A manager node built inactive, so its fields are set before it wakes.
  ManagerSounds* AddManager(const std::string& name, DataSoundsLib lib, bool isSystemTemp) {
    engine::Node* n = root->CreateChild(name);
    n->SetActive(false);
    engine::Node* ch = n->CreateChild("Channel");
    ch->AddComponent<engine::AudioSource>();
    auto* item = ch->AddComponent<ItemAudioSource>();
    auto* m = n->AddComponent<ManagerSounds>();
    m->arrayItemAudioSources = {item};
    m->dataSoundsLib = std::move(lib);
    m->isSystemTemp = isSystemTemp;
    n->SetActive(true);
    return m;
  }

  std::shared_ptr<engine::AudioClip> Clip(const std::string& path) {
    return app->GetResources().Load<engine::AudioClip>(path);
  }

  DataSoundsLib TestLib() {
    DataSoundsLib lib = DataSoundsLib::Create();
    lib.arraySimpleClips = {Clip("sounds/one_second")};
    DataSound stereo;
    stereo.sound = Clip("sounds/stereo_2_5");
    stereo.volume = 0.5f;
    lib.arrayDataSounds = {stereo};
    lib.arrayClipsFromRes = {"sounds/one_second", "sounds/nothing"};
    return lib;
  }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float seconds) { env.Seconds(seconds); }

  int Plays(const std::string& path) const {
    int n = 0;
    for (auto& c : audio.Calls())
      if (c.op == engine::RecordingAudioBackend::Op::Play && c.file == ClipFile(path)) ++n;
    return n;
  }
  bool Sounding(const std::string& path) const {
    for (auto& f : audio.PlayingFiles())
      if (f == ClipFile(path)) return true;
    return false;
  }
  static float Output(ItemAudioSource* c) { return c->Source()->Volume(); }
  size_t PoolSize() const { return manager->arrayItemAudioSources.size(); }
};

}  // namespace WumoLibs::testing
