/*
 * Moves values over time: creators take a slot from a pool, settings chain on the returned
 * reference, and Step advances each top-level tween by dt. For a plain tween, Goto captures the
 * start value when the delay is over, eases the progress and writes the result through Apply. For
 * a sequence it turns time into a play number and a playhead, then sends the child steps to their
 * own times with Forward and Backward. Kills only mark a tween and Step reclaims its slot at the
 * end, so references stay usable while callbacks run. Delay, loops and sequence contents must be
 * set before the first step. A refused creator returns the shared _null tween, on which settings
 * do nothing.
 */
#include "platform/core/tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/render_types.h"

namespace engine {
namespace {

// Stands for "no index" in the links between pool slots (parent, previous, next) and for a tween
// that holds no extras block.
constexpr uint32_t kNone = UINT32_MAX;
// Length of a tween that loops forever, and the open bound when a sweep must reach every step of a
// sequence.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Steps of 1/60 s summed in float miss round times by ~1e-7; anything this close to a boundary
// counts as on it, so a 0.5 s tween ends on frame 30 and a callback at 0.5 s fires there.
constexpr double kEps = 1e-5;

uint64_t Mix(uint64_t x) {  // splitmix64 finaliser: a cheap, well-spread hash
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Draw number k of the stream named by seed, with no stored state, so a shake can recompute the
// same points on each frame. The top 53 bits times 2^-53 give a double in [0, 1); narrowing it to
// float may round up to 1.
float Random01(uint64_t seed, uint64_t k) {
  return float(double(Mix(seed ^ Mix(k)) >> 11) * (1.0 / 9007199254740992.0));
}

// The short way from one angle to another, in (-180, 180].
float ShortestDelta(float delta) {
  // fmod keeps the sign of its input, so both corrections are needed. From 10 to 350 the delta 340
  // becomes -20; from 350 to 10 the delta -340 becomes 20. A half turn comes out as +180 from
  // either side.
  delta = std::fmod(delta, 360.0f);
  if (delta > 180) delta -= 360;
  if (delta <= -180) delta += 360;
  return delta;
}

// Adds s times the difference (to - from) to a. With a equal to from it is a lerp without a clamp,
// so s above 1 runs past `to`, which Incremental loops need.
Color AddScaled(Color a, Color from, Color to, float s) {
  return {a.r + (to.r - from.r) * s, a.g + (to.g - from.g) * s, a.b + (to.b - from.b) * s,
          a.a + (to.a - from.a) * s};
}

}  // namespace

// --- Tween settings ------------------------------------------------------------------------------

bool Tween::Editable() const { return _mgr && _inUse && !_killed; }

float Tween::FullDuration() const { return float(Full()); }

// Only the motion and shake kinds target a node; a colour, Float or sequence target is some other
// object and must never be cast to one.
inline Node* Tween::TargetNode() const {
  switch (_kind) {
    case Kind::Color:
    case Kind::Float:
    case Kind::Callback:
    case Kind::Sequence:
    case Kind::None:
      return nullptr;
    default:
      // Goto checks TargetAlive before it calls Startup and Apply, which write through this
      // pointer. A new caller must do the same.
      return static_cast<Node*>(const_cast<Object*>(_target.Raw()));
  }
}

// Default is resolved here, so a later SetDefaultEase leaves this tween as it is. A named ease and
// a custom curve exclude each other: choosing the ease drops the curve and what it captured.
Tween& Tween::SetEase(Ease e) {
  if (!Editable()) return *this;
  _ease = e == Ease::Default ? _mgr->_defaultEase : e;
  if (_hasCurve) {
    _mgr->ExtrasOf(*this).curve = nullptr;
    _hasCurve = false;
  }
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> curve) {
  if (!Editable()) return *this;
  _hasCurve = bool(curve);
  // An empty curve on a tween without an extras block has nothing to clear, so no block is taken
  // from the pool for it.
  if (_hasCurve || _extras != kNone) _mgr->ExtrasOf(*this).curve = std::move(curve);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (!Editable()) return *this;
  // A position below 0 means the tween has not been stepped yet. Once it is in a sequence, its
  // full length is already part of the parent's duration, so a new delay would put the two out of
  // line.
  if (_position >= 0 || _parent != kNone) {
    LogWarning("tween: SetDelay after the tween started or joined a sequence is ignored");
    return *this;
  }
  _delay = std::max(0.0f, seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (!Editable()) return *this;
  if (_position >= 0 || _parent != kNone) {
    LogWarning("tween: SetLoops after the tween started or joined a sequence is ignored");
    return *this;
  }
  // Negative counts all mean "forever" and are stored as -1; 0 is raised to 1, so the tween plays
  // at least once.
  _loops = loops < 0 ? -1 : std::max(1, loops);
  _loopType = type;
  return *this;
}

// Startup reads this flag when it captures the start value, so a change after that has no effect
// until the start is captured again.
Tween& Tween::SetRelative(bool relative) {
  if (Editable()) _relative = relative;
  return *this;
}

// The pointer id and the string id are kept apart, and setting one leaves the other, so a tween
// given both can be found by either. The text is copied into the extras block.
Tween& Tween::SetId(TweenId id) {
  if (!Editable()) return *this;
  if (id.IsPointer()) {
    _idPointer = id.Pointer();
  } else {
    Extras& x = _mgr->ExtrasOf(*this);
    x.idString.assign(id.String());
    x.hasIdString = true;
  }
  return *this;
}

// Node and colour tweens write through their target, so it can't be swapped. For Float tweens and
// sequences it links them to an object, so that Kill(target) finds them. _hasTarget still tells
// that there was a target after the object is gone.
Tween& Tween::SetTarget(const Object* target) {
  if (!Editable()) return *this;
  if (_kind != Kind::Float && _kind != Kind::Sequence) {
    LogWarning("tween: SetTarget only applies to Float tweens and sequences");
    return *this;
  }
  _target.Reset(const_cast<Object*>(target));
  _hasTarget = target != nullptr;
  return *this;
}

// Stores fn for hook h along with a ref to its owner, which RunHook checks before each call. An
// empty fn clears the hook but still needs an owner. The bit in _hooks must match the slot,
// because the orphan checks and Reclaim look at slots whose bit is set and skip the others.
Tween& Tween::SetHook(Hook h, const Object* owner, Callback fn) {
  if (!Editable()) return *this;
  if (!owner) {
    LogError("tween: a callback without an owner is refused");
    return *this;
  }
  Extras::Slot& slot = _mgr->ExtrasOf(*this).hooks[h];
  slot.fn = std::move(fn);
  slot.owner.Reset(slot.fn ? const_cast<Object*>(owner) : nullptr);
  if (slot.fn)
    _hooks |= uint8_t(1u << h);
  else
    _hooks &= uint8_t(~(1u << h));
  return *this;
}

Tween& Tween::OnStart(const Object* owner, Callback fn) {
  return SetHook(kStart, owner, std::move(fn));
}
Tween& Tween::OnUpdate(const Object* owner, Callback fn) {
  return SetHook(kUpdate, owner, std::move(fn));
}
Tween& Tween::OnComplete(const Object* owner, Callback fn) {
  return SetHook(kComplete, owner, std::move(fn));
}
Tween& Tween::OnKill(const Object* owner, Callback fn) {
  return SetHook(kKill, owner, std::move(fn));
}

// Places the tween at the sequence's present end, which is the end of its longest step and not of
// the last one added. Append 1 s, Join 2 s, Append again: the third tween starts at 2.
Tween& Tween::Append(TweenHandle t) {
  if (_mgr) _mgr->AddToSequence(*this, t, _duration, "Append");
  return *this;
}
Tween& Tween::Join(TweenHandle t) {
  // Join starts with the tween added last. Callbacks and intervals leave lastInsert alone, so a
  // Join after AppendCallback still lines up with the tween before it. On a tween that is no
  // sequence the time is unused, since AddToSequence refuses the call.
  const Timeline* tl = std::get_if<Timeline>(&_data);
  if (_mgr) _mgr->AddToSequence(*this, t, tl ? tl->lastInsert : 0, "Join");
  return *this;
}
Tween& Tween::Insert(float time, TweenHandle t) {
  if (_mgr) _mgr->AddToSequence(*this, t, std::max(0.0f, time), "Insert");
  return *this;
}
Tween& Tween::AppendInterval(float seconds) {
  // An interval is no step of its own; it only lengthens the sequence, so the next Append starts
  // later. A negative value counts as 0.
  if (_mgr && _kind == Kind::Sequence && Editable() && _position < 0 && _parent == kNone)
    _duration += std::max(0.0f, seconds);
  return *this;
}
Tween& Tween::AppendCallback(const Object* owner, Callback fn) {
  if (_mgr) _mgr->AddCallback(*this, _duration, owner, std::move(fn));
  return *this;
}
Tween& Tween::InsertCallback(float time, const Object* owner, Callback fn) {
  if (_mgr) _mgr->AddCallback(*this, std::max(0.0f, time), owner, std::move(fn));
  return *this;
}

// --- Manager: pool and creators ------------------------------------------------------------------

TweenManager::TweenManager() { SetCapacity(128, 32); }
TweenManager::~TweenManager() = default;

// Grows the pool and reserves the work lists, so that up to this many tweens run without growing
// them. It never shrinks, and negative counts are taken as 0. The constructor's 128 and 32 give
// 160 slots and 128 / 2 + 4 * 32 = 192 callback blocks.
void TweenManager::SetCapacity(int tweens, int sequences) {
  size_t n = size_t(std::max(0, tweens)) + size_t(std::max(0, sequences));
  _free.reserve(std::max(n, _free.size()));
  _active.reserve(n);
  _pending.reserve(n);
  _dead.reserve(n);
  while (_pool.size() < n) {
    uint32_t i = uint32_t(_pool.size());
    _pool.emplace_back()._index = i;
    _free.push_back(i);
  }
  // Callback blocks: every sequence may hold a few callback steps, and many tweens have hooks.
  size_t blocks = size_t(std::max(0, tweens)) / 2 + 4 * size_t(std::max(0, sequences));
  _freeExtras.reserve(std::max(blocks, _freeExtras.size()));
  while (_extras.size() < blocks) {
    _freeExtras.push_back(uint32_t(_extras.size()));
    _extras.emplace_back();
  }
}

// A tween takes its extras block on first use and keeps it until Reclaim. Nothing is reset here: a
// reused block must have been emptied by Reclaim, or the new tween would inherit old hooks.
Tween::Extras& TweenManager::ExtrasOf(Tween& t) {
  if (t._extras == kNone) {
    if (_freeExtras.empty()) {
      t._extras = uint32_t(_extras.size());
      _extras.emplace_back();
    } else {
      t._extras = _freeExtras.back();
      _freeExtras.pop_back();
    }
  }
  return _extras[t._extras];
}

// The default must be a real ease, since SetEase replaces Ease::Default with this value.
void TweenManager::SetDefaultEase(Ease e) { _defaultEase = e == Ease::Default ? Ease::OutQuad : e; }

uint32_t TweenManager::Allocate() {
  uint32_t i;
  if (_free.empty()) {
    i = uint32_t(_pool.size());
    _pool.emplace_back()._index = i;
  } else {
    i = _free.back();
    _free.pop_back();
  }
  Tween& t = _pool[i];
  // Each use of a slot gets a new generation, so handles from an earlier use no longer match. 0 is
  // skipped on wrap-around because FindConst reads it as "no tween".
  if (++t._generation == 0) t._generation = 1;
  t._inUse = true;
  t._mgr = this;
  return i;
}

// Sets up a top-level tween. While Step is walking _active, new tweens go to _pending, so one
// started in a callback first moves in the next Step and the list being walked does not grow. A
// tween that joins a sequence later stays listed until Step drops it by its _parent.
Tween& TweenManager::Create(Kind kind, Node* node, float duration) {
  uint32_t i = Allocate();
  (_stepping ? _pending : _active).push_back(i);
  Tween& t = _pool[i];
  t._kind = kind;
  t._duration = std::max(0.0f, duration);
  t._ease = _defaultEase;
  if (node) {
    t._target.Reset(node);
    t._hasTarget = true;
  }
  return t;
}

// Returns _null without a node, so callers test _mgr before they set more. The start value isn't
// read here but in Startup, which lets a delayed tween begin from wherever the node is by then.
// Shakes ignore `to`.
Tween& TweenManager::CreateVector(Kind kind, Node* node, Vec3 to, float duration, Tween::Axis axis,
                                  bool world) {
  if (!node) {
    LogWarning("tween: no node to tween");
    return _null;
  }
  Tween& t = Create(kind, node, duration);
  if (kind == Kind::ShakePosition || kind == Kind::ShakeScale || kind == Kind::ShakeRotation)
    t._data.emplace<Tween::Shake>();
  else
    t._data.emplace<Tween::Motion>().end = to;
  t._axis = axis;
  t._world = world;
  return t;
}

Tween& TweenManager::Move(Node* n, Vec3 to, float d) {
  return CreateVector(Kind::Position, n, to, d, Tween::Axis::All, true);
}
// The zeros for y and z are never written: with a single axis, Apply reads the node's other
// components back on each frame. So a MoveX and a MoveY can run on one node together.
Tween& TweenManager::MoveX(Node* n, float x, float d) {
  return CreateVector(Kind::Position, n, {x, 0, 0}, d, Tween::Axis::X, true);
}
Tween& TweenManager::MoveY(Node* n, float y, float d) {
  return CreateVector(Kind::Position, n, {0, y, 0}, d, Tween::Axis::Y, true);
}
Tween& TweenManager::MoveLocal(Node* n, Vec3 to, float d) {
  return CreateVector(Kind::Position, n, to, d, Tween::Axis::All, false);
}
Tween& TweenManager::MoveLocalX(Node* n, float x, float d) {
  return CreateVector(Kind::Position, n, {x, 0, 0}, d, Tween::Axis::X, false);
}
Tween& TweenManager::MoveLocalY(Node* n, float y, float d) {
  return CreateVector(Kind::Position, n, {0, y, 0}, d, Tween::Axis::Y, false);
}
Tween& TweenManager::Scale(Node* n, float s, float d) {
  return CreateVector(Kind::Scale, n, {s, s, s}, d, Tween::Axis::All, false);
}
Tween& TweenManager::Scale(Node* n, Vec3 s, float d) {
  return CreateVector(Kind::Scale, n, s, d, Tween::Axis::All, false);
}
Tween& TweenManager::ScaleX(Node* n, float x, float d) {
  return CreateVector(Kind::Scale, n, {x, 0, 0}, d, Tween::Axis::X, false);
}
Tween& TweenManager::ScaleY(Node* n, float y, float d) {
  return CreateVector(Kind::Scale, n, {0, y, 0}, d, Tween::Axis::Y, false);
}

Tween& TweenManager::Rotate(Node* n, float degrees, float d, RotateMode mode) {
  Tween& t = CreateVector(Kind::Rotation, n, {degrees, 0, 0}, d, Tween::Axis::All, true);
  // _null is shared by all refused creators, so nothing may be written to it.
  if (t._mgr) t._rotateMode = mode;
  return t;
}
Tween& TweenManager::RotateLocal(Node* n, float degrees, float d, RotateMode mode) {
  Tween& t = CreateVector(Kind::Rotation, n, {degrees, 0, 0}, d, Tween::Axis::All, false);
  if (t._mgr) t._rotateMode = mode;
  return t;
}

Tween& TweenManager::ColorTo(IColorable* c, Color to, float d) {
  // A cast from the interface across to the Object behind it. The Object ref tells whether the
  // target still exists, while the IColorable pointer does the reading and writing; both are
  // stored.
  auto* owner = dynamic_cast<Object*>(c);
  if (!owner) {
    // Without an Object there is no way to know when it is gone.
    LogWarning(c ? "tween: a colour target must be an engine object (a component)"
                 : "tween: no colour target");
    return _null;
  }
  Tween& t = Create(Kind::Color, nullptr, d);
  t._target.Reset(owner);
  t._hasTarget = true;
  Tween::Tint& tint = t._data.emplace<Tween::Tint>();
  tint.colorable = c;
  tint.end = to;
  return t;
}

Tween& TweenManager::Fade(IColorable* c, float alpha, float d) {
  // The zero red, green and blue don't reach the target: on the Alpha axis Startup takes only the
  // alpha from the end colour, and Apply writes only the alpha.
  Tween& t = ColorTo(c, Color{0, 0, 0, alpha}, d);
  if (t._mgr) t._axis = Tween::Axis::Alpha;
  return t;
}

Tween& TweenManager::Jump(Node* n, Vec3 to, float height, int jumps, float d) {
  Tween& t = CreateVector(Kind::Jump, n, to, d, Tween::Axis::All, true);
  if (t._mgr) {
    Tween::Motion& m = t.Data<Tween::Motion>();
    m.jumpHeight = height;
    m.jumps = std::max(1, jumps);
  }
  return t;
}
// Switching _world after Jump returns is early enough, because the start position is captured in
// Startup and not at creation.
Tween& TweenManager::JumpLocal(Node* n, Vec3 to, float height, int jumps, float d) {
  Tween& t = Jump(n, to, height, jumps, d);
  if (t._mgr) t._world = false;
  return t;
}

Tween& TweenManager::CreateShake(Kind kind, Node* node, float duration, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
  Tween& t = CreateVector(kind, node, {}, duration, Tween::Axis::All, false);
  if (!t._mgr) return t;
  // With a linear ease the points of the shake are evenly spaced in time; SetEase can still
  // replace it.
  t._ease = Ease::Linear;
  Tween::Shake& sh = t.Data<Tween::Shake>();
  sh.strength = strength;
  sh.vibrato = std::max(1, vibrato);
  sh.randomness = std::clamp(randomness, 0.0f, 180.0f);
  sh.fadeOut = fadeOut;
  // The game's random source, so a seeded run shakes the same way every time.
  Engine* e = Engine::Current();
  // The fallback seed moves on with each shake, so without a current Engine two shakes in a row
  // still get different seeds.
  _shakeSeed = Mix(_shakeSeed);
  sh.seed = e ? e->GetRandom().Generator()() : _shakeSeed;
  return t;
}

Tween& TweenManager::ShakePosition(Node* n, float d, Vec3 strength, int vibrato, float randomness,
                                   bool fadeOut) {
  return CreateShake(Kind::ShakePosition, n, d, strength, vibrato, randomness, fadeOut);
}
Tween& TweenManager::ShakeScale(Node* n, float d, Vec3 strength, int vibrato, float randomness,
                                bool fadeOut) {
  return CreateShake(Kind::ShakeScale, n, d, strength, vibrato, randomness, fadeOut);
}
Tween& TweenManager::ShakeRotation(Node* n, float d, float strength, int vibrato, float randomness,
                                   bool fadeOut) {
  return CreateShake(Kind::ShakeRotation, n, d, {strength, 0, 0}, vibrato, randomness, fadeOut);
}

// The getter is read once per start, in Startup, not on each frame. No object is attached here; a
// tween that should end with one needs SetTarget.
Tween& TweenManager::Float(std::function<float()> getter, std::function<void(float)> setter,
                           float to, float d) {
  if (!getter || !setter) {
    LogWarning("tween: a Float tween needs a getter and a setter");
    return _null;
  }
  Tween& t = Create(Kind::Float, nullptr, d);
  Tween::Extras& x = ExtrasOf(t);
  x.getter = std::move(getter);
  x.setter = std::move(setter);
  t._data.emplace<Tween::Motion>().end.x = to;
  return t;
}

// With no getter, Startup keeps the `from` stored in start.x, so a replay starts from the same
// number.
Tween& TweenManager::Float(float from, float to, float d, std::function<void(float)> setter) {
  if (!setter) {
    LogWarning("tween: a Float tween needs a setter");
    return _null;
  }
  Tween& t = Create(Kind::Float, nullptr, d);
  ExtrasOf(t).setter = std::move(setter);
  Tween::Motion& m = t._data.emplace<Tween::Motion>();
  m.start.x = from;
  m.end.x = to;
  return t;
}

// Starts with length 0 and grows as steps are added. The linear ease makes the playhead follow
// time directly; another ease would bend the timing of all steps.
Tween& TweenManager::Sequence() {
  Tween& t = Create(Kind::Sequence, nullptr, 0);
  t._ease = Ease::Linear;
  t._data.emplace<Tween::Timeline>();
  return t;
}

// Built as a sequence with one interval and one callback. Call(0.5) gives a sequence 0.5 s long
// whose callback sits at 0.5. If the callback is refused, the sequence still runs and ends without
// it.
Tween& TweenManager::Call(float delay, const Object* owner, Tween::Callback fn) {
  Tween& s = Sequence();
  s.AppendInterval(delay);
  s.AppendCallback(owner, std::move(fn));
  return s;
}

// Links a top-level tween that hasn't started into seq, `time` seconds from its start. The child's
// own delay is part of Full(), so it waits after that point. From then on the child is stepped by
// the sequence alone and reclaimed with it.
void TweenManager::AddToSequence(Tween& seq, TweenHandle h, double time, const char* op) {
  if (!seq.Editable()) return;
  if (seq._kind != Kind::Sequence) {
    LogError(std::string("tween: ") + op + " on a tween that is not a sequence");
    return;
  }
  if (seq._position >= 0 || seq._parent != kNone) {
    LogError(std::string("tween: ") + op + " on a sequence that already started or is nested");
    return;
  }
  Tween* c = Find(h);
  if (!c) return;  // a creator that refused its target already said so
  // seq itself has no parent at this point, so refusing seq and already nested tweens is enough to
  // keep the tree free of cycles, which the recursive walks rely on.
  if (c == &seq || c->_parent != kNone || c->_position >= 0) {
    LogError(std::string("tween: ") + op +
             ": the tween is already playing or in a sequence (add tweens before the next Step)");
    return;
  }
  if (c->_loops < 0) c->_loops = 1;  // a sequence needs a length
  Tween::Timeline& tl = seq.Data<Tween::Timeline>();
  // Steps form a doubly linked list of pool indices in the order they were added, not in time
  // order. Forward walks it from the first, Backward from the last.
  c->_parent = seq._index;
  c->_seqStart = time;
  c->_prev = tl.lastChild;
  c->_next = kNone;
  if (tl.lastChild != kNone)
    _pool[tl.lastChild]._next = c->_index;
  else
    tl.firstChild = c->_index;
  tl.lastChild = c->_index;
  tl.lastInsert = time;
  // A sequence 1 s long that gets a 0.8 s tween at 0.5 becomes 1.3 s long; one that ends earlier
  // leaves the length as it is.
  seq._duration = float(std::max(double(seq._duration), time + c->Full()));
}

void TweenManager::AddCallback(Tween& seq, double time, const Object* owner, Tween::Callback fn) {
  if (!seq.Editable() || !fn) return;
  if (!owner) {
    LogError("tween: a callback without an owner is refused");
    return;
  }
  if (seq._kind != Kind::Sequence || seq._position >= 0 || seq._parent != kNone) {
    LogError("tween: callbacks go on a sequence before it starts");
    return;
  }
  uint32_t i = Allocate();  // not top-level: the sequence steps it
  // seq was passed by reference and is used again below, after Allocate may have grown the pool,
  // so the pool must keep its elements in place when it grows.
  Tween& c = _pool[i];
  c._kind = Kind::Callback;
  // A callback step keeps its function in the OnComplete slot; Forward and Backward fire that slot
  // when the playhead crosses the step. The owner rules of the hooks then hold for it as well.
  Tween::Extras::Slot& slot = ExtrasOf(c).hooks[Tween::kComplete];
  slot.fn = std::move(fn);
  slot.owner.Reset(const_cast<Object*>(owner));
  c._hooks = uint8_t(1u << Tween::kComplete);
  Tween::Timeline& tl = seq.Data<Tween::Timeline>();
  c._parent = seq._index;
  c._seqStart = time;
  c._prev = tl.lastChild;
  if (tl.lastChild != kNone)
    _pool[tl.lastChild]._next = i;
  else
    tl.firstChild = i;
  tl.lastChild = i;
  // A callback past the end extends the sequence, so the playhead gets there: InsertCallback at 2
  // on a 1 s sequence makes it 2 s long.
  seq._duration = float(std::max(double(seq._duration), time));
}

Tween* TweenManager::Find(TweenHandle h) { return const_cast<Tween*>(FindConst(h)); }

const Tween* TweenManager::FindConst(TweenHandle h) const {
  // A handle fails once its slot is reused, and also from the moment the tween is marked killed,
  // although the slot itself is reclaimed later.
  if (h.generation == 0 || h.index >= _pool.size()) return nullptr;
  const Tween& t = _pool[h.index];
  if (!t._inUse || t._killed || t._generation != h.generation) return nullptr;
  return &t;
}

// A stale handle gives _null, so a chain of settings on it does nothing instead of changing the
// tween that now has the slot.
Tween& TweenManager::Get(TweenHandle h) {
  Tween* t = Find(h);
  return t ? *t : _null;
}

// --- Stepping ------------------------------------------------------------------------------------

void TweenManager::Step(float dt) {
  if (_stepping) return;  // a callback stepping the manager again would corrupt the pass
  // Written this way round so that NaN becomes 0 as well as negative values. A step of 0 is still
  // a full pass: tweens without a delay start, and hooks run.
  if (!(dt > 0)) dt = 0;
  _stepping = true;
  for (size_t i = 0; i < _active.size(); ++i) {
    Tween& t = _pool[_active[i]];
    // Killed tweens, and tweens that joined a sequence after they were created, stay in the list
    // until the pass is over.
    if (t._killed || t._parent != kNone) continue;
    // What a gone owner started goes with it: a tween or sequence holding one of its callbacks
    // is killed before it steps (the OnKill of other owners runs). A tween whose target is gone
    // too just stops quietly when it steps.
    if ((t._hooks || t._kind == Kind::Sequence) && HoldsOrphans(t) &&
        (t._kind == Kind::Sequence || TargetAlive(t))) {
      DropOrphans(t);
      KillTween(t, true);
      continue;
    }
    // Pausing stops only the movement; a paused tween has already been through the orphan check
    // above.
    if (!t._paused) StepTop(t, dt);
  }
  _stepping = false;

  // Packs the list in place and in order, so tweens keep stepping in the order they were made.
  // Later tweens write last when two drive the same value.
  size_t w = 0;
  for (uint32_t i : _active) {
    const Tween& t = _pool[i];
    if (!t._killed && t._parent == kNone) _active[w++] = i;
  }
  _active.resize(w);
  // Tweens made during the pass follow the older ones. Those killed or nested meanwhile are left
  // out; their slots come back through _dead or with their sequence.
  for (uint32_t i : _pending) {
    const Tween& t = _pool[i];
    if (!t._killed && t._parent == kNone) _active.push_back(i);
  }
  _pending.clear();
  // Only now, with no callback running, may killed slots be handed out again.
  for (uint32_t i : _dead) Reclaim(_pool[i]);
  _dead.clear();
}

void TweenManager::StepTop(Tween& t, float dt) {
  double full = t.Full();
  double to = (t._position < 0 ? 0 : t._position) + dt;
  // Thirty float steps of 1/60 may add up to slightly less than 0.5. Snapping to the full length
  // ends the tween on that step instead of one frame later.
  if (to > full - kEps) to = full;
  t._inStep = true;
  Goto(t, to, true);
  t._inStep = false;
  // Callbacks may have killed the tween during Goto. Reading t is still valid because its slot
  // can't be reused before the pass ends.
  if (t._killed) return;
  if (t._inert) {  // its target is gone
    KillQuiet(t);
    return;
  }
  if (t._completeRequested) {
    t._completeRequested = false;
    CompleteNow(t, t._completeWithCallbacks);
    return;
  }
  if (t._position >= full) KillTween(t, true);  // ended; OnComplete ran on the way
}

void TweenManager::Goto(Tween& t, double time, bool cb) {
  if (t._kind == Kind::Sequence) {
    GotoSequence(t, time, cb);
    return;
  }
  // `time` is a position from the start of the delay, not a step, so the same code serves
  // stepping, completing and rewinding.
  t._position = time;
  if (t._killed || t._inert || t._kind == Kind::Callback) return;
  if (!TargetAlive(t)) {
    t._inert = true;
    return;
  }
  double e = time - t._delay;
  // Still in the delay. A tween that has started goes on instead, with progress 0, so a rewind
  // past its delay puts the start value back.
  if (e < 0 && !t._started) return;
  if (!t._started) {
    Startup(t);
    t._started = true;
    // cb is false on silent moves, such as the rewind between two plays of a sequence: values are
    // still written, but no hook runs.
    if (cb) {
      Fire(t, Tween::kStart);
      if (t._killed || t._inert) return;
      if (!TargetAlive(t)) {  // OnStart may have destroyed it
        t._inert = true;
        return;
      }
    }
  }
  // Splits the time after the delay into play c and progress frac. With d = 1 and 3 loops, 2.25
  // gives play 2 and 0.25. At the end, 3 gives play 2 and progress 1, where a plain floor would
  // give play 3 and progress 0. A zero duration goes straight to its end value.
  double d = t._duration;
  double total = d <= 0 ? 0 : (t._loops < 0 ? kInf : d * t._loops);
  bool atEnd = e >= total - kEps;
  int c = 0;
  float frac = 1;
  if (d > 0) {
    if (e <= 0) {
      frac = 0;
    } else if (atEnd) {
      c = t._loops - 1;
    } else {
      c = int(std::floor(e / d));
      frac = float((e - c * d) / d);
    }
  }
  // Odd Yoyo plays run the same curve backwards, so a tween with two Yoyo loops ends on its start
  // value (play 1, progress 1 turned into 0).
  bool back = t._loopType == LoopType::Yoyo && (c & 1);
  float u = Eased(t, back ? 1 - frac : frac);
  Apply(t, u, t._loopType == LoopType::Incremental ? c : 0);
  if (cb) {
    Fire(t, Tween::kUpdate);
    if (t._killed || t._inert) return;
  }
  if (!atEnd) {
    // Leaving the end arms OnComplete again, so a step inside a looping sequence fires it once in
    // each play.
    t._completeFired = false;
  } else if (cb && !t._completeFired) {
    t._completeFired = true;
    Fire(t, Tween::kComplete);
  }
}

void TweenManager::GotoSequence(Tween& s, double time, bool cb) {
  // Turns time into a play and a local time, then walks there from the last place one play at a
  // time, so a long step loses no callback. With d = 1, going from 0.5 to 2.25 runs 0.5 to 1 in
  // play 0, all of play 1, and 0 to 0.25 in play 2.
  s._position = time;
  if (s._killed || s._inert) return;
  double d = s._duration;
  double e = time - s._delay;
  Tween::Timeline& tl = s.Data<Tween::Timeline>();
  if (!s._started) {
    if (e < 0) return;
    s._started = true;
    tl.cycle = 0;
    tl.local = 0;
    // Marks a play whose first sweep must include the steps at time 0 itself; later sweeps leave
    // out the time they start from.
    tl.fresh = true;
    if (cb) {
      Fire(s, Tween::kStart);
      if (s._killed || s._inert) return;
    }
  }
  int loops = s._loops;
  // A sequence of length 0 has a total of 0 whatever its loops: its steps at time 0 run once and
  // it is complete.
  double total = d > 0 ? (loops < 0 ? kInf : d * loops) : 0;
  e = std::clamp(e, 0.0, total);
  double now = tl.cycle * d + tl.local;
  if (e >= now) {
    int c1 = 0;
    double l1 = 0;
    if (d > 0) {
      if (e >= total) {
        c1 = loops - 1;
        l1 = d;
      } else {
        // A boundary belongs to the play that ends there: with d = 1, e = 2 gives play 1 at local
        // time 1, not play 2 at 0. The end values thus stay in place until time moves past it. The
        // max covers e = 0, where the formula gives -1.
        c1 = std::max(0, int(std::ceil(e / d)) - 1);
        l1 = e - c1 * d;
      }
    }
    while (tl.cycle < c1) {
      Segment(s, tl.cycle, tl.local, d, cb);
      if (s._killed || s._inert) return;
      if (s._loopType == LoopType::Restart) {
        Backward(s, kInf, 0, false);  // every step back at its start, last step first
        tl.fresh = true;
      } else if (s._loopType == LoopType::Incremental) {
        // Each play goes on from where the last ended: the steps capture their starts again.
        Recapture(s);
        tl.fresh = true;
      }
      ++tl.cycle;
      tl.local = 0;
    }
    Segment(s, tl.cycle, tl.local, l1, cb);
  } else {  // only a nested sequence goes back, when its parent plays backwards
    // The mirror of the branch above. With d = 1, going from play 2 at 0.25 back to 0.5 rewinds
    // play 2 to 0, then play 1 from 1 to 0, then play 0 from 1 to 0.5. Unless the loop is Yoyo,
    // the steps are silently put at their ends before an earlier play is rewound; a Yoyo play
    // already starts where the last one ended.
    int last = loops < 0 ? INT_MAX : loops - 1;
    int c1 = d > 0 ? std::min(last, int(std::floor(e / d))) : 0;
    double l1 = e - c1 * d;
    while (tl.cycle > c1) {
      Segment(s, tl.cycle, tl.local, 0, cb);
      if (s._killed || s._inert) return;
      if (s._loopType != LoopType::Yoyo) Forward(s, -kInf, d, true, false);  // to the play's end
      --tl.cycle;
      tl.local = d;
    }
    Segment(s, tl.cycle, tl.local, l1, cb);
  }
  if (s._killed || s._inert) return;
  if (cb) {
    Fire(s, Tween::kUpdate);
    if (s._killed || s._inert) return;
  }
  if (e < total) {
    s._completeFired = false;
  } else if (cb && !s._completeFired) {
    s._completeFired = true;
    Fire(s, Tween::kComplete);
  }
}

// Maps the local time of a play to a point on the sequence's timeline, with Yoyo and the ease
// applied. With d = 2, local time 0.5 of an odd Yoyo play is at 1.5 under a linear ease. The
// linear case returns early, so callback times don't lose precision through a float.
double TweenManager::Playhead(const Tween& s, int cycle, double local) const {
  double d = s._duration;
  if (d <= 0) return 0;
  double frac = std::clamp(local / d, 0.0, 1.0);
  if (s._loopType == LoopType::Yoyo && (cycle & 1)) frac = 1 - frac;
  if (s._ease == Ease::Linear && !s._hasCurve) return frac * d;
  return double(Eased(s, float(frac))) * d;
}

void TweenManager::Segment(Tween& s, int cycle, double from, double to, bool cb) {
  Tween::Timeline& tl = s.Data<Tween::Timeline>();
  bool fresh = tl.fresh;
  double a = Playhead(s, cycle, from), b = Playhead(s, cycle, to);
  tl.cycle = cycle;
  tl.local = to;
  tl.fresh = false;
  // A fresh play is swept even when the playhead hasn't moved, so steps at time 0 also run on a
  // step of 0 s. Backward is used for Yoyo returns and for eases that move the playhead back
  // within a play.
  if (fresh || b > a) {
    Forward(s, a, b, fresh, cb);
  } else if (b < a) {
    Backward(s, a, b, cb);
  }
}

void TweenManager::Recapture(Tween& s) {
  // Makes each step look as if it had not started, so its next Goto runs Startup from the current
  // value. A relative move of +1 goes 0 to 1 in the first play and 1 to 2 in the second. Nested
  // sequences are reset down to their last level; silenced steps stay silent.
  for (uint32_t i = s.FirstChild(); i != kNone; i = _pool[i]._next) {
    Tween& c = _pool[i];
    c._started = false;
    c._completeFired = false;
    c._position = -1;
    if (Tween::Timeline* tl = std::get_if<Tween::Timeline>(&c._data)) {
      tl->cycle = 0;
      tl->local = 0;
      tl->fresh = true;
      Recapture(c);
    }
  }
}

// Playhead moving from a to b (a < b): every step whose span meets (a, b] goes to b, in the
// order the steps were added. fromStart includes time a itself (a play's first pass).
void TweenManager::Forward(Tween& s, double a, double b, bool fromStart, bool cb) {
  for (uint32_t i = s.FirstChild(); i != kNone;) {
    Tween& c = _pool[i];
    i = c._next;
    if (c._inert) continue;
    double cs = c._seqStart, full = c.Full(), ce = cs + full;
    // With a = 0.5 and b = 1, a tween over 0..0.5 is skipped, as it reached its end in the last
    // sweep, while one starting at 1 is hit and starts now. kEps keeps a step on the boundary from
    // running in two sweeps.
    bool hit = (fromStart || (full <= 0 ? cs : ce) > a + kEps) && cs <= b + kEps;
    if (!hit) continue;
    if (c._kind == Kind::Callback) {
      if (cb) Fire(c, Tween::kComplete);
    } else {
      // A step the playhead has jumped over gets its full length, so it still lands on its end
      // value.
      double lt = std::clamp(b - cs, 0.0, full);
      if (lt > full - kEps) lt = full;
      Goto(c, lt, cb);
    }
    if (s._killed || s._inert) return;
  }
}

// Playhead moving back from a to b (b < a): the mirror of Forward, last step first.
void TweenManager::Backward(Tween& s, double a, double b, bool cb) {
  for (uint32_t i = s.Data<Tween::Timeline>().lastChild; i != kNone;) {
    Tween& c = _pool[i];
    i = c._prev;
    if (c._inert) continue;
    double cs = c._seqStart, full = c.Full(), ce = cs + full;
    // With a = 1 and b = 0.4, a step over 0.5..1 goes back to its start and one over 0..0.5 goes
    // to 0.4. A callback at exactly a is left out, so one at the turning point of a Yoyo doesn't
    // fire a second time. Walking from the last step gives the earliest one the final word on a
    // value they share.
    bool hit = cs < a - kEps && (full <= 0 ? cs : ce) >= b - kEps;
    if (!hit) continue;
    if (c._kind == Kind::Callback) {
      if (cb) Fire(c, Tween::kComplete);
    } else {
      double lt = std::clamp(b - cs, 0.0, full);
      if (lt < kEps) lt = 0;
      Goto(c, lt, cb);
    }
    if (s._killed || s._inert) return;
  }
}

// --- Values --------------------------------------------------------------------------------------

void TweenManager::Startup(Tween& t) {
  // Reads the value the tween starts from and works out its end. Goto calls it when the delay is
  // over and the target is alive. n is null for colour and Float tweens, whose cases don't touch
  // it.
  Node* n = t.TargetNode();
  switch (t._kind) {
    case Kind::Color: {
      Tween::Tint& c = t.Data<Tween::Tint>();
      Color start = c.colorable->GetColor();
      Color to = start;
      if (t._axis == Tween::Axis::Alpha) {
        to.a = t._relative ? start.a + c.end.a : c.end.a;
      } else {
        to = t._relative ? AddScaled(start, Color::Clear(), c.end, 1) : c.end;
      }
      c.start = start;
      c.to = to;
      return;
    }
    case Kind::ShakePosition:
      t.Data<Tween::Shake>().start = t._world ? n->Position() : n->LocalPosition();
      return;
    case Kind::ShakeScale:
      t.Data<Tween::Shake>().start = n->LocalScale();
      return;
    case Kind::ShakeRotation:  // shakes return to where they started
      t.Data<Tween::Shake>().start.x = t._world ? n->Rotation() : n->LocalRotation();
      return;
    case Kind::Position:
    case Kind::Scale:
    case Kind::Rotation:
    case Kind::Jump:
    case Kind::Float:
      break;
    default:
      return;
  }
  Tween::Motion& m = t.Data<Tween::Motion>();
  Vec3 cur;
  switch (t._kind) {
    case Kind::Position:
    case Kind::Jump:
      cur = t._world ? n->Position() : n->LocalPosition();
      break;
    case Kind::Scale:
      cur = n->LocalScale();
      break;
    case Kind::Rotation:
      cur.x = t._world ? n->Rotation() : n->LocalRotation();
      break;
    default: {  // Float
      const Tween::Extras* x = FindExtras(t);
      // Without a getter the value given at creation stays the start.
      cur.x = x && x->getter ? x->getter() : m.start.x;
      break;
    }
  }
  m.start = cur;
  // Starting from cur leaves the axes the tween doesn't drive with no change. m.end keeps the
  // requested value apart from the computed m.to, so a relative tween can be worked out again from
  // a new start.
  Vec3 to = cur, end = m.end;
  bool rel = t._relative;
  switch (t._kind) {
    case Kind::Position:
    case Kind::Scale:
    case Kind::Jump:
      switch (t._axis) {
        case Tween::Axis::X:
          to.x = rel ? cur.x + end.x : end.x;
          break;
        case Tween::Axis::Y:
          to.y = rel ? cur.y + end.y : end.y;
          break;
        case Tween::Axis::Z:
          to.z = rel ? cur.z + end.z : end.z;
          break;
        default:
          to = rel ? cur + end : end;
          break;
      }
      m.change = to - cur;
      break;
    case Kind::Rotation:
      if (rel) {
        m.change.x = end.x;
        to.x = cur.x + end.x;
      } else {
        // A Shortest turn from 350 to 10 gets a change of 20 and passes through 370 on its way.
        // to.x is the requested 10, so the last frame sets that angle and not 370.
        m.change.x =
            t._rotateMode == RotateMode::Shortest ? ShortestDelta(end.x - cur.x) : end.x - cur.x;
        to.x = end.x;
      }
      break;
    default:  // Float
      to.x = rel ? cur.x + end.x : end.x;
      m.change.x = to.x - cur.x;
      break;
  }
  m.to = to;
}

namespace {

// Offset of a shake at progress p (0..1): a zig-zag through n points, each turned about half a
// circle from the last (plus up to `randomness` degrees), the last one the start itself.
Vec3 ShakeOffset(float p, int n, uint64_t seed, Vec3 strength, float randomness, bool fadeOut,
                 bool scalar) {
  // No offset at either end, so the node begins and finishes exactly at its start value. The first
  // test is also true for NaN.
  if (!(p > 0) || p >= 1) return {};
  auto point = [&](int k) -> Vec3 {
    // Point -1 is the rest position before the shake and point n - 1 the one after it; the moves
    // between them go from one zig-zag point to the next.
    if (k < 0 || k >= n - 1) return {};
    // With n = 5 the points have strengths 1, 0.75, 0.5 and 0.25 before the last one at 0. n must
    // be at least 2, which Apply ensures.
    float decay = fadeOut ? float(n - 1 - k) / float(n - 1) : 1.0f;
    // Point k uses draw k + 1, because draw 0 sets the direction shared by all points.
    float jitter = (Random01(seed, uint64_t(k) + 1) * 2 - 1) * randomness;
    if (scalar) {
      // On a single value the turn becomes a change of sign for each point. The jitter can only
      // weaken it, down to half strength at 180 degrees.
      float sign = ((k & 1) ? -1.0f : 1.0f) * (Random01(seed, 0) < 0.5f ? -1.0f : 1.0f);
      return {strength.x * decay * sign * (1 - 0.5f * std::abs(jitter) / 180.0f), 0, 0};
    }
    float angle = (Random01(seed, 0) * 360 + float(k) * 180 + jitter) * kDeg2Rad;
    return {std::cos(angle) * strength.x * decay, std::sin(angle) * strength.y * decay, 0};
  };
  float s = p * float(n);
  // p * n may round up to n when p is just below 1; the min keeps k on the last point.
  int k = std::min(int(s), n - 1);
  float f = s - float(k);
  return Lerp(point(k - 1), point(k), f);
}

}  // namespace

void TweenManager::Apply(Tween& t, float u, int cycles) {
  // The end is written from the stored value, not from start + change, which could miss it by a
  // rounding error and would leave a Shortest turn on an angle such as 370. Later Incremental
  // plays lie beyond the stored end and use k.
  bool exactEnd = u == 1 && cycles == 0;
  float k = float(cycles) + u;
  Node* n = t.TargetNode();
  switch (t._kind) {
    case Kind::Position:
    case Kind::Scale:
    case Kind::Jump: {
      const Tween::Motion& m = t.Data<Tween::Motion>();
      Vec3 v = exactEnd ? m.to : m.start + m.change * k;
      // 4s(1 - s) is an arc that is 0 at both ends and 1 in the middle. With two jumps, u = 0.25
      // is the top of the first and u = 1 gives s = 0, so the node lands on its target without
      // extra height.
      if (t._kind == Kind::Jump) {
        float s = Clamp01(u) * float(m.jumps);
        s -= std::floor(s);
        v.y += m.jumpHeight * 4 * s * (1 - s);
      }
      bool position = t._kind != Kind::Scale;
      // The other axes are read now and not at the start, so changes made to them by other code or
      // tweens are kept.
      if (t._axis != Tween::Axis::All) {
        Vec3 cur = position ? (t._world ? n->Position() : n->LocalPosition()) : n->LocalScale();
        if (t._axis == Tween::Axis::X) cur.x = v.x;
        if (t._axis == Tween::Axis::Y) cur.y = v.y;
        if (t._axis == Tween::Axis::Z) cur.z = v.z;
        v = cur;
      }
      if (!position)
        n->SetLocalScale(v);
      else if (t._world)
        n->SetPosition(v);
      else
        n->SetLocalPosition(v);
      break;
    }
    case Kind::Rotation: {
      const Tween::Motion& m = t.Data<Tween::Motion>();
      float r = exactEnd ? m.to.x : m.start.x + m.change.x * k;
      if (t._world)
        n->SetRotation(r);
      else
        n->SetLocalRotation(r);
      break;
    }
    case Kind::Color: {
      const Tween::Tint& tint = t.Data<Tween::Tint>();
      Color c = exactEnd ? tint.to : AddScaled(tint.start, tint.start, tint.to, k);
      if (t._axis == Tween::Axis::Alpha) {
        Color cur = tint.colorable->GetColor();
        cur.a = c.a;
        c = cur;
      }
      tint.colorable->SetColor(c);
      break;
    }
    case Kind::Float: {
      const Tween::Motion& m = t.Data<Tween::Motion>();
      // The setter also runs on silent moves, such as the rewind between plays of a sequence, so
      // it must cope with values that jump back. Both Float creators make sure it is set.
      _extras[t._extras].setter(exactEnd ? m.to.x : m.start.x + m.change.x * k);
      break;
    }
    case Kind::ShakePosition:
    case Kind::ShakeScale:
    case Kind::ShakeRotation: {
      const Tween::Shake& sh = t.Data<Tween::Shake>();
      // vibrato counts points per second: 10 over 0.5 s gives 5. Two is the minimum, because
      // ShakeOffset divides by n - 1.
      int points = std::max(2, int(float(sh.vibrato) * t._duration));
      bool scalar = t._kind == Kind::ShakeRotation;
      Vec3 off = ShakeOffset(u, points, sh.seed, sh.strength, sh.randomness, sh.fadeOut, scalar);
      if (scalar) {
        float r = sh.start.x + off.x;
        if (t._world)
          n->SetRotation(r);
        else
          n->SetLocalRotation(r);
      } else if (t._kind == Kind::ShakeScale) {
        n->SetLocalScale(sh.start + off);
      } else {
        // Writes the start plus an offset, not a change to the present value, so a position set by
        // other code during the shake is overwritten on the next frame.
        n->SetLocalPosition(sh.start + off);
      }
      break;
    }
    default:
      break;
  }
}

// --- Callbacks and kills -------------------------------------------------------------------------

namespace {

// Where a gone owner sat in the scene, for the log: its node's path, or its component's.
std::string OwnerPath(const Ref<Object>& owner) {
  // The object may be read only while its memory is held; a ref can report its object as gone
  // before that memory is freed.
  if (!owner.MemoryAlive()) return "(already freed)";
  const Object* o = owner.Raw();
  const Node* n = dynamic_cast<const Node*>(o);
  if (const auto* c = dynamic_cast<const Component*>(o)) n = c->node();
  return n ? n->PathFrom(nullptr) : "(not in a scene)";
}

}  // namespace

void TweenManager::RunHook(Tween& t, Tween::Hook h) {
  Tween::Extras::Slot& slot = _extras[t._extras].hooks[h];
  if (!slot.fn) return;
  if (!slot.owner) {
    if (h == Tween::kKill) {  // a kill is cleanup, and its owner went first: nothing to report
      slot.fn = nullptr;
      slot.owner.Reset();
      t._hooks &= uint8_t(~(1u << h));
    } else {
      DropGone(t, slot);
    }
    return;
  }
  // Run it from a local, so a callback that sets its own hook again does not destroy the
  // function while it runs. Moving a std::function allocates nothing, and the block outlives
  // the call: killed tweens give theirs back only at the end of Step, and the blocks live in a
  // deque, which never moves them.
  Tween::Callback running = std::move(slot.fn);
  running();
  // The function goes back into its slot for the next call, unless the callback has set a new one
  // while it ran.
  if (!slot.fn) {
    slot.fn = std::move(running);
    t._hooks |= uint8_t(1u << h);
  }
}

bool TweenManager::HoldsOrphans(const Tween& t) const {
  // Looks through the whole tree, so one step with a gone owner is enough for Step to kill the
  // sequence around it. Slots whose bit is unset are skipped, as an unused slot also has an empty
  // owner.
  if (t._hooks) {
    const Tween::Extras& x = _extras[t._extras];
    for (int h = 0; h < Tween::kHooks; ++h)
      if ((t._hooks & (1u << h)) && !x.hooks[h].owner) return true;
  }
  for (uint32_t i = t.FirstChild(); i != kNone; i = _pool[i]._next)
    if (HoldsOrphans(_pool[i])) return true;
  return false;
}

void TweenManager::DropOrphans(Tween& t, const Object* owner) {
  if (t._hooks) {
    Tween::Extras& x = _extras[t._extras];
    for (int h = 0; h < Tween::kHooks; ++h) {
      Tween::Extras::Slot& slot = x.hooks[h];
      // With an owner given, only that owner's hooks are cleared; with null, those of all gone
      // owners. The raw address is just compared here, not read through.
      if ((t._hooks & (1u << h)) && !slot.owner && (!owner || slot.owner.Raw() == owner)) {
        slot.fn = nullptr;
        slot.owner.Reset();
        t._hooks &= uint8_t(~(1u << h));
      }
    }
  }
  for (uint32_t i = t.FirstChild(); i != kNone; i = _pool[i]._next) DropOrphans(_pool[i], owner);
}

void TweenManager::DropGone(Tween& t, Tween::Extras::Slot& slot) {
  // The address and the path are taken first, because DropOrphans resets this very slot. The kill
  // is for the top of the tree, since a nested tween can only be silenced; hooks of living owners
  // stay, so their OnKill still runs.
  const Object* owner = slot.owner.Raw();
  LogWarning("tween callback dropped: owner " + OwnerPath(slot.owner) + " is gone");
  Tween* top = &t;
  while (top->_parent != kNone) top = &_pool[top->_parent];
  DropOrphans(*top, owner);
  KillTween(*top, true);  // as the next Step would
}

// Marks the steps too, so handles to tweens inside a killed sequence stop working at once.
void TweenManager::MarkKilled(Tween& t) {
  t._killed = true;
  for (uint32_t i = t.FirstChild(); i != kNone; i = _pool[i]._next) MarkKilled(_pool[i]);
}

void TweenManager::KillTween(Tween& t, bool callbacks) {
  // A tween is killed once only. A second entry in _dead would reclaim the slot twice and put its
  // index on the free list twice.
  if (!t._inUse || t._killed) return;
  if (t._parent != kNone) {  // inside a sequence: silence it, keep the sequence's timing
    t._inert = true;
    return;
  }
  // Marked before OnKill runs, so a callback that kills the same tween again does nothing. Only
  // the top goes into _dead, since Reclaim takes the steps with it. After a kill between two
  // steps, the slot comes back at the end of the next Step.
  MarkKilled(t);
  _dead.push_back(t._index);
  if (callbacks) Fire(t, Tween::kKill);
}

bool TweenManager::Targets(const Tween& t, const Object* target) const {
  // Callers pass a target that isn't null; Kill and IsTweening return early for null.
  return t._hasTarget && t._target.Get() == target;
}

bool TweenManager::TreeTargets(const Tween& t, const Object* target) const {
  if (t._inert || t._killed) return false;
  if (Targets(t, target)) return true;
  for (uint32_t i = t.FirstChild(); i != kNone; i = _pool[i]._next)
    if (TreeTargets(_pool[i], target)) return true;
  return false;
}

// Silences the steps on this target and returns how many it found. The sequence keeps its length,
// so the other steps still run at their times. A nested sequence that has the target itself counts
// as one, and its steps aren't searched.
int TweenManager::SilenceInside(Tween& seq, const Object* target) {
  int n = 0;
  for (uint32_t i = seq.FirstChild(); i != kNone; i = _pool[i]._next) {
    Tween& c = _pool[i];
    if (c._inert) continue;
    if (Targets(c, target)) {
      c._inert = true;
      ++n;
    } else if (c._kind == Kind::Sequence) {
      n += SilenceInside(c, target);
    }
  }
  return n;
}

bool TweenManager::IdMatches(const Tween& t, const TweenId& id) const {
  // A null pointer id matches nothing; otherwise it would match the tweens that have no pointer
  // id.
  if (id.IsPointer()) return id.Pointer() && t._idPointer == id.Pointer();
  const Tween::Extras* x = FindExtras(t);
  return x && x->hasIdString && x->idString == id.String();
}

void TweenManager::Kill(TweenHandle h) {
  if (Tween* t = Find(h)) KillTween(*t, true);
}

int TweenManager::Kill(const Object* target) {
  if (!target) return 0;
  int n = 0;
  // OnKill callbacks may create tweens; those are new and stay.
  for (auto* list : {&_active, &_pending}) {
    // Index and fixed count instead of iterators, because a tween created in OnKill may grow this
    // list and move its storage. _pending is searched too, so tweens made earlier in the same Step
    // are found.
    size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
      Tween& t = _pool[(*list)[i]];
      if (t._killed || t._parent != kNone) continue;
      if (Targets(t, target)) {
        KillTween(t, true);
        ++n;
      } else if (t._kind == Kind::Sequence) {
        n += SilenceInside(t, target);
      }
    }
  }
  return n;
}

// Looks at top-level tweens only: the id of a tween inside a sequence isn't matched, while
// Kill(target) does reach inside.
int TweenManager::KillId(TweenId id) {
  int n = 0;
  for (auto* list : {&_active, &_pending}) {
    size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
      Tween& t = _pool[(*list)[i]];
      if (t._killed || t._parent != kNone || !IdMatches(t, id)) continue;
      KillTween(t, true);
      ++n;
    }
  }
  return n;
}

void TweenManager::KillAll() {
  for (auto* list : {&_active, &_pending}) {
    size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
      Tween& t = _pool[(*list)[i]];
      if (!t._killed && t._parent == kNone) KillTween(t, true);
    }
  }
}

bool TweenManager::Complete(TweenHandle h, bool withCallbacks) {
  Tween* t = Find(h);
  // A step can't be finished alone, as its place in time belongs to the sequence.
  if (!t || t->_parent != kNone) return false;
  if (t->_inStep) {  // asked from one of its own callbacks: finish once that step is over
    t->_completeRequested = true;
    t->_completeWithCallbacks = withCallbacks;
    return true;
  }
  return CompleteNow(*t, withCallbacks);
}

bool TweenManager::CompleteNow(Tween& t, bool withCallbacks) {
  // The loop count is cut to the play in progress, so Full() becomes an end that can be reached.
  // With a duration of 1 and 2.3 s played, cycle is 2 and _loops becomes 3: the tween lands on the
  // end of its third play.
  if (t._loops < 0) {  // forever: end with the play it is in
    int cycle = 0;
    if (t._kind == Kind::Sequence) {
      cycle = t.Data<Tween::Timeline>().cycle;
    } else if (t._duration > 0 && t._position > t._delay) {
      cycle = int(std::floor((t._position - t._delay) / t._duration));
    }
    t._loops = cycle + 1;
  }
  t._inStep = true;
  Goto(t, t.Full(), withCallbacks);
  t._inStep = false;
  // A Complete asked for by a callback during the Goto above is already being carried out, so the
  // request is dropped.
  t._completeRequested = false;
  if (t._killed) return true;
  if (t._inert) {
    KillQuiet(t);
    return false;
  }
  // The tween's own OnComplete runs even without callbacks. withCallbacks only decides about the
  // hooks on the way there, such as OnUpdate and the steps of a sequence.
  if (!t._completeFired) {
    t._completeFired = true;
    Fire(t, Tween::kComplete);
    if (t._killed) return true;
  }
  KillTween(t, true);
  return true;
}

void TweenManager::Pause(TweenHandle h) {
  // Only top-level tweens have a pause of their own; for a step inside a sequence the call is
  // ignored.
  if (Tween* t = Find(h); t && t->_parent == kNone) t->_paused = true;
}

void TweenManager::Play(TweenHandle h) {
  if (Tween* t = Find(h); t && t->_parent == kNone) t->_paused = false;
}

bool TweenManager::IsActive(TweenHandle h) const {
  const Tween* t = FindConst(h);
  // A silenced step is still found by its handle until its sequence goes, but it moves nothing any
  // more and so isn't active.
  return t && !t->_inert;
}

bool TweenManager::IsPlaying(TweenHandle h) const {
  const Tween* t = FindConst(h);
  // The pause flag that counts is the one on the outermost sequence, so the search climbs to it.
  if (!t || t->_inert) return false;
  while (t->_parent != kNone) t = &_pool[t->_parent];
  return !t->_paused;
}

bool TweenManager::IsTweening(const Object* target) const {
  if (!target) return false;
  for (auto* list : {&_active, &_pending})
    for (uint32_t i : *list) {
      const Tween& t = _pool[i];
      if (t._parent == kNone && TreeTargets(t, target)) return true;
    }
  return false;
}

// Counts what Step would move, paused tweens and those created during the present step included; a
// sequence counts as one.
int TweenManager::ActiveCount() const {
  int n = 0;
  for (auto* list : {&_active, &_pending})
    for (uint32_t i : *list) {
      const Tween& t = _pool[i];
      if (t._inUse && !t._killed && t._parent == kNone) ++n;
    }
  return n;
}

// Returns a whole tree to the pool, steps first. Step runs it after its last callback, as
// everything the hooks captured is released here.
void TweenManager::Reclaim(Tween& t) {
  for (uint32_t i = t.FirstChild(); i != kNone;) {
    // Read before the call, because reclaiming the step resets its links.
    uint32_t next = _pool[i]._next;
    Reclaim(_pool[i]);
    i = next;
  }
  if (t._extras != kNone) {
    // Lets go of what the callbacks captured; only what was used is touched.
    Tween::Extras& x = _extras[t._extras];
    for (int h = 0; h < Tween::kHooks; ++h) {
      if (!(t._hooks & (1u << h))) continue;
      x.hooks[h].fn = nullptr;
      x.hooks[h].owner.Reset();
    }
    if (t._hasCurve) x.curve = nullptr;
    if (t._kind == Kind::Float) {
      x.getter = nullptr;
      x.setter = nullptr;
    }
    if (x.hasIdString) {
      x.idString.clear();
      x.hasIdString = false;
    }
    _freeExtras.push_back(t._extras);
  }
  // The index is the slot's identity, and the generation must live on: if it went back to its
  // first value, an old handle could match a later tween in this slot.
  uint32_t index = t._index, generation = t._generation;
  t = Tween();
  t._index = index;
  t._generation = generation;
  _free.push_back(index);
}

namespace tw {
// Needs a current Engine, so it can't be used before one exists or after it is gone.
TweenManager& Manager() { return Engine::Current()->Tweens(); }
}  // namespace tw

}  // namespace engine
