// The engine's frame loop over a busy scene: 1,000 nodes with sprites, 300 running tweens,
// 50 timed sequences and 200 live particles. Reports time per frame and heap allocations per
// steady frame (goal: none).
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/tween.h"
#include "platform/core/world.h"

using namespace engine;

namespace {

// Ticks forever on a timed sequence, as idle prompts and spawners do.
struct Ticker : Component {
  // Start hands the loop a Ref, not a bare this: the coroutine sleeps between ticks and the
  // component can be destroyed meanwhile, hence the second test of self after the wait.
  int ticks = 0;
  void Start() override { StartSequence(this, Loop(Ref<Ticker>(this))); }
  static Task Loop(Ref<Ticker> self) {
    while (self) {
      co_await Wait(0.25f);
      if (self) ++self->ticks;
    }
  }
};

struct BusyScene {
  Engine engine{Config()};
  static EngineConfig Config() {
    EngineConfig c;
    c.screenWidth = 2048;
    c.screenHeight = 1536;
    c.seed = 7;
    return c;
  }
  nlohmann::json particlesJson = nlohmann::json::parse(R"({"name": "Sparks", "components": [
      {"type": "ParticleSystem", "maxParticles": 100, "rateOverTime": 60, "startLifetime": [2, 2],
       "startSpeed": [1, 2], "shape": "circle", "radius": 1, "sortingLayer": "Effects"}]})");

  BusyScene() {
    Node* root = engine.GetWorld().CreateScene("Bench")->Root();
    auto sprite = engine.GetResources().Load<Sprite>("sprites/test/sun");
    auto& tweens = engine.Tweens();
    for (int i = 0; i < 1000; ++i) {
      Node* n = root->CreateChild("n");
      // Lays the nodes out in 40 columns and 25 rows: i = 999 gives column 39 and row 24, so x =
      // 9.5 and y = 7.4.
      n->SetLocalPosition({float(i % 40) * 0.5f - 10, float(i / 40) * 0.6f - 7});
      auto* sr = n->AddComponent<SpriteRenderer>();
      sr->SetSprite(sprite);
      if (i < 300)
        tweens.MoveLocalY(n, n->LocalPosition().y + 0.5f, 0.8f + 0.001f * i)
            .SetLoops(-1, LoopType::Yoyo);
      if (i < 50) n->AddComponent<Ticker>();
    }
    // At 60 particles a second living 2 s, a system would hold 120, so maxParticles caps it at
    // 100; two systems make the 200 live particles.
    for (int k = 0; k < 2; ++k) {
      LoadContext ctx("bench", &engine.GetResources());
      NodeBuilder b(ctx);
      auto ps = b.BuildRoot(particlesJson);
      b.Finish();
      root->AddChild(std::move(ps))->SetLocalPosition({float(k) * 4 - 2, 0});
    }
    // 240 frames are 4 s, twice a particle's lifetime, so both systems are full and replacing dead
    // particles before anything is measured.
    for (int f = 0; f < 240; ++f) engine.Frame(1 / 60.f);  // warm up: pools and buffers settle
  }
};

void BM_Frame(benchmark::State& state) {
  BusyScene scene;
  // Read after the scene is built and warmed up, so set-up allocations stay out of the figure.
  long long before = bench::Allocations();
  long long frames = 0;
  for (auto _ : state) {
    scene.engine.Frame(1 / 60.f);
    ++frames;
  }
  state.counters["allocs_per_frame"] =
      benchmark::Counter(double(bench::Allocations() - before) / double(frames ? frames : 1));
}
BENCHMARK(BM_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
