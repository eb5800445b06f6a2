// The tween manager's step over 300 running tweens on 300 nodes: time per Step and heap
// allocations per Step (steady frames should make none), the same with tweens being killed
// and made again every frame, which the pool is there to keep allocation-free, and with owned
// callbacks on every tween.
#include "platform/core/tween.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace {

using engine::Ease;
using engine::LoopType;
using engine::Node;
using engine::TweenManager;
using engine::Vec3;

constexpr int kNodes = 300;
constexpr float kDt = 1 / 60.0f;

// Every fourth node gets one of: a yoyo move, a yoyo scale, an endless turn, a hopping jump.
void StartTween(TweenManager& tw, Node* n, int i) {
  float d = 0.5f + 0.01f * float(i % 50);
  switch (i % 4) {
    case 0:
      tw.MoveLocal(n, {float(i % 7), 1, 0}, d)
          .SetLoops(-1, LoopType::Yoyo)
          .SetEase(Ease::InOutQuad);
      break;
    case 1:
      tw.Scale(n, 1.5f, d).SetLoops(-1, LoopType::Yoyo);
      break;
    case 2:
      tw.RotateLocal(n, 90, d)
          .SetRelative()
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Incremental);
      break;
    default:
      tw.JumpLocal(n, {1, 0, 0}, 2, 2, d).SetLoops(-1, LoopType::Restart);
      break;
  }
}

struct Scene {
  engine::Engine app;
  std::vector<Node*> nodes;

  Scene() {
    app.Tweens().SetCapacity(kNodes + 64, 16);
    Node* root = app.GetWorld().CreateScene("Bench")->Root();
    for (int i = 0; i < kNodes; ++i) nodes.push_back(root->CreateChild("node"));
    for (int i = 0; i < kNodes; ++i) StartTween(app.Tweens(), nodes[i], i);
    for (int i = 0; i < 10; ++i) app.Tweens().Step(kDt);  // warm up
  }
};

void BM_TweenStep(benchmark::State& state) {
  Scene scene;
  TweenManager& tw = scene.app.Tweens();
  long long before = bench::Allocations();
  for (auto _ : state) tw.Step(kDt);
  state.counters["allocs_per_step"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["tweens"] = tw.ActiveCount();
}
BENCHMARK(BM_TweenStep);

// Ten nodes a frame lose their tween (killed by target) and get a new one with a callback.
void BM_TweenStepWithChurn(benchmark::State& state) {
  Scene scene;
  TweenManager& tw = scene.app.Tweens();
  int completed = 0, next = 0;
  long long before = bench::Allocations();
  for (auto _ : state) {
    for (int k = 0; k < 10; ++k, next = (next + 1) % kNodes) {
      Node* n = scene.nodes[next];
      tw.Kill(n);
      tw.MoveLocalY(n, 2, 0.3f).OnComplete(n, [&completed] { ++completed; });
    }
    tw.Step(kDt);
  }
  state.counters["allocs_per_step"] =
      double(bench::Allocations() - before) / double(state.iterations());
  benchmark::DoNotOptimize(completed);
}
BENCHMARK(BM_TweenStepWithChurn);

// Callbacks on every tween: each has an OnUpdate owned by its node, and a third of the nodes also
// run an endless sequence of callback steps, so every step checks those owners too.
void BM_TweenStepWithCallbacks(benchmark::State& state) {
  Scene scene;
  TweenManager& tw = scene.app.Tweens();
  tw.SetCapacity(2 * kNodes, kNodes / 3 + 16);
  long long updates = 0;
  for (int i = 0; i < kNodes; ++i) {
    Node* n = scene.nodes[i];
    tw.Kill(n);
    tw.MoveLocalY(n, 2, 0.5f).SetLoops(-1, LoopType::Yoyo).OnUpdate(n, [&updates] { ++updates; });
    if (i % 3 == 0) {
      tw.Sequence()
          .AppendInterval(0.2f)
          .AppendCallback(n, [&updates] { ++updates; })
          .AppendInterval(0.2f)
          .AppendCallback(n, [&updates] { ++updates; })
          .SetLoops(-1);
    }
  }
  for (int i = 0; i < 10; ++i) tw.Step(kDt);  // warm up
  long long before = bench::Allocations();
  for (auto _ : state) tw.Step(kDt);
  state.counters["allocs_per_step"] =
      double(bench::Allocations() - before) / double(state.iterations());
  state.counters["tweens"] = tw.ActiveCount();
  benchmark::DoNotOptimize(updates);
}
BENCHMARK(BM_TweenStepWithCallbacks);

}  // namespace

BENCHMARK_MAIN();
