#include "platform/core/engine.h"

#include <algorithm>
#include <chrono>

#include "platform/core/animation.h"
#include "platform/core/app_events.h"
#include "platform/core/asset_roots.h"
#include "platform/core/camera.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/particles.h"
#include "platform/core/physics.h"
#include "platform/core/random.h"
#include "platform/core/render.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/sequence.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"

namespace engine {
namespace {
Engine* g_current = nullptr;
uint64_t g_lastSerial = 0;

std::vector<std::string> DefaultRoots() { return FindAssetRoots(); }
}  // namespace

Engine* Engine::Current() { return g_current; }

Engine::ContextMap& FallbackContext() {
  static Engine::ContextMap fallback;
  return fallback;
}

void Engine::ContextMap::Clear() {
  // One at a time from the newest: a destructor still reaches the older values, and whatever it
  // makes is destroyed next.
  while (!_values.empty()) {
    const Slot last = _values.back();
    _values.pop_back();
    _index.erase(last.key);
    last.destroy(last.value);
  }
}

Engine::Engine(EngineConfig config) : _config(std::move(config)), _serial(++g_lastSerial) {
  if (_config.assetRoots.empty()) _config.assetRoots = DefaultRoots();
  uint64_t seed = _config.seed;
  if (seed == 0) seed = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  _previous = g_current;
  g_current = this;
  ResetSinks();
  Sinks().gameTime = [this] { return _time.time; };
  Sinks().frame = [this] { return _time.frame; };
  if (_config.onSinksReady) _config.onSinksReady();

  _random = std::make_unique<Random>(seed);
  _appEvents = std::make_unique<AppEvents>();
  if (!_config.userDir.empty()) {
    // A run that keeps its saved state; the runner may still hand in another store.
    _ownedStore = std::make_unique<FileStore>(_config.userDir);
    _store = _ownedStore.get();
  }
  _resources = std::make_unique<Resources>(_config.assetRoots);
  _input = std::make_unique<Input>(*this);
  _sequences = std::make_unique<SequenceScheduler>(_time);
  _tweens = std::make_unique<TweenManager>();
  _animation = std::make_unique<AnimationSystem>();
  _particles = std::make_unique<ParticleWorld>();
  _physics = std::make_unique<Physics2D>();
  _ui = std::make_unique<UILayer>(*this);
  _renderer = std::make_unique<Renderer>(*this);
  _world = std::make_unique<World>();
  _scenes = std::make_unique<SceneManager>(*_world, *_resources);
}

Engine::~Engine() {
  // The scene tree goes first: its OnDestroy hooks may still call into the services.
  _scenes.reset();
  _world.reset();
  // Cached templates hold prototype components; free them while every service still exists.
  _resources.reset();
  if (_ownedStore) _ownedStore->Save();  // after the last OnDestroy that may have changed it
  // Class-wide state goes after the scene tree, whose OnDestroy hooks still read and write it,
  // and before the services, which a value's destructor may still call.
  _context.Clear();
  _renderer.reset();
  _ui.reset();
  _physics.reset();
  _particles.reset();
  _animation.reset();
  _tweens.reset();
  _sequences.reset();
  _input.reset();
  _random.reset();
  _appEvents.reset();
  ResetSinks();
  g_current = _previous == this ? nullptr : _previous;
}

void Engine::SetScreenSize(int w, int h) {
  _config.screenWidth = std::max(1, w);
  _config.screenHeight = std::max(1, h);
}

Camera* Engine::MainCamera() const { return _mainCamera.Get(); }
void Engine::SetMainCamera(Camera* c) { _mainCamera = c; }
void Engine::SetRenderBackend(IRenderBackend* b) { _renderBackend = b; }

void Engine::Step(float dt) {
  dt = std::clamp(dt, 0.0f, _config.maxDeltaTime);
  _time.deltaTime = dt;
  _time.time += dt;
  _input->BeginFrame();                          // 1
  _sequences->Resume(SequencePhase::Delays);     // 2
  _world->UpdateComponents();                    // 3
  _sequences->Resume(SequencePhase::Sequences);  // 4
  _tweens->Step(dt);                             // 5
  _particles->Step(dt);                          // 6
  _animation->Step(dt);
  _world->FlushDestroyed();  // 7
  _sequences->Resume(SequencePhase::EndOfFrame);
  _scenes->CompletePending();
  ++_time.frame;
}

namespace {
// Within a scene, a picture not drawn for kSeconds gives its texture back too (a popup that
// closed, the loading screen): a texture costs its full size however little of it shows.
struct IdleTextureSweep {
  static constexpr double kSeconds = 15.0;
  double next = kSeconds;
};
}  // namespace

void Engine::Render() {
  // After a scene comes or goes, pictures no longer drawn (the splash, a world's layers back in
  // the lobby) are given back; a picture drawn again later is loaded again.
  if (_scenes && _scenes->Changes() != _sceneChangesSeen) {
    _sceneChangesSeen = _scenes->Changes();
    _renderer->ReleaseUndrawnTextures(kTextureSweepSeconds);
    Context<IdleTextureSweep>().next = _time.time + kTextureSweepSeconds + 1;
  } else if (double& next = Context<IdleTextureSweep>().next; _time.time >= next) {
    // Started only once the last sweep is over: a new one would void the one in progress.
    _renderer->ReleaseUndrawnTextures(IdleTextureSweep::kSeconds);
    next = _time.time + IdleTextureSweep::kSeconds + 1;
  }
  _renderer->Render();
}

void Engine::Frame(float dt) {
  Step(dt);
  Render();  // 8
}

}  // namespace engine
