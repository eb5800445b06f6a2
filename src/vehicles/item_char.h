// The driver in the vehicle's cabin: an animator with the clips "idle", "happy" and "wow".
#pragma once

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace popride {

class ItemChar : public engine::Component {
 public:
  enum class CharAnimName : int { idle = 0, happy = 1, wow = 2 };
  static constexpr const char* IDLE = "idle";
  static constexpr const char* HAPPY = "happy";
  static constexpr const char* WOW = "wow";

  void Fields(engine::FieldVisitor& f) override;

  void Init() {}
  // Fires the animator trigger of animName; a value outside the enumeration does nothing.
  void PlayAnim(CharAnimName animName);

  engine::Animator* GetAnimator() const { return _animator.Get(); }
  // The trigger name of a clip, or nullptr when out of range.
  static const char* TriggerName(CharAnimName animName);

 private:
  engine::Ref<engine::Animator> _animator;
};

}  // namespace popride
