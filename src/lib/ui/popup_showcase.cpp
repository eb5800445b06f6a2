/*
 * Runs one sequence that shows the listed popups in turn, each for the set interval, and skips
 * empty entries.
 */
#include "lib/ui/popup_showcase.h"

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::PopUpShowcase);

namespace WumoLibs {

void PopUpShowcase::Fields(engine::FieldVisitor& f) {
  f("arrayPopUps", arrayPopUps);
  f("interval", interval);
}

void PopUpShowcase::Start() {
  _run = engine::StartSequence(this, [](engine::Ref<PopUpShowcase> self) -> engine::Task {
    co_await engine::Wait(0.3f);
    for (size_t i = 0; self && i < self->arrayPopUps.size(); ++i) {
      PopUpBase* p = self->arrayPopUps[i].Get();
      if (!p) continue;
      engine::EmitEvent("showcase", {{"popup", p->popupID}});
      p->Show(true);
      co_await engine::Wait(self->interval);
      // Either object may have gone during the wait, so both the showcase and the popup are tested
      // again.
      if (self && self->arrayPopUps[i]) self->arrayPopUps[i]->Hide(false);
    }
  }(engine::Ref<PopUpShowcase>(this)));
}

}  // namespace WumoLibs
