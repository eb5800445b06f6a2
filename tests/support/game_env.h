// The one way tests build a game: a headless engine on the real assets (and any fixture folders
// before them), a scene with a main camera, the managers a scene needs, an audio record, a store,
// a journal of every event, and helpers to step frames and touch the screen.
//
//   popride::test::GameEnv env({.time = true, .sounds = popride::test::Sounds::Template});
//   env.Seconds(1.5f);
//   EXPECT_EQ(env.Log().Plays("fx_pop"), 1);
//
// Suites keep only their own helpers; GameTest is the gtest fixture over one env.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/camera.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/math.h"
#include "platform/core/node.h"
#include "platform/headless/audio_record.h"

namespace engine {
class Camera;
class Node;
class Scene;
}  // namespace engine

namespace popride::test {

// A folder under the system's temporary one, removed with everything in it when this goes.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "popride-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

// Every event written while it listens (log lines, sounds, analytics, ...), in order.
class LogCapture {
 public:
  // Starts listening to the current engine's sinks (an engine resets them when it starts).
  void Listen();
  void Clear() { _events.clear(); }

  const std::vector<nlohmann::json>& Events() const { return _events; }
  std::vector<nlohmann::json> Of(const std::string& type) const;
  // Names of the sounds started (action "play"), and how often one was.
  std::vector<std::string> Played() const;
  int Plays(const std::string& name) const;
  // Log lines at a level ("info", "warning", "error"; "" for any) holding `part`.
  bool Logged(const std::string& part, const std::string& level = "") const;
  // The warnings and errors, one a line: what a failed expectation prints.
  std::string Problems() const;

 private:
  std::vector<nlohmann::json> _events;
};

// How the sound manager comes: none, the authored "templates/ManagerSounds", or one built over
// the main sound library with a single channel of its own.
enum class Sounds { None, Template, Library };

struct EnvOptions {
  int width = 2048;  // the reference tablet: 20.48 x 15.36 world units at 100 px a unit
  int height = 1536;
  uint64_t seed = 7;
  // Folders searched before the game's own assets (a suite's fixture data).
  std::vector<std::string> roots{};
  // Whether the baked pictures and the source assets follow `roots`.
  bool gameAssets = true;
  engine::ClockSource clock = engine::ClockSource::System;
  float frame = 1.0f / 64;  // exact in binary: timings land on whole frames
  // The scene the env makes ("" for none), or a scene asset loaded in its place.
  std::string scene = "Main";
  std::string loadScene{};
  // The main camera's node under the scene's root ("" for no camera).
  std::string camera = "Main Camera";
  // Managers under the root, in this order, each named after its component: time, then sounds.
  bool time = false;
  Sounds sounds = Sounds::None;
  // The recording audio backend (else the engine has no audio backend).
  bool recordAudio = true;
  // The engine's user folder (files a run writes; the engine keeps its own store there).
  std::string userDir{};
  // The store: in memory unless a folder is given; `tempStore` makes one that goes with the env.
  bool store = true;
  std::string storeDir{};
  bool tempStore = false;
  // Info lines stay out of stderr (a long run's start-up messages).
  bool quietInfo = false;
  // The journal of every event (Log()); off, nothing listens unless the test does, so the engine
  // builds no event it would not build in the game.
  bool capture = true;
};

// An engine alone, as `engine::Engine e;` makes it: the game's assets, the clock's seed, no scene,
// no camera, no backends, no journal.
inline EnvOptions Bare() {
  return {
      .seed = 0, .scene = "", .camera = "", .recordAudio = false, .store = false, .capture = false};
}

class GameEnv {
 public:
  GameEnv() = default;
  explicit GameEnv(EnvOptions options) { Boot(std::move(options)); }
  ~GameEnv() { Shutdown(); }
  GameEnv(const GameEnv&) = delete;
  GameEnv& operator=(const GameEnv&) = delete;

  // A fresh engine as the options say; the last one goes first, as on a restart. The audio
  // record and the store carry over unless the options ask for another store.
  engine::Engine& Boot(EnvOptions options);
  void Shutdown();
  bool Booted() const { return bool(_engine); }

  engine::Engine& E() { return *_engine; }
  const engine::Engine& E() const { return *_engine; }
  const EnvOptions& Options() const { return _options; }
  engine::Scene* Scene() const { return _scene; }
  engine::Node* Root() const;
  engine::Camera* Camera() const { return _camera; }
  engine::RecordingAudioBackend& Audio() { return _audio; }
  engine::FileStore* Store() const { return _store.get(); }
  const std::string& StoreDir() const { return _storeDir; }
  LogCapture& Log() { return _log; }
  const LogCapture& Log() const { return _log; }

  // --- Time ----------------------------------------------------------------------------------
  void Step(int frames = 1);
  // Whole frames for that much game time.
  void Seconds(float seconds);
  double Now() const;
  // Steps until pred holds, at most `timeout` seconds of game time; whether it holds.
  bool RunUntil(const std::function<bool()>& pred, float timeout);

  // --- Touch ---------------------------------------------------------------------------------
  engine::Vec2 Screen(engine::Vec3 world) const;
  void Down(engine::Vec2 screen, int finger = 0);
  void Move(engine::Vec2 screen, int finger = 0);
  void Up(engine::Vec2 screen, int finger = 0);
  // Down and up in one frame, then a frame more for what the release starts.
  void Tap(engine::Vec2 screen, int finger = 0);
  void TapWorld(engine::Vec3 world, int finger = 0) { Tap(Screen(world), finger); }

  // A template instantiated under the root (or `parent`); a failure is a test failure.
  engine::Node* Place(const std::string& templatePath, engine::Node* parent = nullptr);

 private:
  void MakeStore();

  EnvOptions _options;
  // Declared before the engine: both outlive it.
  engine::RecordingAudioBackend _audio;
  std::unique_ptr<TempDir> _tempDir;
  std::unique_ptr<engine::FileStore> _store;
  std::string _storeDir;
  bool _haveStore = false;
  std::unique_ptr<engine::Engine> _engine;
  engine::Scene* _scene = nullptr;
  engine::Camera* _camera = nullptr;
  LogCapture _log;
};

// The engine config of those options (for suites that build a second engine next to the env's).
engine::EngineConfig ConfigOf(const EnvOptions& options);

// A gtest fixture over one env, shut down after each test. Suites set `options` (or pass them to
// Boot) and read everything through `env`.
template <class Base = ::testing::Test>
class GameTestOf : public Base {
 protected:
  void TearDown() override { env.Shutdown(); }
  GameEnv env;
};
using GameTest = GameTestOf<>;

// One authored template on screen: a scene "Main" with a main camera "Cam", on the game clock (as
// every headless and scripted run is), 1/60 s frames, nothing recorded or stored. `roots`: the
// suite's asset folders, searched before the game's.
struct ScreenTest : GameTest {
  explicit ScreenTest(std::vector<std::string> roots = {})
      : engine(env.Boot({.roots = std::move(roots),
                         .clock = engine::ClockSource::Game,
                         .frame = 1 / 60.f,
                         .camera = "",
                         .recordAudio = false,
                         .store = false,
                         .capture = false})) {}

  engine::Engine& engine;
  engine::Node* root = env.Root();
  engine::Camera* cam = nullptr;

  void SetUp() override {
    cam = root->CreateChild("Cam")->AddComponent<engine::Camera>();
    cam->SetMain(true);
  }
  void Step(int n = 1) { env.Step(n); }
  void Seconds(float s) { Step(int(s * 60 + 0.5f)); }
};

}  // namespace popride::test
