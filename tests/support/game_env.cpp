/*
 * Builds and tears down the headless engine that tests run on, steps it, queues touches for it and
 * records its events. Boot sets the order: the old engine goes, the store is made or kept, the new
 * engine gets its backends, listening starts, and then the scene, camera and managers are created.
 * The scene and camera pointers are borrowed from the engine, so Shutdown clears them with it. The
 * stepping and touch helpers use the engine unchecked and need a Boot first.
 */
#include "support/game_env.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "lib/audio/data_sound.h"
#include "lib/audio/manager_sounds.h"
#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/template.h"
#include "platform/core/world.h"

namespace popride::test {

TempDir::TempDir(const std::string& prefix) {
  // mkdtemp replaces the X's in place, which is why it gets a writable buffer. On failure `_path`
  // stays empty, and the destructor then removes nothing.
  std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
  if (::mkdtemp(tmpl.data())) _path = tmpl;
  EXPECT_FALSE(_path.empty()) << "no temporary folder for " << prefix;
}

TempDir::~TempDir() {
  if (_path.empty()) return;
  std::error_code ec;
  // The error_code overload reports a failed removal without throwing, which a destructor must not
  // do.
  std::filesystem::remove_all(_path, ec);
}

// --- LogCapture ------------------------------------------------------------------------------

void LogCapture::Listen() {
  // The listener captures this object, which has to outlive it. Each call adds another listener,
  // so a second call on the same sinks would record every event twice.
  engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) { _events.push_back(ev); });
}

std::vector<nlohmann::json> LogCapture::Of(const std::string& type) const {
  std::vector<nlohmann::json> out;
  for (const auto& e : _events)
    if (e.value("type", "") == type) out.push_back(e);
  return out;
}

std::vector<std::string> LogCapture::Played() const {
  std::vector<std::string> out;
  for (const auto& e : _events)
    if (e.value("type", "") == "sound" && e.value("action", "") == "play")
      out.push_back(e.value("name", ""));
  return out;
}

int LogCapture::Plays(const std::string& name) const {
  int n = 0;
  for (const auto& s : Played()) n += s == name;
  return n;
}

bool LogCapture::Logged(const std::string& part, const std::string& level) const {
  for (const auto& e : _events) {
    if (e.value("type", "") != "log") continue;
    if (!level.empty() && e.value("level", "") != level) continue;
    if (e.value("message", "").find(part) != std::string::npos) return true;
  }
  return false;
}

std::string LogCapture::Problems() const {
  std::string out;
  for (const auto& e : _events)
    if (e.value("type", "") == "log" && e.value("level", "") != "info")
      out += e.value("message", "") + "\n";
  return out;
}

// --- GameEnv ---------------------------------------------------------------------------------

engine::EngineConfig ConfigOf(const EnvOptions& o) {
  engine::EngineConfig c;
  c.screenWidth = o.width;
  c.screenHeight = o.height;
  c.seed = o.seed;
  c.clock = o.clock;
  c.userDir = o.userDir;
  c.assetRoots = o.roots;
  if (o.gameAssets) c.assetRoots.insert(c.assetRoots.end(), {POPRIDE_BAKED_DIR, POPRIDE_ASSET_DIR});
  return c;
}

void GameEnv::MakeStore() {
  std::string dir = _options.storeDir;
  if (_options.tempStore) {
    // One temporary folder for the env's whole life, so a second boot reads what the first stored.
    if (!_tempDir) _tempDir = std::make_unique<TempDir>("popride-store");
    dir = _tempDir->Path();
  }
  // Keeping the store for an unchanged folder is what lets a second boot see the first one's data.
  // `_haveStore` is needed because the default folder name equals the initial `_storeDir`: without
  // it a first boot would return here with no store.
  if (_haveStore && dir == _storeDir) return;
  _store = std::make_unique<engine::FileStore>(dir);
  _storeDir = dir;
  _haveStore = true;
}

engine::Engine& GameEnv::Boot(EnvOptions options) {
  // Comes before MakeStore, since the old engine still holds a raw pointer to the store that may
  // be replaced.
  Shutdown();
  _options = std::move(options);
  if (_options.store) MakeStore();
  _engine = std::make_unique<engine::Engine>(ConfigOf(_options));
  if (_options.recordAudio) _engine->SetAudioBackend(&_audio);
  if (_options.store) _engine->SetStore(_store.get());
  if (_options.quietInfo) engine::Sinks().echoInfoToStderr = false;
  // Listening has to start after the engine is built, because its start resets the sinks. Events
  // from the constructor itself are therefore not in the journal.
  _log.Clear();
  if (_options.capture) _log.Listen();

  if (!_options.loadScene.empty()) {
    _scene = _engine->Scenes().LoadSceneNow(_options.loadScene);
    EXPECT_NE(_scene, nullptr) << "scene " << _options.loadScene;
  } else if (!_options.scene.empty()) {
    _scene = _engine->GetWorld().CreateScene(_options.scene);
  }
  engine::Node* root = Root();
  // Without a scene there is nothing to hang nodes on, so the camera and manager options have no
  // effect.
  if (!root) return *_engine;
  if (!_options.camera.empty()) {
    _camera = root->CreateChild(_options.camera)->AddComponent<engine::Camera>();
    _camera->SetMain(true);
  }
  if (_options.time) root->CreateChild("ManagerTime")->AddComponent<WumoLibs::ManagerTime>();
  if (_options.sounds == Sounds::Template) {
    Place("templates/ManagerSounds");
  } else if (_options.sounds == Sounds::Library) {
    // Built inactive, so the library is in place before it wakes.
    engine::Node* n = root->CreateChild("ManagerSounds");
    n->SetActive(false);
    auto* m = n->AddComponent<WumoLibs::ManagerSounds>();
    m->dataMainSoundsLib =
        _engine->GetResources().Load<WumoLibs::MainSoundsLib>("Data/MainSoundsLib");
    n->SetActive(true);
  }
  return *_engine;
}

void GameEnv::Shutdown() {
  // The store, the temporary folder and the audio record are left alone, so they carry over to the
  // next Boot. Calling this twice does no harm.
  _scene = nullptr;
  _camera = nullptr;
  _engine.reset();
}

engine::Node* GameEnv::Root() const { return _scene ? _scene->Root() : nullptr; }

void GameEnv::Step(int frames) {
  for (int i = 0; i < frames; ++i) _engine->Step(_options.frame);
}

// Rounds to the nearest frame: 1.5 s at 1/64 s gives 96 steps, while less than half a frame gives
// none.
void GameEnv::Seconds(float seconds) { Step(int(seconds / _options.frame + 0.5f)); }

double GameEnv::Now() const { return _engine->Time().time; }

bool GameEnv::RunUntil(const std::function<bool()>& pred, float timeout) {
  // The frame count is cut, not rounded. The condition is tested before each step and once after
  // the last, so 0.5 s at 1/64 s means up to 32 steps and 33 tests, and a timeout of 0 still tests
  // once.
  for (int i = 0, n = int(timeout / _options.frame); i < n; ++i) {
    if (pred()) return true;
    Step();
  }
  return pred();
}

engine::Vec2 GameEnv::Screen(engine::Vec3 world) const {
  // A scene loaded from an asset may bring its own camera, so the engine's main camera stands in
  // when the env made none.
  engine::Camera* cam = _camera ? _camera : _engine->MainCamera();
  if (!cam) {
    ADD_FAILURE() << "no camera to map a world point to the screen";
    return {};
  }
  engine::Vec3 s = cam->WorldToScreenPoint(world);
  return {s.x, s.y};
}

void GameEnv::Down(engine::Vec2 s, int finger) {
  _engine->GetInput().QueueTouchDown(finger, s.x, s.y);
}
void GameEnv::Move(engine::Vec2 s, int finger) {
  _engine->GetInput().QueueTouchMove(finger, s.x, s.y);
}
void GameEnv::Up(engine::Vec2 s, int finger) { _engine->GetInput().QueueTouchUp(finger, s.x, s.y); }

void GameEnv::Tap(engine::Vec2 screen, int finger) {
  Down(screen, finger);
  Up(screen, finger);
  Step(2);
}

engine::Node* GameEnv::Place(const std::string& templatePath, engine::Node* parent) {
  // With neither a parent nor a scene, the parent passed on is null.
  engine::Node* n = engine::Instantiate(templatePath, parent ? parent : Root());
  EXPECT_NE(n, nullptr) << templatePath;
  return n;
}

}  // namespace popride::test
