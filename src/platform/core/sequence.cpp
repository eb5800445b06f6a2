/*
 * Runs coroutines in slots tied to an owning component. StartSequence runs the first segment
 * immediately; an awaiter then parks the innermost coroutine with a wait condition, and each
 * Resume pass checks the waits in start order and continues those that are due. Nested tasks share
 * their root's slot, whose leaf says which coroutine to resume. Slots are reused, so handles and
 * order entries carry a generation that exposes stale ones. Freed coroutine frames are cached per
 * thread.
 */
#include "platform/core/sequence.h"

#include <algorithm>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"

namespace engine {
namespace {

// Step sums and authored durations are floats: without some slack, Wait(0.3f) after three steps of
// 0.1f would wait a fourth frame.
constexpr double kTimeSlack = 1e-5;

// Rethrowing is the way to look inside an exception_ptr; the catch-all covers thrown values that
// are not std::exception.
void LogEscaped(const std::exception_ptr& e) {
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& ex) {
    LogError(std::string("Sequence stopped by an exception: ") + ex.what());
  } catch (...) {
    LogError("Sequence stopped by an exception");
  }
}

}  // namespace

// --- Task awaiters -------------------------------------------------------------------------------

std::coroutine_handle<> detail::FinalAwaiter::await_suspend(TaskHandle h) noexcept {
  TaskPromise& p = h.promise();
  // A finished child hands control straight to its parent, which becomes the leaf again. A
  // finished root has no parent, so the no-op handle returns control to RunSlot.
  if (p.parent) {
    p.scheduler->SetLeaf(p.slot, p.parent);
    return p.parent;
  }
  return std::noop_coroutine();
}

void detail::TimeAwaiter::await_suspend(TaskHandle h) {
  h.promise().scheduler->ParkTime(h, seconds);
}

void detail::FrameAwaiter::await_suspend(TaskHandle h) {
  h.promise().scheduler->Park(h, endOfFrame ? SequenceScheduler::WaitKind::EndOfFrame
                                            : SequenceScheduler::WaitKind::NextFrame);
}

void detail::AsyncAwaiter::await_suspend(TaskHandle h) {
  h.promise().scheduler->ParkAsync(h, op.get());
}

std::coroutine_handle<> detail::TaskAwaiter::await_suspend(TaskHandle parent) {
  TaskPromise& pp = parent.promise();
  TaskPromise& cp = child._h.promise();
  // The child joins the parent's slot, so whatever it later waits on is recorded for the whole
  // chain.
  cp.scheduler = pp.scheduler;
  cp.slot = pp.slot;
  cp.parent = parent;
  pp.scheduler->SetLeaf(pp.slot, child._h);
  return child._h;  // the child's first segment runs now
}

void detail::TaskAwaiter::await_resume() {
  // Surfaces the child's exception at the parent's co_await, where the parent can catch it. One
  // that reaches the root uncaught is logged by RunSlot.
  if (child._h && child._h.promise().error) std::rethrow_exception(child._h.promise().error);
}

// --- Scheduler -----------------------------------------------------------------------------------

SequenceScheduler::SequenceScheduler(const FrameTime& time) : _time(time) {}

SequenceScheduler::~SequenceScheduler() { StopAll(); }

SequenceHandle SequenceScheduler::StartSequence(Component* owner, Task task, SequencePhase phase) {
  if (!task) return {};
  if (!owner || owner->IsDestroyed() || !owner->Enabled() || !owner->node() ||
      !owner->node()->ActiveInHierarchy()) {
    LogWarning("A sequence was not started: its owner is missing or inactive");
    return {};
  }
  uint32_t index;
  if (!_freeSlots.empty()) {
    index = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    index = uint32_t(_slots.size());
    _slots.emplace_back();
  }
  Slot& s = _slots[index];
  s.used = true;
  s.running = false;
  s.stopRequested = false;
  s.phase = phase;
  s.owner = owner;
  // Remembered so that an owner disabled and enabled again between two passes still ends the
  // sequence, although it looks active both times.
  s.ownerDisableCount = owner->DisableCount();
  s.root = task.Release();
  s.leaf = s.root;
  s.wait = WaitKind::None;
  s.test = nullptr;
  s.testArg = nullptr;
  s.op = nullptr;
  s.root.promise().scheduler = this;
  s.root.promise().slot = index;
  SequenceHandle h{index, s.generation};
  // Entered before the first segment runs, so sequences started from inside it come later in the
  // order.
  _order.push_back({index, s.generation});
  ++_live;
  RunSlot(index);
  // A sequence that ended within its first segment yields an empty handle.
  return IsRunning(h) ? h : SequenceHandle{};
}

void SequenceScheduler::StopSequence(SequenceHandle h) {
  if (!h.Valid() || h.index >= _slots.size()) return;
  Slot& s = _slots[h.index];
  if (!s.used || s.generation != h.generation) return;
  if (s.running)
    s.stopRequested = true;  // cannot destroy a frame that is executing: done when it suspends
  else
    Free(h.index);
}

void SequenceScheduler::StopAllSequences(const Component* owner) {
  if (!owner) return;
  // The size is read again each time, since freeing a frame can run destructors that start
  // sequences and add slots.
  for (uint32_t i = 0; i < _slots.size(); ++i) {
    Slot& s = _slots[i];
    if (s.used && s.owner.Raw() == owner) StopSequence({i, s.generation});
  }
}

size_t SequenceScheduler::CountOwnedBy(const Component* owner) const {
  size_t n = 0;
  // A sequence asked to stop while running no longer counts, even though its slot is still in use.
  for (const Slot& s : _slots)
    if (s.used && !s.stopRequested && owner && s.owner.Raw() == owner) ++n;
  return n;
}

void SequenceScheduler::StopAll() {
  for (uint32_t i = 0; i < _slots.size(); ++i)
    if (_slots[i].used) StopSequence({i, _slots[i].generation});
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  if (!h.Valid() || h.index >= _slots.size()) return false;
  const Slot& s = _slots[h.index];
  return s.used && s.generation == h.generation && !s.stopRequested;
}

void SequenceScheduler::Resume(SequencePhase phase) {
  // Only the Delays pass advances the frame count, so it has to run once per frame for other waits
  // to come due.
  if (phase == SequencePhase::Delays) ++_frame;
  // Sequences started during this pass are appended and not visited, and a sequence is visited
  // once: so what suspends during a pass (EndOfFrame included) waits for the next one.
  const size_t n = _order.size();
  for (size_t i = 0; i < n; ++i) {
    const OrderEntry e = _order[i];
    Slot& s = _slots[e.index];
    // The slot may have been freed, or freed and reused, since this entry was added.
    if (!s.used || s.generation != e.generation) continue;
    if (s.stopRequested || !OwnerAlive(s)) {
      Free(e.index);
      continue;
    }
    bool due;
    // A predicate that throws ends only its own sequence; the pass goes on.
    try {
      due = Due(s, phase);
    } catch (...) {
      LogEscaped(std::current_exception());
      Free(e.index);
      continue;
    }
    if (due) RunSlot(e.index);
  }
  // Stale entries are removed after the loop, because removing them during it would shift the
  // indices being visited.
  if (_orderDirty) Compact();
}

bool SequenceScheduler::OwnerAlive(const Slot& s) const {
  const Component* c = s.owner.Get();
  return c && c->Enabled() && c->node() && c->node()->ActiveInHierarchy() &&
         c->DisableCount() == s.ownerDisableCount;
}

bool SequenceScheduler::Due(Slot& s, SequencePhase phase) const {
  // End-of-frame waits ignore the sequence's own phase and the frame count.
  if (s.wait == WaitKind::EndOfFrame) return phase == SequencePhase::EndOfFrame;
  // Every other wait lasts at least until the next frame: parked in frame 7, it is first tested in
  // frame 8, even for a wait of zero seconds.
  if (phase != s.phase || _frame <= s.waitFrame) return false;
  switch (s.wait) {
    case WaitKind::Time:
      return _time.time - s.waitStart + kTimeSlack >= s.waitSeconds;
    case WaitKind::Predicate:
      return s.test(s.testArg);
    case WaitKind::Async:
      return s.op->isDone;
    case WaitKind::NextFrame:
    case WaitKind::None:
    case WaitKind::EndOfFrame:
      return true;
  }
  return true;
}

void SequenceScheduler::RunSlot(uint32_t index) {
  detail::TaskHandle leaf;
  {
    Slot& s = _slots[index];
    s.running = true;
    // Cleared so that a wait still at None after the resume shows that nothing parked the
    // sequence.
    s.wait = WaitKind::None;
    leaf = s.leaf;
  }
  leaf.resume();  // may start or stop other sequences: _slots may move
  Slot& s = _slots[index];
  s.running = false;
  // Tested first, so an exception is logged even if a stop was also requested.
  if (s.root.done()) {
    if (s.root.promise().error) LogEscaped(s.root.promise().error);
    // Suspended without a wait, the sequence would have nothing to wake it, so it is freed like a
    // stopped one.
    Free(index);
  } else if (s.stopRequested || s.wait == WaitKind::None) {
    Free(index);
  }
}

void SequenceScheduler::Free(uint32_t index) {
  Slot& s = _slots[index];
  // Copied out because the slot is emptied and offered for reuse before the frame is destroyed; a
  // destructor that starts a sequence may take this very slot.
  detail::TaskHandle root = s.root;
  s.used = false;
  s.running = false;
  s.stopRequested = false;
  s.root = {};
  s.leaf = {};
  s.owner.Reset();
  s.test = nullptr;
  s.testArg = nullptr;
  s.op = nullptr;
  s.wait = WaitKind::None;
  // Makes old handles fail: after {3, 5} is freed, slot 3 carries generation 6. Zero is skipped on
  // wrap-around.
  if (++s.generation == 0) s.generation = 1;
  _freeSlots.push_back(index);
  --_live;
  _orderDirty = true;
  // Last: the frame's destructors may start or stop sequences.
  if (root) root.destroy();
}

// A reused slot can have several entries here; only the one with the current generation stays, and
// start order is kept.
void SequenceScheduler::Compact() {
  _orderDirty = false;
  auto stale = [this](const OrderEntry& e) {
    const Slot& s = _slots[e.index];
    return !s.used || s.generation != e.generation;
  };
  _order.erase(std::remove_if(_order.begin(), _order.end(), stale), _order.end());
}

void SequenceScheduler::Park(detail::TaskHandle h, WaitKind kind) {
  Slot& s = _slots[h.promise().slot];
  // The coroutine that parks may be a nested child, so the leaf is set here for RunSlot to resume.
  s.leaf = h;
  s.wait = kind;
  s.waitFrame = _frame;
}

void SequenceScheduler::ParkTime(detail::TaskHandle h, float seconds) {
  Park(h, WaitKind::Time);
  Slot& s = _slots[h.promise().slot];
  s.waitStart = _time.time;
  // The comparison is false for NaN, which is what sends it to zero.
  s.waitSeconds = seconds > 0 ? double(seconds) : 0.0;  // also NaN -> 0
}

// The test runs on each eligible pass, so arg must stay valid until the sequence resumes or is
// freed.
void SequenceScheduler::ParkTest(detail::TaskHandle h, bool (*test)(void*), void* arg) {
  Park(h, WaitKind::Predicate);
  Slot& s = _slots[h.promise().slot];
  s.test = test;
  s.testArg = arg;
}

void SequenceScheduler::ParkAsync(detail::TaskHandle h, const AsyncOperation* op) {
  Park(h, WaitKind::Async);
  // Stored as a plain pointer, so the operation must outlive the wait.
  _slots[h.promise().slot].op = op;
}

// --- Shorthands ----------------------------------------------------------------------------------

SequenceHandle StartSequence(Component* owner, Task task, SequencePhase phase) {
  // Without a current engine these shorthands do nothing, and starting returns an empty handle.
  Engine* e = Engine::Current();
  return e ? e->Sequences().StartSequence(owner, std::move(task), phase) : SequenceHandle{};
}

void StopSequence(SequenceHandle h) {
  if (Engine* e = Engine::Current()) e->Sequences().StopSequence(h);
}

void StopAllSequences(const Component* owner) {
  if (Engine* e = Engine::Current()) e->Sequences().StopAllSequences(owner);
}

// --- Coroutine frames ------------------------------------------------------------------------------

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kReuseFrames = false;  // the sanitizer should see every frame's end
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kReuseFrames = false;
#else
// The checks are nested because a compiler lacking __has_feature could not parse it within a
// combined #if condition.
constexpr bool kReuseFrames = true;
#endif
#else
constexpr bool kReuseFrames = true;
#endif

// Frames up to 1 KiB, in 64-byte classes; a freed frame holds the link to the next free one,
// so keeping it costs nothing. Plain pointers: nothing to destroy at thread exit, when late
// frames may still be freed.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kFrameClasses = 16;
struct FreeFrame {
  FreeFrame* next;
};
thread_local FreeFrame* t_freeFrames[kFrameClasses] = {};

// Rounds up to whole grains: 64 bytes gives class 1, 65 gives class 2, 1024 gives class 16, and
// 1025 gives 17, which is beyond the cached range.
std::size_t FrameClass(std::size_t size) { return (size + kFrameGrain - 1) / kFrameGrain; }

}  // namespace

namespace detail {

void* TaskPromise::operator new(std::size_t size) {
  const std::size_t c = FrameClass(size);
  if (!kReuseFrames || c == 0 || c > kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = t_freeFrames[c - 1]) {
    t_freeFrames[c - 1] = f->next;
    return f;
  }
  // Allocates the full class size, not the requested one, so the block can later serve any frame
  // of that class.
  return ::operator new(c * kFrameGrain);
}

void TaskPromise::operator delete(void* frame, std::size_t size) noexcept {
  if (!frame) return;
  // The size must be the one given to operator new, so that both sides pick the same class. The
  // block joins the list of the thread that frees it.
  const std::size_t c = FrameClass(size);
  if (!kReuseFrames || c == 0 || c > kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = t_freeFrames[c - 1];
  t_freeFrames[c - 1] = f;
}

}  // namespace detail

}  // namespace engine
