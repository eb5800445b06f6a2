#include "app/runner.h"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <random>

#include "app/autoplay.h"
#include "app/kiosk.h"
#include "app/quick_ride.h"
#include "dev/minigame_preview.h"
#include "dev/world_preview.h"
#include "lib/local/manager_language.h"
#include "platform/core/app_events.h"
#include "platform/core/asset_roots.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/http.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/render.h"
#include "platform/core/render_types.h"
#include "platform/core/scenes.h"
#include "platform/core/shell.h"
#include "services/manager_analytics.h"
#include "services/server_settings.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::RawTouchKind;

constexpr int kHeadlessWidth = 1024, kHeadlessHeight = 768;
constexpr double kHeadlessDefaultSeconds = 10;

struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The one place where platform touches become engine input. Touch positions reach the input
// with the origin at the bottom-left, y up, as the camera conversions expect.
void DeliverToInput(engine::Input& input, RawTouchKind kind, int finger, float x, float yUp) {
  switch (kind) {
    case RawTouchKind::Down:
      input.QueueTouchDown(finger, x, yUp);
      break;
    case RawTouchKind::Move:
      input.QueueTouchMove(finger, x, yUp);
      break;
    case RawTouchKind::Up:
      input.QueueTouchUp(finger, x, yUp);
      break;
    case RawTouchKind::Cancel:
      input.QueueTouchCancel(finger, x, yUp);
      break;
  }
}

double Round6(double v) { return std::round(v * 1e6) / 1e6; }

// Every touch of the run, from the platform or the script, passes here: it is recorded (in the
// script format, at the game time of the frame that will see it), logged, and handed on. Only
// touches that make sense go on: a move or lift of a finger that is not down is dropped, so a
// recording never holds one either. The recording also holds the length of every frame, so that
// touches replay in the very frame that saw them.
class TouchRouter final : public engine::ITouchSink, public engine::AppEventListener {
 public:
  TouchRouter(engine::Engine& e, std::FILE* record) : _engine(e), _record(record) {}

  // The frame about to run, with its game time and its (clamped) length. Touches the platform
  // gave before it, while no frame was running, are recorded and logged now, as this frame's.
  void BeginFrame(double frameTime, float length) {
    _frameTime = frameTime;
    _inFrame = true;
    if (_record) {
      if (_frames.count > 0 && _frames.seconds == length) {
        ++_frames.count;
      } else {
        WriteFrames();
        _frames = {length, 1};
      }
      _framesTime = frameTime;
    }
    for (ScriptTouch& t : _early) {
      t.time = frameTime;
      Report(t);
    }
    _early.clear();
  }
  void EndFrame() { _inFrame = false; }
  // The run is over: the frames after the last touch go into the recording too.
  void FinishRecording() { WriteFrames(); }

  void OnTouch(RawTouchKind kind, int finger, float x, float y) override {
    if (finger < 0 || finger > kMaxFinger) return;
    Finger& f = _fingers[size_t(finger)];
    if (kind == RawTouchKind::Down && f.down) Send(RawTouchKind::Up, finger, f.x, f.y);
    if (kind != RawTouchKind::Down && !f.down) return;
    Send(kind, finger, x, y);
  }

  // Kiosk: a key press becomes a tap on the balloon nearest the top, through the same path as a
  // finger (so it is recorded and replays); with no balloon in reach it does nothing.
  void OnKeyPop() override { ++_keyPops; }
  void TapForKeys(double frameTime) {
    for (const ScriptTouch& up : _keyUps) Inject(up);
    _keyUps.clear();
    // Keys pressed together pop one balloon: the next one aims at the next balloon.
    engine::Vec2 f;
    if (_keyPops > 0 && KeyPopTarget(_engine, f)) {
      Inject({frameTime, RawTouchKind::Down, kKeyFinger, f.x, f.y});
      _keyUps.push_back({frameTime, RawTouchKind::Up, kKeyFinger, f.x, f.y});
    }
    _keyPops = 0;
  }

  // A scripted touch, its position given as fractions of the screen.
  void Inject(const ScriptTouch& t) {
    const engine::Vec2 screen = _engine.ScreenSize();
    OnTouch(t.kind, t.finger, t.fx * screen.x, t.fy * screen.y);
  }

  // A window that loses focus never sees its fingers lift: they are cancelled instead.
  void FocusChanged(bool hasFocus) override {
    if (hasFocus) return;
    for (int i = 0; i <= kMaxFinger; ++i)
      if (_fingers[size_t(i)].down)
        Send(RawTouchKind::Cancel, i, _fingers[size_t(i)].x, _fingers[size_t(i)].y);
  }

 private:
  struct Finger {
    bool down = false;
    float x = 0, y = 0;
  };

  void Send(RawTouchKind kind, int finger, float x, float y) {
    const engine::Vec2 screen = _engine.ScreenSize();
    // A mouse dragged off the window reports points outside it; the game and a replay see the
    // nearest edge instead.
    x = std::clamp(x, 0.0f, screen.x);
    y = std::clamp(y, 0.0f, screen.y);
    Finger& f = _fingers[size_t(finger)];
    f.down = kind == RawTouchKind::Down || kind == RawTouchKind::Move;
    f.x = x;
    f.y = y;
    ScriptTouch t{_frameTime, kind, finger, float(Round6(x / screen.x)),
                  float(Round6(y / screen.y))};
    if (_inFrame)
      Report(t);
    else
      _early.push_back(t);
    DeliverToInput(_engine.GetInput(), kind, finger, x, screen.y - y);
  }

  void Report(const ScriptTouch& t) {
    if (_record) {
      WriteFrames();
      std::fprintf(_record, "%s\n", FormatTouch(t).c_str());
      std::fflush(_record);
    }
    // Stamped with the frame that will see it (the engine's clock still shows the last one).
    engine::EmitEvent("touch", {{"t", t.time},
                                {"phase", TouchKindName(t.kind)},
                                {"finger", t.finger},
                                {"x", Round6(t.fx)},
                                {"y", Round6(t.fy)}});
  }

  // Frames of one length are written as one line, up to the frame that sees the next touch.
  void WriteFrames() {
    if (!_record || _frames.count == 0) return;
    std::fprintf(_record, "%s\n", FormatFrames(_framesTime, _frames).c_str());
    std::fflush(_record);
    _frames.count = 0;
  }

  engine::Engine& _engine;
  std::FILE* _record;
  double _frameTime = 0;
  bool _inFrame = false;
  std::vector<ScriptTouch> _early;  // given while no frame ran (between frames, or paused)
  ScriptFrames _frames{0, 0};       // not yet written
  double _framesTime = 0;           // the game time of the last of them
  std::array<Finger, kMaxFinger + 1> _fingers{};
  static constexpr int kKeyFinger = kMaxFinger;  // apart from the mouse and real fingers
  int _keyPops = 0;
  std::vector<ScriptTouch> _keyUps;  // lifted the frame after
};

// A fresh folder under the system's temporary folder, removed when the run ends.
class TempDir {
 public:
  bool Create() {
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "popride-XXXXXX").string();
    if (ec) return false;
    if (!mkdtemp(pattern.data())) return false;
    _path = pattern;
    return true;
  }
  ~TempDir() {
    if (_path.empty()) return;
    std::error_code ec;
    fs::remove_all(_path, ec);
  }
  const std::string& Path() const { return _path; }

 private:
  std::string _path;
};

// `--minigame`: the test scene opens straight into that minigame once it is in.
void StartMinigameTest(engine::Engine& e, const Options& o) {
  const std::string scene = o.scene.empty() ? kMinigameTestScene : o.scene;
  popride::MinigamePreview::Request request{o.minigame, o.set, o.world, o.airborne};
  e.Scenes().AddSceneLoaded([scene, request](engine::Scene* s) {
    if (s->Name() != scene) return;
    if (auto* preview = s->FindComponent<popride::MinigamePreview>())
      preview->PlayStraight(request);
    else
      engine::LogError("--minigame: the scene " + scene + " has no minigame test menu");
  });
  e.Scenes().LoadSceneAsync(scene);
}

// Ctrl-C or SIGTERM: the frame loop ends at the next frame and the run closes as any run does
// (the store saved, the temporary user folder removed). A second one stops the program at once.
// Atomic: the signal may land on another thread (audio, network).
std::atomic<int> g_stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "safe to set from a signal handler");

extern "C" void OnStopSignal(int sig) { g_stopSignal = sig; }

class StopSignals {
 public:
  StopSignals() {
    g_stopSignal = 0;
    struct sigaction sa {};
    sa.sa_handler = &OnStopSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &sa, &_oldInt);
    sigaction(SIGTERM, &sa, &_oldTerm);
  }
  ~StopSignals() {
    sigaction(SIGINT, &_oldInt, nullptr);
    sigaction(SIGTERM, &_oldTerm, nullptr);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

 private:
  struct sigaction _oldInt = {};
  struct sigaction _oldTerm = {};
};

uint64_t ClockSeed() {
  std::random_device rd;
  uint64_t s = (uint64_t(rd()) << 32) ^ uint64_t(rd()) ^
               uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
  return s == 0 ? 1 : s;
}

}  // namespace

int Run(const Options& options, const Script& script, engine::IPlatform& platform,
        const std::string& userDir, engine::IAudioBackend* audio, engine::IHttpClient* http,
        engine::IShell* shell) {
  File events, record;
  if (!options.events.empty()) {
    events.reset(std::fopen(options.events.c_str(), "w"));
    if (!events) {
      std::cerr << "popride: cannot write the event log " << options.events << "\n";
      return kExitUsage;
    }
  }
  if (!options.record.empty()) {
    record.reset(std::fopen(options.record.c_str(), "w"));
    if (!record) {
      std::cerr << "popride: cannot write the recording " << options.record << "\n";
      return kExitUsage;
    }
  }

  const uint64_t seed = options.seed != 0 ? options.seed : ClockSeed();
  engine::EngineConfig config;
  config.screenWidth = platform.Width();
  config.screenHeight = platform.Height();
  config.seed = seed;
  config.userDir = userDir;
  config.assetRoots = options.assetDirs;
  // Found from where the program is, so an installed or copied binary finds its own.
  for (std::string& root : engine::FindAssetRoots()) config.assetRoots.push_back(std::move(root));
  // A run that must repeat reads game time wherever the game asks the time of day: taps and
  // durations then mean the same in the run and in its replay, however fast either went.
  const bool repeatable = platform.IsHeadless() || !options.script.empty() ||
                          !options.record.empty() || options.autoplay;
  config.clock = repeatable ? engine::ClockSource::Game : engine::ClockSource::System;
  const bool headless = platform.IsHeadless();
  // The event log listens before the store loads, so what the store says at start-up is in it.
  config.onSinksReady = [f = events.get(), seed, &platform, headless] {
    if (f)
      engine::Sinks().listeners.push_back([f](const nlohmann::json& ev) {
        std::string line = ev.dump();
        line += '\n';
        std::fwrite(line.data(), 1, line.size(), f);
        std::fflush(f);  // a crash still leaves everything up to it
      });
    engine::EmitEvent("run_start", {{"seed", seed},
                                    {"width", platform.Width()},
                                    {"height", platform.Height()},
                                    {"headless", headless}});
  };

  // The event log's file outlives the engine: OnDestroy hooks may still log while it goes.
  engine::Engine e(config);
  engine::LogInfo("seed " + std::to_string(seed));
  if (options.kiosk) engine::LogInfo("kiosk mode: the lobby's exit button leaves");
  // Nothing handles links yet; the link itself is not logged (it may carry a tracking id).
  if (!options.link.empty()) engine::LogInfo("opened with a popride: link");
  // A temporary folder's name is random: left out, so a replay's event log is the run's.
  if (headless && options.userDir.empty() && !userDir.empty())
    engine::LogInfo("user folder: a temporary one, removed when the run ends");
  else if (!userDir.empty())
    engine::LogInfo("user folder " + userDir);
  if (record) {
    // Kiosk mode shows the lobby's exit button, so a replay needs it too.
    std::fprintf(record.get(), "# popride touches: replay with --seed %llu --size %dx%d%s%s\n",
                 static_cast<unsigned long long>(seed), platform.Width(), platform.Height(),
                 platform.IsHeadless() ? " --headless" : "", options.kiosk ? " --kiosk" : "");
    std::fprintf(record.get(),
                 "# each 'frame' line gives the length of the frames up to the touches after it\n");
    std::fflush(record.get());
  }
  e.SetRenderBackend(&platform.RenderBackend());
  e.SetAudioBackend(audio);
  e.SetHttpClient(http);
  e.SetShell(shell);
  WumoLibs::ManagerAnalytics::Config().pendingLink = options.link;
  if (!options.settingsUrl.empty()) WumoLibs::ManagerServer::Config().baseUrl = options.settingsUrl;
  if (!options.lang.empty()) WumoLibs::ManagerLanguage::SetRunLanguage(options.lang);

  // When the run ends, in game seconds (or frames).
  double endTime = options.seconds > 0 ? options.seconds : -1;
  if (headless && options.frames == 0 && options.seconds <= 0)
    endTime = std::max({kHeadlessDefaultSeconds, options.screenshotAt, script.EndTime()});
  // A player told to play N rides gets up to ten minutes of game time for each: a game that
  // stalls still ends the run (and the missing checks tell).
  if (options.autoplay && options.playRides > 0 && options.frames == 0 && options.seconds <= 0)
    endTime = std::max(endTime, 600.0 * options.playRides);
  // A recording with its frames replays them all, and ends where the run that made it ended.
  uint64_t frameLimit = options.frames > 0 ? uint64_t(options.frames) : 0;
  if (script.HasFrames() && options.frames == 0 && options.seconds <= 0) {
    frameLimit = uint64_t(script.frameCount);
    if (!options.autoplay) endTime = -1;
  }
  if (script.HasFrames()) {
    if (frameLimit > 0 && script.touches.size() > 0 &&
        script.touches.back().frame >= int64_t(frameLimit))
      engine::LogWarning(
          "the script goes on after the end of the run; its last touches are dropped");
  } else if (endTime > 0 && script.EndTime() > endTime + kTouchTimeTolerance) {
    engine::LogWarning("the script goes on after the end of the run; its last touches are dropped");
  }

  if (!options.minigame.empty()) {
    StartMinigameTest(e, options);
  } else if (!options.world.empty() && options.preview) {
    StartWorldPreview(e, options.world);
  } else if (!options.world.empty()) {
    StartQuickRide(e, options.world, options.set);
  } else if (!options.scene.empty()) {
    e.Scenes().LoadSceneAsync(options.scene);
  } else {
    StartFirstScene(e);
  }

  // The grown-ups' switch turns kiosk mode on or off at once.
  SetKioskHook([&platform](bool on) { platform.SetKiosk(on); });
  struct HookOff {
    ~HookOff() { SetKioskHook(nullptr); }
  } hookOff;
  TouchRouter router(e, record.get());
  engine::AppEvents& appEvents = e.GetAppEvents();
  appEvents.AddListener(&router);
  size_t nextTouch = 0;
  // Where the script's frame lines are: the run of frames of one length being played.
  size_t frameRun = 0;
  int64_t frameInRun = 0;
  std::unique_ptr<AutoPlayer> autoPlayer;
  std::vector<ScriptTouch> autoTouches;
  if (options.autoplay)
    autoPlayer = std::make_unique<AutoPlayer>(
        seed, AutoPlayer::Goal{options.playWorld, options.playSet, !options.playNoExit,
                               options.playExit, options.playCloseSelection});
  bool shotPending = !options.screenshot.empty();
  int status = kExitOk;
  std::vector<uint8_t> pixels;

  for (;;) {
    if (frameLimit > 0 && e.Time().frame >= frameLimit) break;
    if (endTime > 0 && e.Time().time >= endTime - 1e-6) break;
    if (autoPlayer && options.playRides > 0 && autoPlayer->RidesChecked() >= options.playRides)
      break;
    if (g_stopSignal) {
      engine::LogInfo(std::string("stopped by ") +
                      (g_stopSignal.load() == SIGINT ? "SIGINT" : "SIGTERM"));
      break;
    }

    const float dt = platform.WaitNextFrame();
    platform.PumpEvents(router, appEvents);
    if (appEvents.IsQuitRequested()) break;
    if (appEvents.IsPaused()) {
      // In the background nothing is drawn and game time stands still.
      platform.WaitForEvents(100);
      continue;
    }
    if (platform.Width() != int(e.ScreenSize().x) || platform.Height() != int(e.ScreenSize().y)) {
      // The recording keeps one size, the one its first line gives.
      if (record)
        engine::LogWarning("the window changed size: the recording will not replay exactly");
      e.SetScreenSize(platform.Width(), platform.Height());
    }

    // A recorded frame lasts what it lasted in the run that made it; the window still paces.
    float length = std::clamp(dt, 0.0f, e.Config().maxDeltaTime);
    if (frameRun < script.frames.size()) {
      length = std::clamp(script.frames[frameRun].seconds, 0.0f, e.Config().maxDeltaTime);
      if (++frameInRun >= script.frames[frameRun].count) {
        ++frameRun;
        frameInRun = 0;
      }
    }
    // The game time this frame will have, computed as Engine::Step does.
    const double frameTime = e.Time().time + double(length);
    router.BeginFrame(frameTime, length);
    const int64_t frameIndex = int64_t(e.Time().frame);
    while (nextTouch < script.touches.size() &&
           (script.HasFrames() ? script.touches[nextTouch].frame <= frameIndex
                               : script.touches[nextTouch].time <= frameTime + kTouchTimeTolerance))
      router.Inject(script.touches[nextTouch++]);
    router.TapForKeys(frameTime);
    if (autoPlayer) {
      autoTouches.clear();
      autoPlayer->Tick(e, frameTime, autoTouches);
      for (const ScriptTouch& t : autoTouches) router.Inject(t);
    }

    const bool capture = shotPending && frameTime >= options.screenshotAt - kTouchTimeTolerance;
    // Headless frames are drawn only when captured: the software renderer is slow, and nothing
    // a game does may depend on being drawn.
    // A window in the background (another window has the focus) draws a quarter of its frames:
    // the game runs on at full rate, but nobody is watching closely.
    const bool background = !headless && !appEvents.HasFocus() && e.Time().frame % 4 != 0;
    bool drawn = false;
    if (capture || (!headless && !background)) {
      if (capture) e.GetRenderer().Invalidate();  // read back a frame drawn now, not an old one
      e.Frame(length);
      drawn = e.GetRenderer().FrameDrawn();
    } else {
      e.Step(length);
    }
    router.EndFrame();
    if (capture) {
      shotPending = false;
      int w = 0, h = 0;
      if (platform.RenderBackend().ReadPixels(pixels, w, h) &&
          platform.SavePng(options.screenshot, pixels, w, h)) {
        engine::EmitEvent("screenshot", {{"file", options.screenshot}});
      } else {
        engine::LogError("screenshot " + options.screenshot + " not written");
        status = kExitFailed;
      }
    }
    // A frame equal to the last one is not drawn: the window keeps showing that one.
    if (!headless && drawn) platform.Present();
  }

  if (shotPending) {
    engine::LogError("the run ended before --at; no screenshot written");
    status = kExitFailed;
  }
  router.FinishRecording();
  appEvents.RemoveListener(&router);
  engine::EmitEvent("run_end", {{"frames", e.Time().frame}});
  return status;
}

int RunnerMain(const std::string& program, const std::vector<std::string>& args,
               const PlatformHooks& hooks) {
  ParseResult parsed = ParseOptions(args);
  if (!parsed.ok()) {
    std::cerr << program << ": " << parsed.error << "\n\n" << Usage(program);
    return kExitUsage;
  }
  Options o = parsed.options;
  if (o.help) {
    std::cout << Usage(program);
    return kExitOk;
  }
  for (const auto& dir : o.assetDirs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
      std::cerr << program << ": --assets " << dir << ": not a folder\n";
      return kExitUsage;
    }
  }
  Script script;
  if (!o.script.empty()) {
    script = LoadScript(o.script);
    if (!script.ok()) {
      for (const auto& e : script.errors) std::cerr << e << "\n";
      return kExitUsage;
    }
  }
  if (o.width == 0) {
    o.width = o.headless ? kHeadlessWidth : 1280;
    o.height = o.headless ? kHeadlessHeight : 960;
  }

  // Installed before anything is made that a stop must clean up.
  StopSignals stopSignals;
  // Headless runs never touch the player's saved state unless told to.
  TempDir temp;
  std::string userDir = o.userDir;
  if (userDir.empty()) {
    if (o.headless) {
      if (!temp.Create()) {
        std::cerr << program << ": cannot create a temporary user folder\n";
        return kExitFailed;
      }
      userDir = temp.Path();
    } else if (hooks.defaultUserDir) {
      userDir = hooks.defaultUserDir();
    }
  } else {
    std::error_code ec;
    fs::create_directories(userDir, ec);
    if (!fs::is_directory(userDir, ec)) {
      std::cerr << program << ": --user-dir " << userDir << ": cannot create the folder\n";
      return kExitUsage;
    }
  }

  // The saved switch is read before the window opens; --kiosk forces it on. Headless runs keep
  // to their command line.
  if (!o.kiosk && !o.headless) o.kiosk = KioskSaved(userDir);
  SetKioskMode(o.kiosk);

  std::unique_ptr<engine::IPlatform> platform = hooks.open ? hooks.open(o) : nullptr;
  if (!platform) {
    std::cerr << program << ": cannot open " << (o.headless ? "the headless renderer" : "a window")
              << "\n";
    return kExitFailed;
  }
  std::unique_ptr<engine::IAudioBackend> audio = hooks.openAudio ? hooks.openAudio(o) : nullptr;
  std::unique_ptr<engine::IHttpClient> http = hooks.openHttp ? hooks.openHttp() : nullptr;
  std::unique_ptr<engine::IShell> shell = hooks.openShell ? hooks.openShell(o) : nullptr;
  const int status = Run(o, script, *platform, userDir, audio.get(), http.get(), shell.get());
  const int sig = g_stopSignal.load();
  return sig ? 128 + sig : status;
}

int StopSignal() { return g_stopSignal.load(); }

}  // namespace app
