/*
 * Runs delayed calls as coroutines owned by the single manager instance. Delay starts a RunDelay,
 * which waits and then checks the caller's owner object before acting. StopAll and PendingCount go
 * by the manager's ownership, so they cover the delays of all callers together.
 */
#include "lib/time/manager_time.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace WumoLibs {

namespace {

// Parameters are held by value because the coroutine outlives the call to Delay; the Ref reads
// empty once the owner is gone, where a plain pointer would dangle.
engine::Task RunDelay(float delayTime, engine::Ref<const engine::Object> owner,
                      std::function<void()> action) {
  co_await engine::Wait(delayTime);
  if (owner && action) action();
}

}  // namespace

void ManagerTime::Awake() {
  ManagerTime* current = InstanceRef().Get();
  if (current && current != this) {
    engine::Destroy(node());
    return;
  }
  InstanceRef() = this;
}

void ManagerTime::OnDestroy() {
  // A rejected duplicate must not clear the surviving instance's entry.
  if (InstanceRef() == this) InstanceRef().Reset();
}

DelayHandle ManagerTime::Delay(float delayTime, const engine::Object* owner,
                               std::function<void()> action) {
  ManagerTime* m = Instance();
  if (!m) return {};
  // RunDelay would take a null owner for one already gone and skip the action silently.
  if (!owner) {
    engine::LogError("ManagerTime: a delayed call without an owner is refused");
    return {};
  }
  return engine::StartSequence(m, RunDelay(delayTime, owner, std::move(action)),
                               engine::SequencePhase::Delays);
}

void ManagerTime::CancelDelay(DelayHandle handle) { engine::StopSequence(handle); }

void ManagerTime::StopAll() {
  if (ManagerTime* m = Instance()) engine::StopAllSequences(m);
}

size_t ManagerTime::PendingCount() {
  ManagerTime* m = Instance();
  engine::Engine* e = engine::Engine::Current();
  return m && e ? e->Sequences().CountOwnedBy(m) : 0;
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerTime);
