// Tweens: values driven over game time, owned by the engine's one TweenManager and stepped in one
// loop (frame step 5). A tween holds its target weakly; once the target is destroyed the tween
// stops quietly, with no callback. Sequences place tweens, intervals and callbacks on a timeline
// and own what they hold.
//
//   auto& tweens = Engine::Current()->Tweens();
//   TweenHandle h = tweens.MoveLocalY(node, 2, 0.5f)
//                       .SetEase(Ease::OutSine)
//                       .SetLoops(-1, LoopType::Yoyo);
//   Tween& s = tweens.Sequence();
//   s.Append(tweens.Scale(node, 1.2f, 0.1f))
//       .AppendInterval(0.5f)
//       .AppendCallback(this, [this] { Next(); });  // dropped once `this` is gone
//   tweens.Kill(node);  // every tween moving `node`; none of them completes
//
// A creator returns the Tween by reference. The reference stays usable until the next Step
// reclaims the tween after it ended or was killed; keep a TweenHandle (index and generation) to
// talk to it later. A stale handle is harmless: queries say "not active", Get() hands back an
// inert tween that ignores every setting.
//
// Every callback names the object it belongs to, usually the component that sets it (`this`);
// there is no other form, and a null owner is refused. Owners are checked every Step: once an
// owner is destroyed (or its node is), each tween or sequence holding one of its callbacks is
// killed when the next Step reaches it, so what a component started goes with it (OnKill of other
// owners still runs; a tween whose target is gone just stops). A callback that comes due in the
// very pass its owner went in is dropped instead, with one warning naming the owner's node path
// (an OnKill, run by a kill that came after its owner went, is dropped without one).
// A disabled owner keeps its callbacks. Killing from inside any callback is safe, including
// killing the tween whose callback runs and KillAll(). Tweens created inside a callback during
// Step start on the next Step.
//
// Settings are read when the tween starts (after its delay): start values are captured then, so
// a tween appended after another on the same target starts where the first one ended.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {

class Node;
class IColorable;
class TweenManager;

struct TweenHandle {
  uint32_t index = 0;
  uint32_t generation = 0;  // 0: never referred to a tween
  bool IsNull() const { return generation == 0; }
  bool operator==(const TweenHandle&) const = default;
};

enum class LoopType : uint8_t {
  Restart,  // each loop starts again from the start value
  Yoyo,     // every other loop plays backwards (the ease too)
  // Each loop continues from where the last ended, by the same change. On a sequence every
  // step captures its start values again each play, so relative steps keep adding up.
  Incremental,
};

enum class RotateMode : uint8_t {
  Shortest,   // to the target angle the short way round (350 -> 10 turns +20)
  Beyond360,  // by exactly target - current, so 0 -> 720 turns twice
};

// A tween's id: a string or the address of any object (a component, a node, a struct).
class TweenId {
 public:
  TweenId(const char* s) : _s(s ? s : "") {}       // NOLINT: ids are written inline
  TweenId(std::string_view s) : _s(s) {}           // NOLINT
  TweenId(const std::string& s) : _s(s) {}         // NOLINT
  TweenId(const void* p) : _p(p), _isPtr(true) {}  // NOLINT
  bool IsPointer() const { return _isPtr; }
  std::string_view String() const { return _s; }
  const void* Pointer() const { return _p; }

 private:
  std::string_view _s;
  const void* _p = nullptr;
  bool _isPtr = false;
};

class Tween {
 public:
  using Callback = std::function<void()>;

  Tween() = default;
  Tween(Tween&&) = default;
  Tween& operator=(Tween&&) = default;

  TweenHandle Handle() const { return {_index, _generation}; }
  operator TweenHandle() const { return Handle(); }  // NOLINT: pass a Tween& where a handle goes

  // --- Settings: chainable; give them before the first Step ------------------------------------
  // Ease::Default means the manager's default. Sequences ease their whole timeline (linear unless
  // set).
  Tween& SetEase(Ease e);
  // An authored curve: linear progress 0..1 in, eased progress out (a Curve's Evaluate, say).
  Tween& SetEase(std::function<float(float)> curve);
  // Seconds before it starts; counted once, not on every loop.
  Tween& SetDelay(float seconds);
  // loops: the number of plays (1 = once), -1 forever. Inside a sequence a forever loop counts
  // as one play, since the sequence needs a length.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  // The end value is an offset from the start value captured when the tween starts.
  Tween& SetRelative(bool relative = true);
  Tween& SetId(TweenId id);
  // What Kill(target) and IsTweening(target) match. Creators set it to the node (or the colour's
  // component); set it on a sequence or a Float tween to make those killable by target. A Float
  // tween whose target is destroyed stops like any other.
  Tween& SetTarget(const Object* target);

  // Callbacks: `owner` is the object whose life bounds the callback (see the top of this file).
  // Once, when it starts (after the delay).
  Tween& OnStart(const Object* owner, Callback fn);
  // After every step that changed its value.
  Tween& OnUpdate(const Object* owner, Callback fn);
  // When it reaches its end (a tween inside a sequence: each time it does). Never on a kill.
  Tween& OnComplete(const Object* owner, Callback fn);
  // When it is killed or, after completing, removed. Not when its target was destroyed.
  Tween& OnKill(const Object* owner, Callback fn);
  // A callback without an owner does not compile.
  Tween& OnStart(Callback) = delete;
  Tween& OnUpdate(Callback) = delete;
  Tween& OnComplete(Callback) = delete;
  Tween& OnKill(Callback) = delete;
  Tween& OnStart(std::nullptr_t, Callback) = delete;
  Tween& OnUpdate(std::nullptr_t, Callback) = delete;
  Tween& OnComplete(std::nullptr_t, Callback) = delete;
  Tween& OnKill(std::nullptr_t, Callback) = delete;

  // --- Sequences (only on a Tween made by TweenManager::Sequence(), before its first Step) -----
  // After everything appended so far (the sequence's current length).
  Tween& Append(TweenHandle t);
  // Together with the step appended or inserted last.
  Tween& Join(TweenHandle t);
  // At `time` seconds from the sequence's start.
  Tween& Insert(float time, TweenHandle t);
  Tween& AppendInterval(float seconds);
  Tween& AppendCallback(const Object* owner, Callback fn);
  Tween& InsertCallback(float time, const Object* owner, Callback fn);
  Tween& AppendCallback(Callback) = delete;
  Tween& AppendCallback(Callback, const Object*) = delete;
  Tween& AppendCallback(std::nullptr_t, Callback) = delete;
  Tween& InsertCallback(float, Callback) = delete;
  Tween& InsertCallback(float, Callback, const Object*) = delete;
  Tween& InsertCallback(float, std::nullptr_t, Callback) = delete;

  // --- Queries ---------------------------------------------------------------------------------
  bool IsSequence() const { return _kind == Kind::Sequence; }
  // One play; for a sequence, the length of its timeline.
  float Duration() const { return _duration; }
  // Delay plus all plays; infinity when it loops forever.
  float FullDuration() const;
  // Seconds of its own timeline played so far (delay included).
  float Elapsed() const { return _position < 0 ? 0 : float(_position); }
  int Loops() const { return _loops; }

 private:
  friend class TweenManager;

  enum class Kind : uint8_t {
    None,
    Position,
    Scale,
    Rotation,
    Color,
    Jump,
    ShakePosition,
    ShakeScale,
    ShakeRotation,
    Float,
    Callback,
    Sequence,
  };
  // Which components a vector or colour tween drives; the others are left as they are, so an x
  // tween and a y tween on one node run side by side.
  enum class Axis : uint8_t { All, X, Y, Z, Alpha };

  static constexpr uint32_t kNone = UINT32_MAX;

  // Kind-specific data: only what the tween's kind reads.
  struct Motion {  // Position, Scale, Rotation (x only), Jump, Float (x only)
    Vec3 end, start, change, to;
    float jumpHeight = 0;
    int jumps = 1;
  };
  struct Tint {
    Color end, start, to;
    IColorable* colorable = nullptr;
  };
  struct Shake {
    Vec3 strength, start;
    float randomness = 90;
    int vibrato = 10;
    uint64_t seed = 0;
    bool fadeOut = true;
  };
  struct Timeline {  // a sequence: children in order of adding
    uint32_t firstChild = kNone;
    uint32_t lastChild = kNone;
    int cycle = 0;          // the play it is in
    bool fresh = true;      // the next forward pass also covers time 0
    double local = 0;       // time inside that play
    double lastInsert = 0;  // where the last step was placed (for Join)
  };

  // Callback slots. A sequence's callback step keeps its call in the Complete slot.
  enum Hook : uint8_t { kStart, kUpdate, kComplete, kKill, kHooks };
  // What few tweens need, in a block the manager hands out on first use and recycles.
  struct Extras {
    struct Slot {
      Callback fn;
      Ref<Object> owner;
    };
    Slot hooks[kHooks];
    std::function<float(float)> curve;
    std::function<float()> getter;  // Float tweens
    std::function<void(float)> setter;
    std::string idString;
    bool hasIdString = false;
  };

  bool Editable() const;
  // FullDuration, as the timeline math uses it. The helpers the step runs for every tween are
  // defined here, so they inline even where the library's own calls could be interposed.
  double Full() const {
    if (_duration <= 0) return _delay;
    if (_loops < 0) return std::numeric_limits<double>::infinity();
    return double(_delay) + double(_duration) * _loops;
  }
  Tween& SetHook(Hook h, const Object* owner, Callback fn);
  inline Node* TargetNode() const;  // the target of a node kind (defined where Node is known)
  template <class T>
  T& Data() {
    return *std::get_if<T>(&_data);
  }
  template <class T>
  const T& Data() const {
    return *std::get_if<T>(&_data);
  }
  uint32_t FirstChild() const {
    const Timeline* tl = std::get_if<Timeline>(&_data);
    return tl ? tl->firstChild : kNone;
  }

  TweenManager* _mgr = nullptr;
  uint32_t _index = 0;
  uint32_t _generation = 0;

  // Sequence tree: a nested tween has a parent and siblings.
  uint32_t _parent = kNone;
  uint32_t _next = kNone;
  uint32_t _prev = kNone;
  uint32_t _extras = kNone;  // index of its Extras block, if it has one

  Kind _kind = Kind::None;
  Axis _axis = Axis::All;
  RotateMode _rotateMode = RotateMode::Shortest;
  LoopType _loopType = LoopType::Restart;
  Ease _ease = Ease::OutQuad;

  bool _world = false;
  bool _inUse = false;
  bool _killed = false;  // gone for good (a whole sequence with it)
  bool _inert = false;   // target destroyed, or killed inside a sequence: does nothing more
  bool _started = false;
  bool _paused = false;
  bool _relative = false;
  bool _completeFired = false;
  bool _inStep = false;
  bool _completeRequested = false;  // Complete() asked from inside its own step
  bool _completeWithCallbacks = false;
  bool _hasTarget = false;
  bool _hasCurve = false;
  uint8_t _hooks = 0;  // which Extras::hooks slots hold a callback: checked without the block

  float _delay = 0;
  float _duration = 0;
  int _loops = 1;
  double _seqStart = 0;   // where this tween starts on its parent's timeline
  double _position = -1;  // on its own timeline, delay included; -1 before its first step

  Ref<Object> _target;  // for node kinds, the node
  const void* _idPointer = nullptr;
  std::variant<std::monostate, Motion, Tint, Shake, Timeline> _data;
};

class TweenManager {
 public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Frame step 5: advances every playing tween by dt seconds of game time, then reclaims the
  // ones that ended or were killed.
  void Step(float dt);

  // Pre-creates room for this many tweens and sequences (and the lists that track them), so
  // steady frames never allocate. Never shrinks; more tweens than this still work.
  void SetCapacity(int tweens, int sequences);
  // The ease of tweens created from now on (out-quad to begin with).
  void SetDefaultEase(Ease e);
  Ease DefaultEase() const { return _defaultEase; }

  // --- Creators: each starts on the next Step ----------------------------------------------------
  Tween& Move(Node* node, Vec3 to, float duration);  // world position
  Tween& MoveX(Node* node, float x, float duration);
  Tween& MoveY(Node* node, float y, float duration);
  Tween& MoveLocal(Node* node, Vec3 to, float duration);
  Tween& MoveLocalX(Node* node, float x, float duration);
  Tween& MoveLocalY(Node* node, float y, float duration);
  // Local scale.
  Tween& Scale(Node* node, float uniform, float duration);
  Tween& Scale(Node* node, Vec3 to, float duration);
  Tween& ScaleX(Node* node, float x, float duration);
  Tween& ScaleY(Node* node, float y, float duration);
  // Rotation about the view axis, degrees. Relative mode turns by `degrees` exactly, either mode.
  Tween& Rotate(Node* node, float degrees, float duration, RotateMode mode = RotateMode::Shortest);
  Tween& RotateLocal(Node* node, float degrees, float duration,
                     RotateMode mode = RotateMode::Shortest);
  // Colour of a sprite, UI image or text; the object must be an engine Object (a component),
  // which becomes the tween's target.
  Tween& ColorTo(IColorable* c, Color to, float duration);
  // Alpha only; the colour's rgb is left alone.
  Tween& Fade(IColorable* c, float alpha, float duration);
  // Hops to `to` (world or local position): `jumps` hops of `height` above the straight line
  // from start to end; the ease applies to the whole. Ends exactly at `to`.
  Tween& Jump(Node* node, Vec3 to, float height, int jumps, float duration);
  Tween& JumpLocal(Node* node, Vec3 to, float height, int jumps, float duration);
  // Shakes about the value at the start and returns exactly to it. strength: the largest offset
  // (per axis for vectors, degrees for rotation); vibrato: wiggles per second; randomness: 0..180
  // degrees of change in direction between wiggles; fadeOut: wiggles shrink to nothing.
  // Shakes are linear unless an ease is set.
  Tween& ShakePosition(Node* node, float duration, Vec3 strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
  Tween& ShakeScale(Node* node, float duration, Vec3 strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true);
  Tween& ShakeScale(Node* node, float duration, float strength, int vibrato = 10,
                    float randomness = 90, bool fadeOut = true) {
    return ShakeScale(node, duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
  }
  Tween& ShakeRotation(Node* node, float duration, float strength, int vibrato = 10,
                       float randomness = 90, bool fadeOut = true);
  // Any float: read once at the start, then written every step (a material value, a volume).
  Tween& Float(std::function<float()> getter, std::function<void(float)> setter, float to,
               float duration);
  Tween& Float(float from, float to, float duration, std::function<void(float)> setter);
  // An empty sequence; build it with Append/Join/Insert before the next Step.
  Tween& Sequence();
  // `fn` after `delay` seconds (a sequence of an interval and a callback).
  Tween& Call(float delay, const Object* owner, Tween::Callback fn);
  Tween& Call(float, Tween::Callback, const Object* = nullptr) = delete;
  Tween& Call(float, std::nullptr_t, Tween::Callback) = delete;

  // The tween, or an inert stand-in when the handle is stale.
  Tween& Get(TweenHandle h);
  Tween* Find(TweenHandle h);

  // --- Control -----------------------------------------------------------------------------------
  // Not yet ended or killed (a tween inside a live sequence counts as active).
  bool IsActive(TweenHandle h) const;
  // Active and not paused.
  bool IsPlaying(TweenHandle h) const;
  void Pause(TweenHandle h);
  void Play(TweenHandle h);
  // Jumps to the end and runs OnComplete once (then OnKill); the tween is gone afterwards. With
  // withCallbacks false a sequence's steps, OnStart and OnUpdate are skipped on the way. A
  // tween that loops forever ends at the end of its current play. False for a stale handle or a
  // tween inside a sequence.
  bool Complete(TweenHandle h, bool withCallbacks = false);
  // None of these completes anything. Kill(handle) of a tween inside a sequence silences just
  // that tween; the sequence goes on.
  void Kill(TweenHandle h);
  // Every tween targeting `target`, and sequences whose target it is; a tween inside a sequence
  // that targets it is silenced and the sequence goes on. Returns how many were killed or
  // silenced.
  int Kill(const Object* target);
  int KillId(TweenId id);
  void KillAll();
  // Whether an active tween (inside a sequence or not) targets it.
  bool IsTweening(const Object* target) const;
  // Tweens and sequences that are active at the top level.
  int ActiveCount() const;

 private:
  friend class Tween;
  using Kind = Tween::Kind;

  uint32_t Allocate();
  Tween& Create(Tween::Kind kind, Node* node, float duration);
  Tween& CreateVector(Tween::Kind kind, Node* node, Vec3 to, float duration, Tween::Axis axis,
                      bool world);
  Tween& CreateShake(Tween::Kind kind, Node* node, float duration, Vec3 strength, int vibrato,
                     float randomness, bool fadeOut);
  const Tween* FindConst(TweenHandle h) const;
  void AddToSequence(Tween& seq, TweenHandle h, double time, const char* op);
  void AddCallback(Tween& seq, double time, const Object* owner, Tween::Callback fn);
  Tween::Extras& ExtrasOf(Tween& t);
  Tween::Extras* FindExtras(const Tween& t) {
    return t._extras == kNone ? nullptr : &_extras[t._extras];
  }
  const Tween::Extras* FindExtras(const Tween& t) const {
    return t._extras == kNone ? nullptr : &_extras[t._extras];
  }
  static constexpr uint32_t kNone = Tween::kNone;

  void StepTop(Tween& t, float dt);
  bool CompleteNow(Tween& t, bool withCallbacks);
  void Goto(Tween& t, double time, bool callbacks);
  void GotoSequence(Tween& s, double time, bool callbacks);
  void Segment(Tween& s, int cycle, double from, double to, bool callbacks);
  void Forward(Tween& s, double from, double to, bool fromStart, bool callbacks);
  void Backward(Tween& s, double from, double to, bool callbacks);
  void Recapture(Tween& s);
  double Playhead(const Tween& s, int cycle, double local) const;
  float Eased(const Tween& t, float progress) const {
    return t._hasCurve ? _extras[t._extras].curve(progress) : EaseValue(t._ease, progress);
  }
  bool TargetAlive(const Tween& t) const { return !t._hasTarget || t._target.Get() != nullptr; }
  void Startup(Tween& t);
  void Apply(Tween& t, float u, int cycles);
  void Fire(Tween& t, Tween::Hook h) {
    if (t._hooks & (1u << h)) RunHook(t, h);
  }
  void RunHook(Tween& t, Tween::Hook h);
  // Whether `t` or one of its steps holds a callback whose owner is gone.
  bool HoldsOrphans(const Tween& t) const;
  // Drops the callbacks in `t` and its steps whose owner is gone (or just those of `owner`).
  void DropOrphans(Tween& t, const Object* owner = nullptr);
  // A callback of `t` came due with its owner gone: dropped with one warning, and its whole tree
  // killed.
  void DropGone(Tween& t, Tween::Extras::Slot& slot);
  void KillTween(Tween& t, bool callbacks);
  void KillQuiet(Tween& t) { KillTween(t, false); }
  void MarkKilled(Tween& t);
  int SilenceInside(Tween& seq, const Object* target);
  bool Targets(const Tween& t, const Object* target) const;
  bool TreeTargets(const Tween& t, const Object* target) const;
  bool IdMatches(const Tween& t, const TweenId& id) const;
  void Reclaim(Tween& t);

  std::deque<Tween> _pool;  // a deque: growing it never moves a tween a caller holds
  std::vector<uint32_t> _free;
  std::deque<Tween::Extras> _extras;  // likewise: a running callback's block stays put
  std::vector<uint32_t> _freeExtras;
  std::vector<uint32_t> _active;   // top-level tweens, in creation order
  std::vector<uint32_t> _pending;  // created during Step: they join _active after it
  std::vector<uint32_t> _dead;     // killed top-level tweens waiting to be reclaimed
  Tween _null;                     // what Get() returns for a stale handle
  Ease _defaultEase = Ease::OutQuad;
  bool _stepping = false;
  uint64_t _shakeSeed = 0x9e3779b97f4a7c15ull;
};

// Shorthands on the current engine's manager, for game code.
namespace tw {
TweenManager& Manager();
inline Tween& Move(Node* n, Vec3 to, float d) { return Manager().Move(n, to, d); }
inline Tween& MoveX(Node* n, float x, float d) { return Manager().MoveX(n, x, d); }
inline Tween& MoveY(Node* n, float y, float d) { return Manager().MoveY(n, y, d); }
inline Tween& MoveLocal(Node* n, Vec3 to, float d) { return Manager().MoveLocal(n, to, d); }
inline Tween& MoveLocalX(Node* n, float x, float d) { return Manager().MoveLocalX(n, x, d); }
inline Tween& MoveLocalY(Node* n, float y, float d) { return Manager().MoveLocalY(n, y, d); }
inline Tween& Scale(Node* n, float s, float d) { return Manager().Scale(n, s, d); }
inline Tween& Scale(Node* n, Vec3 s, float d) { return Manager().Scale(n, s, d); }
inline Tween& ScaleX(Node* n, float x, float d) { return Manager().ScaleX(n, x, d); }
inline Tween& ScaleY(Node* n, float y, float d) { return Manager().ScaleY(n, y, d); }
inline Tween& Rotate(Node* n, float deg, float d, RotateMode m = RotateMode::Shortest) {
  return Manager().Rotate(n, deg, d, m);
}
inline Tween& RotateLocal(Node* n, float deg, float d, RotateMode m = RotateMode::Shortest) {
  return Manager().RotateLocal(n, deg, d, m);
}
inline Tween& ColorTo(IColorable* c, Color to, float d) { return Manager().ColorTo(c, to, d); }
inline Tween& Fade(IColorable* c, float a, float d) { return Manager().Fade(c, a, d); }
inline Tween& Jump(Node* n, Vec3 to, float h, int jumps, float d) {
  return Manager().Jump(n, to, h, jumps, d);
}
inline Tween& JumpLocal(Node* n, Vec3 to, float h, int jumps, float d) {
  return Manager().JumpLocal(n, to, h, jumps, d);
}
inline Tween& Sequence() { return Manager().Sequence(); }
inline void Kill(TweenHandle h) { Manager().Kill(h); }
inline int Kill(const Object* target) { return Manager().Kill(target); }
inline int KillId(TweenId id) { return Manager().KillId(id); }
inline void KillAll() { Manager().KillAll(); }
}  // namespace tw

}  // namespace engine
