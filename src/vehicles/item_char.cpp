/*
 * Maps a clip value to its trigger name and fires that on the referenced animator; without an
 * animator PlayAnim does nothing.
 */
#include "vehicles/item_char.h"

#include "platform/core/registry.h"

namespace popride {

void ItemChar::Fields(engine::FieldVisitor& f) { f("_animator", _animator); }

const char* ItemChar::TriggerName(CharAnimName animName) {
  switch (animName) {
    case CharAnimName::idle: return IDLE;
    case CharAnimName::happy: return HAPPY;
    case CharAnimName::wow: return WOW;
  }
  // Reached only by a number cast to the enum; PlayAnim checks for this null.
  return nullptr;
}

void ItemChar::PlayAnim(CharAnimName animName) {
  const char* trigger = TriggerName(animName);
  if (!trigger) return;
  if (auto* a = _animator.Get()) a->SetTrigger(trigger);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemChar);
