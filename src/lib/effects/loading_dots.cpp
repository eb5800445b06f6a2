/*
 * Runs an endless sequence that shows 1, 2, 3 and then 0 dots, one step apart, by switching the
 * dot nodes on and off. Play goes through Stop first, so the stored handle stands for a single
 * cycle.
 */
#include "lib/effects/loading_dots.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sequence.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::LoadingDots);

namespace WumoLibs {

void LoadingDots::Fields(engine::FieldVisitor& f) {
  f("arrayDots", arrayDots);
  f("speed", speed);
}

void LoadingDots::Awake() { Show(0); }

void LoadingDots::Show(int count) {
  for (size_t i = 0; i < arrayDots.size(); ++i)
    if (engine::Node* d = arrayDots[i].Get()) d->SetActive(int(i) < count);
}

namespace {
engine::Task Cycle(engine::Ref<LoadingDots> self, float step) {
  for (;;) {
    for (int count : {1, 2, 3, 0}) {
      // Tested after each wait, because the component may be gone by then.
      if (!self) co_return;
      self->ShowDots(count);
      co_await engine::Wait(step);
    }
  }
}
}  // namespace

void LoadingDots::Play() {
  Stop();
  // A zero or negative speed becomes 0.01 seconds, so the endless loop still waits at each step.
  _cycle = engine::StartSequence(this, Cycle(this, speed > 0 ? speed : 0.01f));
}

void LoadingDots::Stop() {
  engine::StopSequence(_cycle);
  _cycle = {};
  Show(0);
}

bool LoadingDots::IsPlaying() const {
  engine::Engine* e = engine::Engine::Current();
  return e && e->Sequences().IsRunning(_cycle);
}

}  // namespace WumoLibs
