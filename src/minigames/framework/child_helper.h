// The hint hand: an idle countdown with escalating waits, and the hand that shows what to do
// (drag from an item to its place, or tap one spot) with a pulsing ring on the start point.
// One instance registers itself as the class-wide one; every class-wide call does nothing
// without it.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace engine {
class SpriteRenderer;
}

namespace popride {

class ChildHelper : public engine::Component {
 public:
  ChildHelper();
  ~ChildHelper() override;
  void Fields(engine::FieldVisitor& f) override;

  static ChildHelper* Instance();

  // Activity: restarts the countdown with the current wait and hides a running hint.
  static void Playing();
  // An item was grabbed: one step along the waits, then as Playing().
  static void Upgrade();
  // Hides a running hint.
  static void Stop();
  // Drag hint between two world points.
  static void Activate(engine::Vec2 from, engine::Vec2 to);
  // Tap hint at one world point.
  static void Activate(engine::Vec2 from);

  // Invoked when the idle time runs out; set by the current minigame, cleared when it ends.
  // Held in the engine's context, so a new app starts without one.
  static std::function<void()>& CallBackHelpNeeded();

  bool IsHinting() const;
  int IndexTime() const { return indexTime; }
  float TimeWaitValue() const { return timeWaitValue; }

  engine::Ref<engine::Node> TR_Hand;
  engine::Ref<engine::SpriteRenderer> SR_Hand;
  engine::Ref<engine::Node> TR_HandInner;
  engine::Ref<engine::Node> TR_Selection;
  engine::Ref<engine::SpriteRenderer> SR_Selection;
  std::vector<float> totalTimeToWait{5, 10, 20};
  float timeMove = 1;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void DoPlaying();
  void DoUpgrade();
  void DoStop();
  void AdvanceIndex();
  void StartHint(engine::Vec2 from);
  float CurrentWait() const;

  int indexTime = 0;
  float timeWaitValue = -1;
  engine::TweenHandle _s;
  engine::TweenHandle _ringPulse;
  engine::TweenHandle _handFade;
};

}  // namespace popride
