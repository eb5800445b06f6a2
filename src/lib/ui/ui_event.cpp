#include "lib/ui/ui_event.h"

#include <string>

#include "platform/core/log.h"

namespace WumoLibs {

bool RunClickCall(const ClickCall& call, engine::Component* sender) {
  engine::Node* target = call.target.Get();
  if (!target) {
    // The target was never authored or has gone: an authoring slip worth one line.
    engine::LogWarning("Click call '" + call.method + "' has no target");
    return false;
  }
  for (const auto& c : target->Components()) {
    if (c->IsDestroyed()) continue;
    if (auto* r = dynamic_cast<IClickReceiver*>(c.get()))
      if (r->OnClickMessage(call.method, sender)) return true;
  }
  engine::LogWarning("Nothing on '" + target->Name() + "' handles '" + call.method + "'");
  return false;
}

}  // namespace WumoLibs
