// Touch input, gathered once per frame (Engine::GetInput(); BeginFrame() is frame step 1).
//
// Positions are screen pixels with the origin at the BOTTOM-LEFT corner, y up, the same as
// Camera::ScreenToWorldPoint expects. Backends queue raw events as they arrive (SDL reports y
// from the top: pass screenHeight - y); the mouse is finger 0.
//
// Phases. A touch is Began in the frame its finger went down, Moved in a frame it moved,
// Stationary otherwise, and Ended / Canceled in the frame it lifted; it is gone the frame after.
// A tap that goes down and up between two frames is never lost: it is reported Began in one frame
// and Ended in the next (at the lift position). A finger that goes down again before its previous
// touch was reported Ended starts its new touch a frame later. Touches are listed in the order
// they began.
//
// After the touches are gathered the UI layer hit-tests them and sends its pointer events, so
// IsTouchOverUI() answers for this frame's positions.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/math.h"

namespace engine {

class Engine;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  TouchPhase phase = TouchPhase::Began;
  Vec2 position;       // screen pixels, bottom-left origin
  Vec2 deltaPosition;  // since the previous frame
  Vec2 startPosition;  // where it began
};

class Input {
 public:
  explicit Input(Engine& engine);

  // Raw events from the backend, in arrival order; applied at the next BeginFrame.
  void QueueTouchDown(int finger, float x, float y);
  void QueueTouchMove(int finger, float x, float y);
  void QueueTouchUp(int finger, float x, float y);
  void QueueTouchCancel(int finger, float x, float y);
  // Cancels every touch (e.g. when the window loses focus): each is reported Canceled next frame.
  void CancelAll();

  void BeginFrame();

  int TouchCount() const { return int(_touches.size()); }
  // i in [0, TouchCount()).
  const Touch& GetTouch(int i) const { return _touches[size_t(i)]; }
  const std::vector<Touch>& Touches() const { return _touches; }
  // This frame's touch of a finger, or nullptr.
  const Touch* FindTouch(int fingerId) const;
  // Whether the finger is over a UI raycast target this frame.
  bool IsTouchOverUI(int fingerId) const;

 private:
  enum class RawKind : uint8_t { Down, Move, Up, Cancel, CancelAll };
  struct Raw {
    RawKind kind;
    int finger;
    Vec2 position;
  };
  struct Live {
    bool pendingEnd = false;  // lifted in the frame it began: reported Ended next frame
    TouchPhase endPhase = TouchPhase::Ended;
    Vec2 endPosition;
  };
  int IndexOf(int finger) const;
  bool Apply(const Raw& e);  // false: must wait for the next frame

  Engine& _engine;
  std::vector<Raw> _queue, _deferred;
  std::vector<int> _deferredFingers;
  std::vector<Touch> _touches;
  std::vector<Live> _live;  // parallel to _touches
};

}  // namespace engine
