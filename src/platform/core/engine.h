// The runtime of one app: the scene tree and every engine service, and Frame(dt), the one place
// that says the order of a frame. Tests create a fresh Engine each time; nothing survives it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class World;
class SceneManager;
class Resources;
class Input;
class SequenceScheduler;
class TweenManager;
class AnimationSystem;
class ParticleWorld;
class Physics2D;
class Renderer;
class Random;
class Camera;
class IRenderBackend;
class IAudioBackend;
class KeyValueStore;
class IHttpClient;
class IShell;
class UILayer;
class AppEvents;

struct EngineConfig {
  // Screen size in pixels (the window's drawable size, or the headless --size).
  int screenWidth = 2048;
  int screenHeight = 1536;
  // Folders searched in order for resource files. Empty: the baked folder, then the source assets.
  std::vector<std::string> assetRoots;
  // 0: seeded from the clock (the game never fixes a seed; tests and --seed do).
  uint64_t seed = 0;
  // Largest step a frame may take, so a stall never becomes one huge jump.
  float maxDeltaTime = 0.1f;
  // Where saved state goes (the key-value store's folder); "" when the run keeps nothing.
  std::string userDir;
  // What the clock service reads: the device's clock, or game time where a run must repeat.
  ClockSource clock = ClockSource::System;
  // Called as soon as the engine's event sinks are fresh, before any service starts: where a
  // run installs its event log, so it hears every start-up message (the store's among them).
  std::function<void()> onSinksReady;
};

struct FrameTime {
  float deltaTime = 0;  // this frame's game-time step, seconds (already clamped)
  double time = 0;      // game time since start, seconds
  uint64_t frame = 0;   // frames completed before this one
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine of the running app, or nullptr.
  static Engine* Current();
  // Distinct for every Engine of the process: class-wide caches keyed to it start fresh with each
  // new app, even one built at the address of the last.
  uint64_t Serial() const { return _serial; }

  // Class-wide state of this app: one T per engine, value-initialised on first use and destroyed
  // with the engine, so a new app (a new test) never sees the last one's values. Main thread only.
  template <class T>
  T& Context();

  // One frame, in this order: input, delays due, component updates, timed sequences, tweens,
  // particles and animation players, deferred destroys and scene loads, render.
  void Frame(float dt);
  // Frame() without the render step: what tests and the headless runner use between captures.
  void Step(float dt);
  void Render();

  const FrameTime& Time() const { return _time; }
  const EngineConfig& Config() const { return _config; }
  // The one source of wall-clock readings (see clock.h).
  const Clock& GetClock() const { return _clock; }
  Vec2 ScreenSize() const { return {float(_config.screenWidth), float(_config.screenHeight)}; }
  void SetScreenSize(int w, int h);

  World& GetWorld() { return *_world; }
  SceneManager& Scenes() { return *_scenes; }
  Resources& GetResources() { return *_resources; }
  Input& GetInput() { return *_input; }
  SequenceScheduler& Sequences() { return *_sequences; }
  TweenManager& Tweens() { return *_tweens; }
  AnimationSystem& Animation() { return *_animation; }
  ParticleWorld& Particles() { return *_particles; }
  Physics2D& Physics() { return *_physics; }
  Renderer& GetRenderer() { return *_renderer; }
  UILayer& UI() { return *_ui; }
  Random& GetRandom() { return *_random; }
  // Focus, pause/resume and quit, as the platform backend reports them.
  AppEvents& GetAppEvents() { return *_appEvents; }

  // The main camera: the first Camera component marked main that is alive.
  Camera* MainCamera() const;
  void SetMainCamera(Camera* c);

  // Platform backends, set by the runner; absent in plain unit tests.
  void SetRenderBackend(IRenderBackend* b);
  IRenderBackend* RenderBackend() const { return _renderBackend; }
  void SetAudioBackend(IAudioBackend* b) { _audioBackend = b; }
  IAudioBackend* AudioBackend() const { return _audioBackend; }
  // A FileStore in config.userDir when that is set; SetStore replaces it (tests, other stores).
  void SetStore(KeyValueStore* s) { _store = s; }
  KeyValueStore* Store() const { return _store; }
  void SetHttpClient(IHttpClient* c) { _httpClient = c; }
  IHttpClient* HttpClient() const { return _httpClient; }
  // The system's link opener and clipboard (windowed runs only).
  void SetShell(IShell* s) { _shell = s; }
  IShell* Shell() const { return _shell; }

 private:
  EngineConfig _config;
  uint64_t _serial;
  FrameTime _time;
  Clock _clock{_config.clock, _time};
  std::unique_ptr<Random> _random;
  std::unique_ptr<AppEvents> _appEvents;
  std::unique_ptr<Resources> _resources;
  std::unique_ptr<Input> _input;
  std::unique_ptr<SequenceScheduler> _sequences;
  std::unique_ptr<TweenManager> _tweens;
  std::unique_ptr<AnimationSystem> _animation;
  std::unique_ptr<ParticleWorld> _particles;
  std::unique_ptr<Physics2D> _physics;
  std::unique_ptr<UILayer> _ui;
  std::unique_ptr<Renderer> _renderer;
  // Seconds after a scene change in which a picture must be drawn to keep its texture.
  static constexpr double kTextureSweepSeconds = 2.0;
  uint64_t _sceneChangesSeen = 0;
  std::unique_ptr<World> _world;
  std::unique_ptr<SceneManager> _scenes;
  Ref<Camera> _mainCamera;
  IRenderBackend* _renderBackend = nullptr;
  IAudioBackend* _audioBackend = nullptr;
  KeyValueStore* _store = nullptr;
  std::unique_ptr<KeyValueStore> _ownedStore;  // the FileStore of config.userDir, if any
  IHttpClient* _httpClient = nullptr;
  IShell* _shell = nullptr;
  Engine* _previous = nullptr;

 public:
  // The type-erased store behind Context<T>(); also the process-wide one used without an engine.
  class ContextMap {
   public:
    ContextMap() = default;
    ContextMap(const ContextMap&) = delete;
    ContextMap& operator=(const ContextMap&) = delete;
    ~ContextMap() { Clear(); }

    template <class T>
    T& Get() {
      const void* key = &KeyOf<T>::id;
      auto it = _index.find(key);
      if (it != _index.end()) return *static_cast<T*>(_values[it->second].value);
      // Made before it is indexed: a T whose constructor asks for another value still works.
      T* made = new T{};
      _index.emplace(key, _values.size());
      _values.push_back({key, made, [](void* v) { delete static_cast<T*>(v); }});
      return *made;
    }
    // Destroys the values, newest first (a value may refer to one made before it).
    void Clear();

   private:
    template <class T>
    struct KeyOf {
      static constexpr char id = 0;
    };
    struct Slot {
      const void* key;
      void* value;
      void (*destroy)(void*);
    };
    std::unordered_map<const void*, size_t> _index;
    std::vector<Slot> _values;
  };

 private:
  ContextMap _context;
};

template <class T>
T& Engine::Context() {
  return _context.Get<T>();
}

// The process-wide values used while no engine runs (tools, code outside an app).
Engine::ContextMap& FallbackContext();

// Context<T>() of the current engine, or of the process when no engine runs.
template <class T>
T& Context() {
  Engine* e = Engine::Current();
  return e ? e->Context<T>() : FallbackContext().Get<T>();
}

// The holder of a single-instance component in the running app: empty in every new app.
template <class T>
Ref<T>& SingleInstance() {
  struct Holder {
    Ref<T> ref;
  };
  return Context<Holder>().ref;
}

}  // namespace engine
