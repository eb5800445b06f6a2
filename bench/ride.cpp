// The whole game in one process, played by the autoplay player: start-up (engine and first frame,
// then "GameScene" loaded), resident memory in the lobby and in a busy ride, and the cost of one
// ride frame split into update and render submission, with heap allocations per steady frame.
//
// Render submission goes to a backend that keeps nothing: what is measured is the game's side of
// drawing (culling, sorting, building the vertex lists), not a rasteriser.
//
// Looking into the figures: POPRIDE_BENCH_ALLOCS=1 prints the call stack of every allocation in
// the measured ride frames, POPRIDE_BENCH_TEXTURES=1 lists the live textures by size and
// POPRIDE_BENCH_SMAPS=1 splits the resident memory by mapping (BM_Memory).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "app/app_controller.h"
#include "app/autoplay.h"
#include "app/runner.h"
#include "lib/ui/popups.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/render_types.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_render_backend.h"
#include "ride/exit_system2.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Resident set size in MB, from /proc/self/statm.
double ResidentMb() {
  std::ifstream in("/proc/self/statm");
  long pages = 0, resident = 0;
  in >> pages >> resident;
  return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

// Where the resident memory is (POPRIDE_BENCH_SMAPS=1): the heap as malloc sees it, then every
// mapping's resident size summed by what it maps, the largest first.
void PrintMemoryBreakdown(const char* when) {
  const struct mallinfo2 mi = mallinfo2();
  std::fprintf(stderr, "-- %s: heap in use %.1f MB, heap free %.1f MB, mmapped %.1f MB\n", when,
               double(mi.uordblks) / 1048576.0, double(mi.fordblks) / 1048576.0,
               double(mi.hblkhd) / 1048576.0);
  std::ifstream in("/proc/self/smaps");
  std::map<std::string, double> kb;
  std::string line, name;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    if (std::isxdigit(static_cast<unsigned char>(line[0])) && line.find('-') < 16) {
      std::istringstream f(line);
      std::string range, perms, off, dev, inode;
      f >> range >> perms >> off >> dev >> inode;
      std::getline(f, name);
      name.erase(0, name.find_first_not_of(' '));
      if (name.empty()) name = "(anonymous)";
    } else if (line.rfind("Rss:", 0) == 0) {
      kb[name] += std::stod(line.substr(4));
    }
  }
  std::vector<std::pair<double, std::string>> rows;
  for (const auto& [n, k] : kb) rows.emplace_back(k, n);
  std::sort(rows.rbegin(), rows.rend());
  for (const auto& [k, n] : rows)
    if (k >= 256) std::fprintf(stderr, "%8.1f MB  %s\n", k / 1024.0, n.c_str());
}

class NullBackend final : public engine::IRenderBackend {
 public:
  int Width() const override { return 2048; }
  int Height() const override { return 1536; }
  engine::TextureId LoadTexture(const std::string&, int* w, int* h) override {
    *w = 256;
    *h = 256;
    return ++_next;
  }
  engine::TextRaster RenderText(const std::string&, int, const std::string& s) override {
    return {++_next, int(s.size()) * 12, 24};
  }
  void FreeTexture(engine::TextureId) override {}
  void BeginFrame(engine::Color) override {}
  void DrawTriangles(engine::TextureId, const engine::Vertex*, int, const int*, int n) override {
    triangles += n / 3;
  }
  void SetClipRect(int, int, int, int) override {}
  void EndFrame() override {}
  bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
  long long triangles = 0;

 private:
  engine::TextureId _next = 0;
};

// Sound that keeps nothing, as the render backend above draws nothing: clip lengths are real
// (from the OGG headers, so effects end when they would), but no call is recorded, so what is
// counted is the game's own work (the recording backend of the tests logs every call).
class NullAudioBackend final : public engine::IAudioBackend {
 public:
  engine::AudioClipHandle LoadClip(const std::string& file, float& lengthSeconds) override {
    engine::OggVorbisInfo info;
    if (!engine::ReadOggVorbisInfo(file, info)) return 0;
    lengthSeconds = float(info.Seconds());
    _lengths.push_back(info.Seconds());
    return engine::AudioClipHandle(_lengths.size());
  }
  void FreeClip(engine::AudioClipHandle) override {}
  int OpenChannel() override {
    for (size_t i = 0; i < _channels.size(); ++i)
      if (!_channels[i].open) {
        _channels[i] = Channel{true};
        return int(i);
      }
    _channels.push_back(Channel{true});
    return int(_channels.size() - 1);
  }
  void CloseChannel(int c) override {
    if (Valid(c)) _channels[size_t(c)] = Channel{};
  }
  void Play(int c, engine::AudioClipHandle clip, bool loop, float) override {
    if (!Valid(c) || clip == 0 || clip > _lengths.size()) return;
    _channels[size_t(c)] = Channel{true, true, loop, Now() + _lengths[clip - 1]};
  }
  void Stop(int c) override {
    if (Valid(c)) _channels[size_t(c)].playing = false;
  }
  void SetVolume(int, float) override {}
  bool IsPlaying(int c) const override {
    if (!Valid(c)) return false;
    const Channel& ch = _channels[size_t(c)];
    return ch.playing && (ch.loop || Now() < ch.end);
  }

 private:
  struct Channel {
    bool open = false, playing = false, loop = false;
    double end = 0;
  };
  bool Valid(int c) const { return c >= 0 && size_t(c) < _channels.size(); }
  static double Now() {
    engine::Engine* e = engine::Engine::Current();
    return e ? e->Time().time : 0.0;
  }
  std::vector<double> _lengths;
  std::vector<Channel> _channels;
};

// The game, started as the program starts it, with its own touch player.
struct Game {
  NullBackend backend;
  NullAudioBackend audio;
  std::unique_ptr<engine::Engine> engine;
  app::AutoPlayer player{1, app::AutoPlayer::Goal{"Safari", "letters", false, "", false}};
  std::vector<app::ScriptTouch> touches;
  double firstFrameMs = 0, gameSceneMs = -1;
  bool touching = true;  // false: the player keeps its hands off (the lobby figure)

  explicit Game(engine::IRenderBackend* render = nullptr) {
    const auto t0 = Clock::now();
    engine::EngineConfig config;
    config.screenWidth = backend.Width();
    config.screenHeight = backend.Height();
    config.seed = 1;
    engine = std::make_unique<engine::Engine>(config);
    engine->SetRenderBackend(render ? render : &backend);
    engine->SetAudioBackend(&audio);
    app::StartFirstScene(*engine);
    // The main scene asked for in the first frame is built at the end of the second, which
    // draws it.
    Frame();
    Frame();
    firstFrameMs = Ms(t0, Clock::now());
    for (int i = 0; i < 600 && gameSceneMs < 0; ++i) {
      Frame();
      if (app::AppController* a = app::AppController::Instance(); a && a->GameLoaded())
        gameSceneMs = Ms(t0, Clock::now());
    }
  }

  void Touches() {
    touches.clear();
    if (!touching) return;
    player.Tick(*engine, engine->Time().time + 1.0 / 60.0, touches);
    const engine::Vec2 s = engine->ScreenSize();
    engine::Input& in = engine->GetInput();
    for (const app::ScriptTouch& t : touches) {
      const float x = t.fx * s.x, y = s.y - t.fy * s.y;  // the input's origin is bottom-left
      switch (t.kind) {
        case engine::RawTouchKind::Down:
          in.QueueTouchDown(t.finger, x, y);
          break;
        case engine::RawTouchKind::Move:
          in.QueueTouchMove(t.finger, x, y);
          break;
        case engine::RawTouchKind::Up:
          in.QueueTouchUp(t.finger, x, y);
          break;
        case engine::RawTouchKind::Cancel:
          in.QueueTouchCancel(t.finger, x, y);
          break;
      }
    }
  }
  void Frame() {
    Touches();
    engine->Frame(1.0f / 60.0f);
  }
  // A frame that is not drawn (the software renderer is slow at this size).
  void StepOnly() {
    Touches();
    engine->Step(1.0f / 60.0f);
  }
  bool Riding() const {
    popride::ExitSystem2* x = popride::ExitSystem2::Instance();
    return x && x->IsActiveAndEnabled();
  }
};

void BM_StartUp(benchmark::State& state) {
  double first = 0, scene = 0;
  for (auto _ : state) {
    Game g;
    first = g.firstFrameMs;
    scene = g.gameSceneMs;
  }
  state.counters["first_frame_ms"] = first;
  state.counters["game_scene_ms"] = scene;
}
BENCHMARK(BM_StartUp)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_RideFrame(benchmark::State& state) {
  Game g;
  // Into the lobby, then into a ride, then ten seconds of riding so balloons, effects and the
  // scenery are all under way.
  for (int i = 0; i < 60 * 20 && !g.Riding(); ++i) g.Frame();
  for (int i = 0; i < 60 * 60 && !g.Riding(); ++i) g.Frame();
  if (!g.Riding()) {
    state.SkipWithError("the player never got into a ride");
    return;
  }
  for (int i = 0; i < 60 * 30; ++i) g.Frame();

  double updateNs = 0, renderNs = 0;
  long long allocs = 0, frames = 0, quiet = 0;
  const bool trace = std::getenv("POPRIDE_BENCH_ALLOCS") != nullptr;
  for (auto _ : state) {
    g.Touches();
    if (trace) {
      std::fprintf(stderr, "== frame %lld\n", frames);
      bench::g_traceAllocations = true;
    }
    const long long a0 = bench::Allocations();
    const auto t0 = Clock::now();
    g.engine->Step(1.0f / 60.0f);
    const auto t1 = Clock::now();
    g.engine->Render();
    const auto t2 = Clock::now();
    bench::g_traceAllocations = false;
    allocs += bench::Allocations() - a0;
    if (bench::Allocations() == a0) ++quiet;
    updateNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
    renderNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    ++frames;
  }
  const double n = frames > 0 ? double(frames) : 1;
  state.counters["update_us"] = updateNs / n / 1000.0;
  state.counters["render_us"] = renderNs / n / 1000.0;
  state.counters["allocs_per_frame"] = double(allocs) / n;
  // Frames that allocated nothing; the others are mostly pooled objects woken for the first time.
  state.counters["quiet_frames_pct"] = 100.0 * double(quiet) / n;
}
BENCHMARK(BM_RideFrame)->Iterations(3600)->Unit(benchmark::kMicrosecond);

// Memory with real textures: the software renderer of the headless platform keeps every picture
// in memory as a window's renderer would.
// The live textures' pixel memory in MB; with POPRIDE_BENCH_TEXTURES=1 every one is listed.
double TextureMb(engine::HeadlessPlatform& platform, const char* when) {
  const bool list = std::getenv("POPRIDE_BENCH_TEXTURES") != nullptr;
  if (list) std::fprintf(stderr, "-- textures in the %s\n", when);
  size_t bytes = 0;
  for (const auto& [file, n] : platform.Backend().TextureBytes()) {
    bytes += n;
    if (list) std::fprintf(stderr, "%8.2f MB  %s\n", double(n) / (1024.0 * 1024.0), file.c_str());
  }
  return double(bytes) / (1024.0 * 1024.0);
}

void BM_Memory(benchmark::State& state) {
  double lobbyMb = 0, rideMb = 0;
  for (auto _ : state) {
    engine::HeadlessPlatform platform(2048, 1536);
    Game g(&platform.RenderBackend());
    // The lobby as a child first sees it: the splash played out, "GameScene" in, nothing tapped
    // yet (the player taps a world within seconds, and then the figure would be a ride's).
    // Drawn once a second, so every picture on screen is loaded as it would be.
    g.touching = false;
    for (int i = 0; i < 60 * 8; ++i) i % 60 ? g.StepOnly() : g.Frame();
    g.Frame();
    lobbyMb = ResidentMb();
    g.touching = true;
    state.counters["lobby_texture_mb"] = TextureMb(platform, "lobby");
    if (std::getenv("POPRIDE_BENCH_SMAPS")) PrintMemoryBreakdown("lobby");
    for (int i = 0; i < 60 * 60 && !g.Riding(); ++i) i % 60 ? g.StepOnly() : g.Frame();
    for (int i = 0; i < 60 * 20; ++i) i % 60 ? g.StepOnly() : g.Frame();
    rideMb = ResidentMb();
    state.counters["ride_texture_mb"] = TextureMb(platform, "ride");
    if (std::getenv("POPRIDE_BENCH_SMAPS")) PrintMemoryBreakdown("ride");
    // The lobby again after the child leaves the ride through the X: what a second ride starts
    // from. A player that leaves takes over.
    g.player = app::AutoPlayer(2, app::AutoPlayer::Goal{"Safari", "letters", true, "ride", false});
    auto* app = app::AppController::Instance();
    int left = 0;
    for (; left < 60 * 600 && app && app->InRide(); ++left) left % 60 ? g.StepOnly() : g.Frame();
    if (std::getenv("POPRIDE_BENCH_SMAPS"))
      std::fprintf(stderr, "-- left the ride after %.1f s\n", left / 60.0);
    g.touching = false;
    for (int i = 0; i < 60 * 5; ++i) i % 60 ? g.StepOnly() : g.Frame();
    g.Frame();
    state.counters["lobby_again_mb"] = app && !app->InRide() ? ResidentMb() : -1;
    state.counters["lobby_again_texture_mb"] = TextureMb(platform, "lobby after the ride");
  }
  state.counters["lobby_mb"] = lobbyMb;
  state.counters["ride_mb"] = rideMb;
}
BENCHMARK(BM_Memory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
