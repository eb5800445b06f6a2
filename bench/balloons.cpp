// The balloon system's frame: the real template with 30 live balloons of every family, a finger
// sliding back and forth across them (popping, marks, voices) and the system's own spawning.
// Reports the time per frame (engine step plus UpdateFrame) and heap allocations per frame, over
// all frames and over steady frames (those in which nothing rose or burst).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "alloc_counter.h"
#include "balloons/item_balloon.h"
#include "balloons/modified_balloon_system.h"
#include "lib/time/manager_time.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"

namespace {

using popride::BalloonMode;
using popride::DataSpawnPoint;
using popride::ModifiedBalloonSystem;

struct Rig {
  engine::RecordingAudioBackend audio;
  std::unique_ptr<engine::Engine> app;
  ModifiedBalloonSystem* sys = nullptr;

  Rig() {
    engine::EngineConfig c;
    c.seed = 3;
    app = std::make_unique<engine::Engine>(c);
    app->SetAudioBackend(&audio);
    engine::Sinks().echoInfoToStderr = false;
    engine::Node* root = app->GetWorld().CreateScene("Game")->Root();
    root->CreateChild("Main Camera")->AddComponent<engine::Camera>();
    root->CreateChild("Time")->AddComponent<WumoLibs::ManagerTime>();
    engine::Instantiate("templates/ManagerSounds", root);
    engine::Node* n = engine::Instantiate("templates/balloons/BalloonSystem", root);
    sys = n ? n->GetComponent<ModifiedBalloonSystem>() : nullptr;
    if (!sys) return;
    sys->Init();
    sys->Activate("letters", "Safari", BalloonMode::ANGLE, nullptr);
  }

  // Raises balloons at random on-screen points until 30 are live (or the pools run dry).
  int Fill() {
    engine::Random& r = app->GetRandom();
    int risen = 0;
    for (int tries = 0; sys->LiveBalloons().size() < 30 && tries < 12; ++tries) {
      DataSpawnPoint p =
          DataSpawnPoint::Create({r.Range(-9.0f, 9.0f), r.Range(-7.0f, 5.0f), 0}, 0.2f, 0.4f);
      bool ok = false;
      switch (tries % 6) {
        case 0:
          ok = sys->CreateBalloon_Smiles(p);
          break;
        case 1:
          ok = sys->CreateBalloon_Value(p);
          break;
        case 2:
          ok = sys->CreateBalloon_PopFun(p);
          break;
        case 3:
          ok = sys->CreateBalloon_Weather(p);
          break;
        case 4:
          ok = sys->CreateBalloon_VehicleAction(p);
          break;
        default:
          ok = sys->CreateBalloon_Secondary(p);
          break;
      }
      risen += ok;
    }
    return risen;
  }
};

void BM_BalloonFrame(benchmark::State& state) {
  Rig rig;
  if (!rig.sys) {
    state.SkipWithError("balloon system template did not load");
    return;
  }
  constexpr float kDt = 1.0f / 60;
  engine::Input& input = rig.app->GetInput();
  const bool finger = state.range(0) != 0;
  if (finger) input.QueueTouchDown(0, 100, 500);
  long long frames = 0, allocs = 0, steadyFrames = 0, steadyAllocs = 0, updateAllocs = 0;
  double live = 0;
  for (auto _ : state) {
    // The finger sweeps the screen every 2 s, at a height that wanders.
    const double t = double(frames) * kDt;
    const float x = float(1024 + 950 * std::sin(t * 3.14159));
    const float y = float(768 + 600 * std::sin(t * 0.7));
    const long long a0 = bench::Allocations();
    if (finger) input.QueueTouchMove(0, x, y);
    const size_t before = rig.sys->LiveBalloons().size();
    int risingBefore = 0;
    for (auto& b : rig.sys->LiveBalloons())
      risingBefore += b->State() == popride::ItemBalloon::kRising;
    rig.app->Step(kDt);
    const long long a1 = bench::Allocations();
    // No ride is linked: the system rides at full speed, a tenth of the cruise.
    rig.sys->UpdateFrame(5.6f * kDt * 0.1f);
    updateAllocs += bench::Allocations() - a1;
    const size_t after = rig.sys->LiveBalloons().size();
    int rising = 0;
    for (auto& b : rig.sys->LiveBalloons()) rising += b->State() == popride::ItemBalloon::kRising;
    const long long used = bench::Allocations() - a0;
    allocs += used;
    if (before == after && rising == risingBefore) {
      ++steadyFrames;
      steadyAllocs += used;
    }
    live += double(after);
    ++frames;
    state.PauseTiming();
    rig.Fill();
    state.ResumeTiming();
  }
  // Of those, made inside the balloon system's UpdateFrame (the rest: engine step, sounds, marks).
  state.counters["update_allocs_per_frame"] = frames ? double(updateAllocs) / double(frames) : 0;
  state.counters["live_balloons"] = frames ? live / double(frames) : 0;
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
  state.counters["allocs_per_steady_frame"] =
      steadyFrames ? double(steadyAllocs) / double(steadyFrames) : 0;
}
// Arg 1: with the sweeping finger (pops, marks, voices); 0: balloons rising and spawning only.
BENCHMARK(BM_BalloonFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The same scene without the balloon system's frame and without touches: what the engine's own
// step costs around it (tweens of the floating balloons, particles, sounds).
void BM_EngineStepAround(benchmark::State& state) {
  Rig rig;
  if (!rig.sys) {
    state.SkipWithError("balloon system template did not load");
    return;
  }
  rig.Fill();
  for (int i = 0; i < 120; ++i) rig.app->Step(1.0f / 60);
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long a0 = bench::Allocations();
    rig.app->Step(1.0f / 60);
    allocs += bench::Allocations() - a0;
    ++frames;
  }
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}
BENCHMARK(BM_EngineStepAround)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace

BENCHMARK_MAIN();
