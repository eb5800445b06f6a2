// Delayed calls. ManagerTime::Delay(seconds, owner, action) runs the action once, from the frame
// loop (frame step 2), on the first frame on which `seconds` of game time have passed since the
// call; never inside the call, so Delay(0, this, a) runs `a` on the next frame.
//
// The first ManagerTime to wake becomes the instance; a later one destroys its own node. Pending
// delays are timed sequences of the instance: they are dropped by CancelDelay, StopAll, or when
// the instance's node is deactivated or destroyed. Without an instance every call does nothing.
#pragma once

#include <functional>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

// Identifies one pending delay; default (none) when no delay was started. Cancelling a handle of
// a delay that already ran or was cancelled does nothing.
using DelayHandle = engine::SequenceHandle;

class ManagerTime : public engine::Component {
 public:
  // The single instance, or nullptr.
  static ManagerTime* Instance() { return InstanceRef().Get(); }

  // Starts one pending delay; returns no handle (and drops the action) without an instance.
  // `owner` is the object the action belongs to (usually `this`): the action is skipped when the
  // owner is gone by then. There is no form without one.
  static DelayHandle Delay(float delayTime, const engine::Object* owner,
                           std::function<void()> action);
  static DelayHandle Delay(float delayTime, std::function<void()> action) = delete;
  static DelayHandle Delay(float delayTime, std::nullptr_t, std::function<void()> action) = delete;
  static void CancelDelay(DelayHandle handle);
  // Cancels every pending delay of the instance.
  static void StopAll();
  // Delays scheduled and not yet run or cancelled (0 without an instance).
  static size_t PendingCount();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // A Ref: it reads empty once the instance is gone, so nothing survives an Engine.
  static engine::Ref<ManagerTime>& InstanceRef() { return engine::SingleInstance<ManagerTime>(); }
};

}  // namespace WumoLibs
