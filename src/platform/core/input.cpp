/*
 * Turns queued raw events into one consistent list of touches per frame. BeginFrame first ages
 * last frame's touches, then runs each queued event through Apply, and last lets the UI process
 * the result. Events that Apply cannot take yet go back into the queue for the next frame.
 * _touches and _live share indices, so both must grow, shrink and reorder together.
 */
#include "platform/core/input.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/ui.h"

namespace engine {

Input::Input(Engine& engine) : _engine(engine) {
  _queue.reserve(64);
  _deferred.reserve(16);
  _deferredFingers.reserve(8);
  _touches.reserve(16);
  _live.reserve(16);
}

void Input::QueueTouchDown(int finger, float x, float y) {
  _queue.push_back({RawKind::Down, finger, {x, y}});
}
void Input::QueueTouchMove(int finger, float x, float y) {
  _queue.push_back({RawKind::Move, finger, {x, y}});
}
void Input::QueueTouchUp(int finger, float x, float y) {
  _queue.push_back({RawKind::Up, finger, {x, y}});
}
void Input::QueueTouchCancel(int finger, float x, float y) {
  _queue.push_back({RawKind::Cancel, finger, {x, y}});
}
// The finger number is only a filler: BeginFrame exempts this kind from the per-finger wait.
void Input::CancelAll() { _queue.push_back({RawKind::CancelAll, 0, {}}); }

int Input::IndexOf(int finger) const {
  for (size_t i = 0; i < _touches.size(); ++i)
    if (_touches[i].fingerId == finger) return int(i);
  return -1;
}

const Touch* Input::FindTouch(int fingerId) const {
  int i = IndexOf(fingerId);
  return i < 0 ? nullptr : &_touches[size_t(i)];
}

bool Input::IsTouchOverUI(int fingerId) const { return _engine.UI().IsPointerOverUI(fingerId); }

static bool IsOver(TouchPhase p) { return p == TouchPhase::Ended || p == TouchPhase::Canceled; }

bool Input::Apply(const Raw& e) {
  if (e.kind == RawKind::CancelAll) {
    for (size_t i = 0; i < _touches.size(); ++i) {
      Touch& t = _touches[i];
      if (IsOver(t.phase) || _live[i].pendingEnd) continue;
      if (t.phase == TouchPhase::Began) {
        // A touch that began this frame must still be seen as Began, so its cancel is stored and
        // reported by the next BeginFrame.
        _live[i] = {true, TouchPhase::Canceled, t.position};
      } else {
        t.phase = TouchPhase::Canceled;
      }
    }
    return true;
  }
  int i = IndexOf(e.finger);
  Touch* t = i < 0 ? nullptr : &_touches[size_t(i)];
  Live* live = i < 0 ? nullptr : &_live[size_t(i)];
  bool finished = t && (IsOver(t->phase) || live->pendingEnd);
  switch (e.kind) {
    case RawKind::Down: {
      // For down, up, down queued together, the frames report Began, then Ended, then Began again:
      // the second down is refused in the first two frames and accepted once the old touch is
      // gone.
      if (finished) return false;  // its last touch is still being reported: start next frame
      if (t) {
        // A second down without an up (a lost event): treat as a move.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
        return true;
      }
      Touch n;
      n.fingerId = e.finger;
      n.phase = TouchPhase::Began;
      n.position = n.startPosition = e.position;
      _touches.push_back(n);
      _live.push_back({});
      return true;
    }
    case RawKind::Move:
      if (!t || finished) return true;  // nothing to move
      // Adding up the steps makes several moves in one frame give their total distance.
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // Began outranks Moved, so a new touch that already moved is still announced as new.
      if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      return true;
    case RawKind::Up:
    case RawKind::Cancel: {
      if (!t || finished) return true;
      TouchPhase end = e.kind == RawKind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      if (t->phase == TouchPhase::Began) {
        *live = {true, end, e.position};  // keep the Began for this frame
      } else {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = end;
      }
      return true;
    }
    case RawKind::CancelAll:
      break;
  }
  return true;
}

void Input::BeginFrame() {
  // Last frame's ended touches go; taps lifted in their first frame end now.
  size_t w = 0;
  // Survivors are compacted in place, which keeps them in the order they began; w never passes i,
  // so no unread entry is overwritten.
  for (size_t i = 0; i < _touches.size(); ++i) {
    Touch t = _touches[i];
    Live live = _live[i];
    if (IsOver(t.phase)) continue;
    t.deltaPosition = {};
    if (live.pendingEnd) {
      // A tap down at (10, 10) and up at (14, 10) within one frame shows Began at the first point,
      // then Ended at the second with a delta of (4, 0).
      t.deltaPosition = live.endPosition - t.position;
      t.position = live.endPosition;
      t.phase = live.endPhase;
      live = {};
    } else {
      t.phase = TouchPhase::Stationary;
    }
    _touches[w] = t;
    _live[w] = live;
    ++w;
  }
  _touches.resize(w);
  _live.resize(w);

  // Apply the raw events in order; a finger that must wait keeps all its later events waiting.
  _deferred.clear();
  _deferredFingers.clear();
  for (const Raw& e : _queue) {
    bool waiting = e.kind != RawKind::CancelAll &&
                   std::find(_deferredFingers.begin(), _deferredFingers.end(), e.finger) !=
                       _deferredFingers.end();
    if (waiting || !Apply(e)) {
      _deferred.push_back(e);
      // Holding the finger's later events too keeps its order: otherwise an up could be applied
      // before the down it belongs to.
      if (!waiting) _deferredFingers.push_back(e.finger);
    }
  }
  // Deferred events become the start of the next queue, ahead of anything the backend adds later,
  // and swapping lets both vectors keep their storage.
  _queue.swap(_deferred);
  _deferred.clear();

  // Must come last, so the UI sees this frame's final positions and phases.
  _engine.UI().ProcessTouches(*this);
}

}  // namespace engine
