// The landscape's per-frame work: LevelManager::UpdateFrame over a world's parallax layers at
// cruising speed (moving frames) and standing still, with the heap allocations it makes per frame
// (expected: none; the layers loop over arrays collected at Init).
#include <benchmark/benchmark.h>

#include <string>

#include "alloc_counter.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/scenes.h"
#include "platform/core/world.h"
#include "ride/level_manager.h"

namespace {

const char* const kWorlds[] = {"Classic", "Safari", "Jungle", "Dino",  "Yard",
                               "Farm",    "Arctic", "Air",    "Sea",   "UnderWater"};

// state.range(0): the world; state.range(1): 1 riding at cruising speed, 0 standing still.
void BM_LandscapeFrame(benchmark::State& state) {
  const std::string world = kWorlds[state.range(0)];
  const bool riding = state.range(1) != 0;
  engine::Engine engine{engine::EngineConfig{}};
  engine.GetWorld().CreateScene("App")->Root()->CreateChild("Main Camera")->AddComponent<engine::Camera>();
  engine::Scene* scene = engine.Scenes().LoadSceneNow(world);
  popride::LevelManager* level = scene ? scene->FindComponent<popride::LevelManager>() : nullptr;
  if (!level) {
    state.SkipWithError(("no landscape " + world).c_str());
    return;
  }
  level->Init();
  const float d = riding ? 5.6f / 60 : 0;
  long long frames = 0, allocs = 0;
  for (auto _ : state) {
    const long long a0 = bench::Allocations();
    level->UpdateFrame(d);
    allocs += bench::Allocations() - a0;
    ++frames;
  }
  state.SetLabel(world + (riding ? " riding" : " standing"));
  state.counters["allocs_per_frame"] = frames ? double(allocs) / double(frames) : 0;
}

void Worlds(benchmark::internal::Benchmark* b) {
  for (int w = 0; w < 10; ++w)
    for (int riding : {1, 0}) b->Args({w, riding});
}

BENCHMARK(BM_LandscapeFrame)->Apply(Worlds)->Unit(benchmark::kMicrosecond)->Iterations(6000);

}  // namespace

BENCHMARK_MAIN();
