/*
 * Lets one balloon set be chosen and passes the choice to the callback given to Activate. Show
 * marks the remembered set, and a tap on a set or on play locks further taps and starts a delayed
 * sequence. That sequence ends in Answer, which hides the popup and calls back, while the close
 * button calls Answer directly. _canTouch and _handOver are the shared state that keeps these
 * paths apart.
 */
#include "lobby/popup_select.h"

#include <utility>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/ui/ui_burst.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/store.h"
#include "services/manager_app.h"

namespace popride {

void PopUp_Select::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("arrayButtons", arrayButtons);
  f("PS_Canfeti", PS_Canfeti);
  f("UI_Canfeti", UI_Canfeti);
}

PopUp_Select* PopUp_Select::Instance() { return InstanceRef().Get(); }

void PopUp_Select::Activate(CallBack callback) {
  PopUp_Select* p = Instance();
  if (!p) {
    engine::LogWarning("PopUp_Select missing: back to the lobby");
    if (callback) callback("c", "");
    return;
  }
  p->Show(true);
  p->_callBack = std::move(callback);
}

void PopUp_Select::Init() {
  PopUpBase::Init();
  InstanceRef() = this;
}

void PopUp_Select::OnDestroy() {
  // Clears the entry just when it is this popup, so a newer instance that has registered itself
  // stays reachable.
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Select::PlaceConfetti(WumoLibs::CheckButtonCustom* button) {
  if (!button) return;
  engine::Vec3 p = button->node()->Position();
  if (PS_Canfeti) {
    // The particles take x and y from the button but keep their own z, and with it their depth in
    // the scene.
    engine::Vec3 at = PS_Canfeti->node()->Position();
    PS_Canfeti->node()->SetPosition(engine::Vec3{p.x, p.y, at.z});
  }
  if (UI_Canfeti) UI_Canfeti->PlaceAt(p);
}

void PopUp_Select::PlayConfetti() {
  if (PS_Canfeti) PS_Canfeti->Play();
  if (UI_Canfeti) UI_Canfeti->Play();
}

void PopUp_Select::Show(bool anim) {
  PopUpBase::Show(anim);
  // A sequence left from an earlier showing would answer for this one.
  engine::StopSequence(_handOver);
  _handOver = {};
  _canTouch = true;
  _selectedButton.Reset();
  const std::string& remembered = WumoLibs::ManagerApp::LocalParams().contentID;
  WumoLibs::CheckButtonCustom* first = nullptr;
  for (auto& b : arrayButtons) {
    if (!b) continue;
    if (!first) first = b.Get();
    // Stops matching after the first hit, so two buttons with the same id never end up both
    // marked.
    bool match = !_selectedButton && b->checkBoxID == remembered;
    if (match) _selectedButton = b.Get();
    b->Select(match);
  }
  // A remembered set that no button offers (removed from the build): mark the first, so play
  // always has a set to start.
  if (!_selectedButton && first) {
    engine::LogWarning("No set button for the remembered set '" + remembered +
                       "'; marking the first");
    _selectedButton = first;
    first->Select(true);
  }
  // Play does not move the confetti, so it must already sit at the marked button.
  PlaceConfetti(_selectedButton.Get());
  if (UI_Canfeti) UI_Canfeti->Hide();
}

void PopUp_Select::Hide(bool anim) {
  // Without this a popup hidden from outside would still send its answer after the delay.
  engine::StopSequence(_handOver);
  _handOver = {};
  PopUpBase::Hide(anim);
}

void PopUp_Select::Answer(const std::string& balloonID, const std::string& startType) {
  // The callback is taken out before it runs, so it may call Activate and store a new one without
  // losing it here. A second Answer finds it empty and calls nothing.
  CallBack cb = std::move(_callBack);
  _callBack = nullptr;
  Hide(false);
  if (cb) cb(balloonID, startType);
}

void PopUp_Select::Trigger_ButtonClick_Select(WumoLibs::CheckButtonCustom* button) {
  if (!_canTouch || !button) return;
  _canTouch = false;
  // Unmark first, then mark: if the marked button itself is tapped, it ends up marked.
  if (_selectedButton) _selectedButton->Select(false);
  _selectedButton = button;
  button->Select(true);
  WumoLibs::ManagerApp::LocalParams().SetContentID(button->checkBoxID);
  // The choice must survive the app being killed during the ride.
  if (engine::Engine* e = engine::Engine::Current())
    if (engine::KeyValueStore* s = e->Store()) s->Save();
  PlaceConfetti(button);
  PlayConfetti();
  WumoLibs::ManagerSounds::PlayEffect("fx_gameready1");
  std::string id = button->checkBoxID;
  _handOver = engine::StartSequence(
      this, [](engine::Ref<PopUp_Select> self, std::string chosen) -> engine::Task {
        co_await engine::Wait(kHandOverDelay);
        if (self) self->Answer(chosen, "c");
      }(engine::Ref<PopUp_Select>(this), id));
}

// Unlike a tap on a set, this does not write contentID, so a first button marked for want of a
// match is played but not remembered.
void PopUp_Select::Trigger_ButtonClick_Play() {
  if (!_canTouch || !_selectedButton) return;
  _canTouch = false;
  PlayConfetti();
  WumoLibs::ManagerSounds::PlayEffect("fx_gameready1");
  std::string id = _selectedButton->checkBoxID;
  _handOver = engine::StartSequence(
      this, [](engine::Ref<PopUp_Select> self, std::string chosen) -> engine::Task {
        co_await engine::Wait(kHandOverDelay);
        if (self) self->Answer(chosen, "p");
      }(engine::Ref<PopUp_Select>(this), id));
}

void PopUp_Select::Trigger_ButtonClick_Close() {
  // Closing during the hand-over answers "c" instead; the pending choice is dropped with it, so
  // the caller still hears exactly one answer.
  _canTouch = false;
  Answer("c", "");
}

bool PopUp_Select::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick_Select") {
    // A sender of another type casts to null, which the handler ignores.
    Trigger_ButtonClick_Select(dynamic_cast<WumoLibs::CheckButtonCustom*>(sender));
    return true;
  }
  if (method == "Trigger_ButtonClick_Play") {
    Trigger_ButtonClick_Play();
    return true;
  }
  return PopUpBase::OnClickMessage(method, sender);
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::PopUp_Select);
