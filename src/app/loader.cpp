/*
 * Runs the one loading overlay behind static calls. Awake claims the shared instance and hides the
 * panel; Show and SetMessage set the texts, start the blower and replace the timer, whose sequence
 * ends in Hide. Show and Hide also emit events, so a listener can follow the panel.
 */
#include "app/loader.h"

#include "lib/effects/item_blower.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(app::Loader);

namespace app {
namespace {
engine::Ref<Loader>& Held() { return engine::SingleInstance<Loader>(); }

engine::Task HideLater(float seconds) {
  co_await engine::Wait(seconds);
  Loader::Hide();
}
}  // namespace

void Loader::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("SC_ItemBlower", SC_ItemBlower);
  f("Text_Message", Text_Message);
  f("Text_Error", Text_Error);
}

Loader* Loader::Instance() { return Held().Get(); }

void Loader::Awake() {
  // A duplicate leaves before touching the shared reference, so the first instance stays in
  // charge.
  if (Held() && Held().Get() != this) {
    engine::LogWarning("a second Loader was removed");
    engine::Destroy(node());
    return;
  }
  Held() = this;
  if (engine::Node* panel = TR_Content.Get()) panel->SetActive(false);
}

void Loader::OnDestroy() {
  // A removed duplicate can get here too, so only the holder clears the reference.
  if (Held().Raw() == this) Held().Reset();
}

void Loader::Init() {
  if (engine::Node* panel = TR_Content.Get()) panel->SetActive(false);
}

void Loader::SetTexts(const std::string& message, const std::string& error) {
  if (engine::UIText* t = Text_Message.Get()) t->SetText(message);
  if (engine::UIText* t = Text_Error.Get()) t->SetText(error);
}

void Loader::HideAfter(float time) {
  // The old timer is stopped even when time is 0; otherwise an earlier Show with 5 seconds would
  // close a panel that now has no time limit.
  engine::StopSequence(_timer);
  _timer = {};
  if (time > 0) _timer = engine::StartSequence(this, HideLater(time));
}

void Loader::Show(const std::string& message, float time, const std::string& error) {
  Loader* self = Instance();
  if (!self) return;
  if (engine::Node* panel = self->TR_Content.Get()) panel->SetActive(true);
  self->SetTexts(message, error);
  if (WumoLibs::ItemBlower* b = self->SC_ItemBlower.Get()) b->Play();
  self->HideAfter(time);
  engine::EmitEvent("loader", {{"shown", true}, {"message", message}});
}

void Loader::SetMessage(const std::string& message, float time, const std::string& error) {
  Loader* self = Instance();
  if (!self) return;
  self->SetTexts(message, error);
  if (WumoLibs::ItemBlower* b = self->SC_ItemBlower.Get()) b->Play();
  self->HideAfter(time);
}

void Loader::Hide() {
  Loader* self = Instance();
  if (!self) return;
  if (WumoLibs::ItemBlower* b = self->SC_ItemBlower.Get()) b->Stop();
  // Read before the panel is switched off, so hiding an already hidden panel emits no event.
  const bool wasShown = self->TR_Content && self->TR_Content->ActiveSelf();
  if (engine::Node* panel = self->TR_Content.Get()) panel->SetActive(false);
  engine::StopSequence(self->_timer);
  self->_timer = {};
  if (wasShown) engine::EmitEvent("loader", {{"shown", false}});
}

// Asks for ActiveInHierarchy, so a panel under an inactive parent counts as not showing, whereas
// Hide looks at the panel's own switch.
bool Loader::IsShowing() {
  Loader* self = Instance();
  return self && self->TR_Content && self->TR_Content->ActiveInHierarchy();
}

}  // namespace app
