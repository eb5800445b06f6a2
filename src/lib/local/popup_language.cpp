/*
 * Keeps at most one registered language popup per engine: Activate reuses it or builds one from
 * the template, Init registers it, and OnDestroy clears the entry so that a later Activate builds
 * afresh.
 */
#include "lib/local/popup_language.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/template.h"

namespace WumoLibs {

namespace {

struct ClassState {
  engine::Ref<PopUp_Language> instance;
};

ClassState& State() { return engine::PerEngine<ClassState>(); }

}  // namespace

PopUp_Language* PopUp_Language::Instance() { return State().instance.Get(); }

bool PopUp_Language::Activate() {
  PopUp_Language* p = Instance();
  if (!p) {
    ManagerPopUps* popups = ManagerPopUps::Instance();
    if (!popups) {
      engine::LogWarning("no popups canvas for the language chooser");
      return false;
    }
    engine::Node* n = engine::Instantiate(kTemplate, popups->node());
    p = n ? n->GetComponent<PopUp_Language>() : nullptr;
    if (!p) {
      engine::LogError(std::string("the language chooser does not build from ") + kTemplate);
      // Without its component the node could never be found through Instance(), so each failed try
      // would leave another one under the canvas.
      if (n) engine::Destroy(n);
      return false;
    }
    p->Init();
  }
  p->Show(true);
  return true;
}

void PopUp_Language::Init() {
  PopUpBase::Init();
  State().instance = this;
}

void PopUp_Language::OnDestroy() {
  // If a newer popup has registered since, its entry must stay.
  if (State().instance == this) State().instance.Reset();
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Language);
