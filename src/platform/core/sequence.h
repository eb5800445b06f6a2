// Timed sequences: C++20 coroutines owned by a component.
//
//   Task Blink(Ref<SpriteRenderer> sr, int times) {   // parameters by value: see below
//     for (int i = 0; i < times; ++i) {
//       co_await Wait(0.25f);                         // game time, seconds
//       if (sr) sr->SetEnabled(!sr->Enabled());
//     }
//   }
//   StartSequence(this, Blink(Ref(renderer), 3));
//
// Awaitables: Wait(seconds), NextFrame(), Until(pred), While(pred), EndOfFrame(), a
// std::shared_ptr<AsyncOperation>, and another Task (runs nested; the caller goes on when it ends).
// Nothing else can be awaited, so a sequence never suspends without the scheduler knowing when to
// resume it.
//
// Rules:
// - StartSequence runs the first segment at once, up to the first co_await that suspends (also
//   when called during a Resume). Every suspension but EndOfFrame lasts at least until the next
//   frame: Wait(0) and NextFrame() resume on the next frame, never in the same Resume call.
// - A wait started in frame F resumes in the first later frame whose game time is at least
//   `seconds` past F's (within 10 microseconds, so float step sums land on the frame one expects).
// - A sequence resumes only in the phase it was started with (Delays: frame step 2, Sequences:
//   step 4, EndOfFrame: after the deferred destroys); EndOfFrame() resumes in the EndOfFrame
//   phase of the current frame (the next frame's when awaited in or after that phase).
// - It stops (its frame is destroyed, never resumed) when its owner is destroyed or disabled,
//   even if the owner was enabled again before the sequence would have run. Stopping from inside
//   the sequence itself takes effect at its next suspension.
// - Coroutine frames outlive the statement that started them: a coroutine (or coroutine lambda)
//   must take what it uses by value and must not capture by reference; hold objects you do not
//   own as Ref<T>. A lambda coroutine's captures live in the lambda object, which is gone once the
//   call returns, so pass values as parameters instead of capturing them.
// - An exception escaping a sequence is logged and stops it.
// - Resuming does not allocate; a coroutine frame is allocated when its Task is created (so each
//   call of a nested Task allocates one).
#pragma once

#include <concepts>
#include <cstddef>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace engine {

class Component;
class SequenceScheduler;
struct FrameTime;

enum class SequencePhase { Delays, Sequences, EndOfFrame };

// Work that finishes on its own schedule (a scene load, a download). Its producer sets isDone and
// progress; a sequence awaiting it resumes on the first frame after it is done.
struct AsyncOperation {
  bool isDone = false;
  float progress = 0;  // 0..1
};

// A generational id of one running sequence; stale or default handles are harmless everywhere.
struct SequenceHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: no sequence
  bool Valid() const { return generation != 0; }
  explicit operator bool() const { return Valid(); }
  bool operator==(const SequenceHandle&) const = default;
};

// The awaitable descriptions the free functions below return.
struct WaitSeconds {
  float seconds;
};
struct WaitNextFrame {};
struct WaitEndOfFrame {};
template <class F>
struct WaitPredicate {
  F pred;
  bool until;  // true: resume once pred() is true; false: resume once it is false
};

inline WaitSeconds Wait(float seconds) { return {seconds}; }
inline WaitNextFrame NextFrame() { return {}; }
inline WaitEndOfFrame EndOfFrame() { return {}; }
// g++ 12 destroys the temporaries of a co_await expression twice, so a predicate that owns
// something (a copied Ref, a shared_ptr) would release it twice. Predicates therefore capture by
// reference (a coroutine's parameters and locals live in its frame) or capture plain values.
template <class F>
concept OwningNothing = std::is_trivially_destructible_v<F>;

template <std::predicate F>
WaitPredicate<F> Until(F pred) {
  static_assert(OwningNothing<F>, "capture by reference: see the note above Until");
  return {std::move(pred), true};
}
template <std::predicate F>
WaitPredicate<F> While(F pred) {
  static_assert(OwningNothing<F>, "capture by reference: see the note above Until");
  return {std::move(pred), false};
}

class Task;

namespace detail {

struct TaskPromise;
using TaskHandle = std::coroutine_handle<TaskPromise>;

// Each awaiter tells the scheduler what its sequence waits for when it suspends.
struct FinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(TaskHandle h) noexcept;
  void await_resume() const noexcept {}
};
struct TimeAwaiter {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TaskHandle h);
  void await_resume() const noexcept {}
};
struct FrameAwaiter {
  bool endOfFrame;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TaskHandle h);
  void await_resume() const noexcept {}
};
template <class F>
struct PredicateAwaiter {
  WaitPredicate<F> w;
  bool Satisfied() { return bool(w.pred()) == w.until; }
  bool await_ready() { return Satisfied(); }
  void await_suspend(TaskHandle h);
  void await_resume() const noexcept {}
};
struct AsyncAwaiter {
  std::shared_ptr<AsyncOperation> op;  // kept alive while awaited
  bool await_ready() const noexcept { return !op || op->isDone; }
  void await_suspend(TaskHandle h);
  void await_resume() const noexcept {}
};
struct TaskAwaiter;

struct TaskPromise {
  SequenceScheduler* scheduler = nullptr;
  uint32_t slot = 0;
  TaskHandle parent;  // the task awaiting this one, when nested
  std::exception_ptr error;

  Task get_return_object() noexcept;
  std::suspend_always initial_suspend() noexcept { return {}; }
  FinalAwaiter final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept { error = std::current_exception(); }

  // Only these can be awaited: anything else would suspend without telling the scheduler when to
  // resume.
  TimeAwaiter await_transform(WaitSeconds w) noexcept { return {w.seconds}; }
  FrameAwaiter await_transform(WaitNextFrame) noexcept { return {false}; }
  FrameAwaiter await_transform(WaitEndOfFrame) noexcept { return {true}; }
  template <class F>
  PredicateAwaiter<F> await_transform(WaitPredicate<F> w) {
    return {std::move(w)};
  }
  template <std::derived_from<AsyncOperation> Op>
  AsyncAwaiter await_transform(std::shared_ptr<Op> op) noexcept {
    return {std::move(op)};
  }
  TaskAwaiter await_transform(Task&& t) noexcept;

  // Sequences start and end all through a ride (every effect that stops itself runs one), so
  // their frames are kept for reuse, per thread and by size, instead of going back to the heap.
  static void* operator new(std::size_t size);
  static void operator delete(void* frame, std::size_t size) noexcept;
};

}  // namespace detail

// A timed sequence: the return type of a coroutine that StartSequence runs. Lazy (nothing runs
// until it is started or awaited) and move-only; destroying an unstarted Task frees its frame.
class Task {
 public:
  using promise_type = detail::TaskPromise;

  Task() = default;
  Task(Task&& o) noexcept : _h(std::exchange(o._h, {})) {}
  Task& operator=(Task&& o) noexcept {
    if (this != &o) {
      Reset();
      _h = std::exchange(o._h, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() { Reset(); }

  // False for a default or moved-from Task.
  explicit operator bool() const { return bool(_h); }

 private:
  friend class SequenceScheduler;
  friend struct detail::TaskPromise;
  friend struct detail::TaskAwaiter;
  explicit Task(detail::TaskHandle h) : _h(h) {}
  void Reset() {
    if (_h) _h.destroy();
    _h = {};
  }
  detail::TaskHandle Release() { return std::exchange(_h, {}); }

  detail::TaskHandle _h;
};

namespace detail {

struct TaskAwaiter {
  Task child;
  bool await_ready() const noexcept { return !child._h || child._h.done(); }
  std::coroutine_handle<> await_suspend(TaskHandle parent);
  void await_resume();
};

inline Task TaskPromise::get_return_object() noexcept {
  return Task(TaskHandle::from_promise(*this));
}
inline TaskAwaiter TaskPromise::await_transform(Task&& t) noexcept { return {std::move(t)}; }

}  // namespace detail

class SequenceScheduler {
 public:
  // Reads game time and nothing else from the engine's clock.
  explicit SequenceScheduler(const FrameTime& time);
  ~SequenceScheduler();
  SequenceScheduler(const SequenceScheduler&) = delete;
  SequenceScheduler& operator=(const SequenceScheduler&) = delete;

  // Starts a sequence owned by `owner` and runs it up to its first suspension. Returns an invalid
  // handle (and drops the task) when the owner is missing, destroyed, disabled or not active in a
  // live scene, or when the sequence ended within its first segment.
  SequenceHandle StartSequence(Component* owner, Task task,
                               SequencePhase phase = SequencePhase::Sequences);
  // Stops one sequence; a finished, stopped or stale handle does nothing.
  void StopSequence(SequenceHandle h);
  void StopAllSequences(const Component* owner);
  void StopAll();
  bool IsRunning(SequenceHandle h) const;
  // Sequences started and not yet finished or stopped.
  size_t Count() const { return _live; }
  // Those of them owned by `owner` (a scan of every slot: for checks, not per frame).
  size_t CountOwnedBy(const Component* owner) const;

  // Called by Engine::Step, once per phase per frame; Delays comes first in a frame.
  void Resume(SequencePhase phase);

 private:
  friend struct detail::FinalAwaiter;
  friend struct detail::TimeAwaiter;
  friend struct detail::FrameAwaiter;
  template <class F>
  friend struct detail::PredicateAwaiter;
  friend struct detail::AsyncAwaiter;
  friend struct detail::TaskAwaiter;
  enum class WaitKind : uint8_t { None, Time, NextFrame, EndOfFrame, Predicate, Async };

  struct Slot {
    uint32_t generation = 1;
    bool used = false;
    bool running = false;
    bool stopRequested = false;
    SequencePhase phase = SequencePhase::Sequences;
    Ref<Component> owner;
    uint32_t ownerDisableCount = 0;
    detail::TaskHandle root;  // owns the coroutine frame
    detail::TaskHandle leaf;  // innermost running task: the one to resume
    WaitKind wait = WaitKind::None;
    uint64_t waitFrame = 0;  // the frame it suspended in
    double waitStart = 0;
    double waitSeconds = 0;
    bool (*test)(void*) = nullptr;
    void* testArg = nullptr;
    const AsyncOperation* op = nullptr;
  };
  struct OrderEntry {
    uint32_t index;
    uint32_t generation;
  };

  void Park(detail::TaskHandle h, WaitKind kind);
  void ParkTime(detail::TaskHandle h, float seconds);
  void ParkTest(detail::TaskHandle h, bool (*test)(void*), void* arg);
  void ParkAsync(detail::TaskHandle h, const AsyncOperation* op);
  void SetLeaf(uint32_t slot, detail::TaskHandle h) { _slots[slot].leaf = h; }

  bool OwnerAlive(const Slot& s) const;
  bool Due(Slot& s, SequencePhase phase) const;
  void RunSlot(uint32_t index);
  void Free(uint32_t index);
  void Compact();

  const FrameTime& _time;
  std::vector<Slot> _slots;
  std::vector<uint32_t> _freeSlots;
  std::vector<OrderEntry> _order;  // start order: the order sequences resume in
  size_t _live = 0;
  uint64_t _frame = 0;  // counts Delays phases: one per frame
  bool _orderDirty = false;
};

template <class F>
void detail::PredicateAwaiter<F>::await_suspend(TaskHandle h) {
  h.promise().scheduler->ParkTest(
      h, [](void* self) { return static_cast<PredicateAwaiter*>(self)->Satisfied(); }, this);
}

// Shorthands for Engine::Current()->Sequences(); they do nothing without a current engine.
SequenceHandle StartSequence(Component* owner, Task task,
                             SequencePhase phase = SequencePhase::Sequences);
void StopSequence(SequenceHandle h);
void StopAllSequences(const Component* owner);

}  // namespace engine
