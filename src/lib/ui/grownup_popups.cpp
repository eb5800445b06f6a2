/*
 * Runs the three popups a grown-up reaches behind the gate: switches, a store link and text
 * sharing. A static Activate finds the registered instance and calls Show, which reports the
 * scene, lets PopUpBase bring up the panel and asks for the banner; Hide takes this back and ends
 * with GateClosed. Clicks arrive as method names in OnClickMessage and go on to a Trigger method.
 * Callbacks and the terms address sit in one shared Hooks object that is filled through the static
 * accessors. Init has to run before Activate, since it registers the instance.
 */
#include "lib/ui/grownup_popups.h"

#include "lib/audio/manager_sounds.h"
#include "lib/local/manager_language.h"
#include "lib/persisted_keys.h"
#include "lib/ui/screen_buttons.h"
#include "lib/ui/ui_services.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/store.h"
#include "platform/core/ui.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Settings);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Rate);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Share);

namespace WumoLibs {
namespace Keys = PersistedKeys;

namespace {

engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

void ShowMark(engine::Node* mark, bool on) {
  if (mark) mark->SetActive(on);
}

// Without a store the switch counts as off; with a store but no saved value, kKioskDefault
// decides.
bool Kiosk() {
  engine::KeyValueStore* s = Store();
  return s && s->GetInt(Keys::kKiosk, Keys::kKioskDefault) == 1;
}

struct Hooks {
  std::string termsUrl;
  std::function<void(bool)> kioskChanged;
  std::function<void()> rateShown, rateLeaving;
  std::function<void(const std::string&, float)> bannerShow;
  std::function<void()> bannerHide;
};
Hooks& State() { return engine::Context<Hooks>(); }

void ShowBanner(const std::string& popupID) {
  // The slot is copied before the call, so a callback that replaces or clears the slot does not
  // destroy the function while it runs.
  if (auto cb = State().bannerShow) cb(popupID, OtherAppsBanner::kDelay);
}
void HideBanner() {
  if (auto cb = State().bannerHide) cb();
}

}  // namespace

std::function<void(const std::string&, float)>& OtherAppsBanner::Show() {
  return State().bannerShow;
}
std::function<void()>& OtherAppsBanner::Hide() { return State().bannerHide; }

// --- PopUp_Settings ------------------------------------------------------------------------------

void PopUp_Settings::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("RT_ButtonTerms", RT_ButtonTerms);
  f("Toggle_Effects", Toggle_Effects);
  f("Toggle_Music", Toggle_Music);
  f("Toggle_Stats", Toggle_Stats);
  f("Toggle_Kiosk", Toggle_Kiosk);
  f("GO_Languages", GO_Languages);
}

PopUp_Settings* PopUp_Settings::Instance() { return InstanceRef().Get(); }
std::string& PopUp_Settings::TermsUrl() { return State().termsUrl; }
std::function<void(bool)>& PopUp_Settings::KioskChanged() { return State().kioskChanged; }

void PopUp_Settings::Activate(CallBack callBack) {
  PopUp_Settings* p = Instance();
  if (!p) {
    engine::LogWarning("the settings popup is missing");
    // No popup opens here, so no Hide will follow to end the gate's pass; it has to end at this
    // point.
    UiServices().GateClosed();
    return;
  }
  p->Show(true);
  p->_callBack = std::move(callBack);
}

void PopUp_Settings::Init() {
  PopUpBase::Init();
  InstanceRef() = this;
  if (RT_ButtonTerms) {
    engine::Vec2 pos = RT_ButtonTerms->AnchoredPosition();
    RT_ButtonTerms->SetAnchoredPosition({0, pos.y});
  }
}

void PopUp_Settings::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Settings::Show(bool anim) {
  UiServices().SetScene("p_set");
  UiServices().Event("p_set_s");
  // Both sound switches are remembered as they stand at opening, for the comparison in
  // Trigger_ButtonClick_Close.
  _analyticsPrevMusic = ManagerSounds::SoundOnBackgrounds();
  _analyticsPrevEffects = ManagerSounds::SoundOnEffects();
  PopUpBase::Show(anim);
  ManagerSounds::PlayEffect("fx_page16");
  ShowMarks();
  ShowBanner(popupID);
}

// Reads each state again from where it is kept instead of flipping the mark, so a change that was
// not stored does not show as made.
void PopUp_Settings::ShowMarks() {
  ShowMark(Toggle_Effects.Get(), ManagerSounds::SoundOnEffects());
  ShowMark(Toggle_Music.Get(), ManagerSounds::SoundOnBackgrounds());
  ShowMark(Toggle_Stats.Get(), UiServices().ShareStats());
  ShowMark(Toggle_Kiosk.Get(), Kiosk());
}

// The callback runs first, while the popup is still active and the gate still counts as passed;
// GateClosed comes last. std::exchange empties _callBack before the call, so a second Hide does
// not answer twice.
void PopUp_Settings::Hide(bool anim) {
  // A copy: the callback may open another popup that sets a new one.
  if (auto cb = std::exchange(_callBack, {})) cb(0);
  HideBanner();
  PopUpBase::Hide(anim);
  UiServices().GateClosed();
}

void PopUp_Settings::Trigger_ButtonClick_Close() {
  ManagerSounds::PlayEffect("fx_page17");
  const bool music = ManagerSounds::SoundOnBackgrounds();
  const bool effects = ManagerSounds::SoundOnEffects();
  // Compares the end with the start, so switching music off and on again sends nothing. With music
  // on and effects newly off the value is "1_0", music first.
  if (music != _analyticsPrevMusic || effects != _analyticsPrevEffects)
    UiServices().Event("p_set_cl", "s",
                       std::string(music ? "1" : "0") + "_" + (effects ? "1" : "0"));
  Hide(false);
}

void PopUp_Settings::Trigger_ButtonClick_SoundEffects() {
  ManagerSounds::SetSoundOnEffects(!ManagerSounds::SoundOnEffects());
  ShowMarks();
}

void PopUp_Settings::Trigger_ButtonClick_BackgroundMusic() {
  ManagerSounds::SetSoundOnBackgrounds(!ManagerSounds::SoundOnBackgrounds());
  ShowMarks();
}

void PopUp_Settings::Trigger_ButtonClick_Statistics() {
  UiServices().SetShareStats(!UiServices().ShareStats());
  ShowMarks();
}

void PopUp_Settings::Trigger_ButtonClick_Kiosk() {
  if (engine::KeyValueStore* s = Store()) {
    // Kiosk() still reads the old value here, so 1 becomes 0 and anything else becomes 1. Save
    // follows at once because the next start reads the switch from the file.
    s->SetInt(Keys::kKiosk, Kiosk() ? 0 : 1);
    s->Save();
  }
  // Kiosk() is read again after the write, so the hook gets the new state; without a store it gets
  // false.
  if (State().kioskChanged) State().kioskChanged(Kiosk());
  ShowMarks();
}

void PopUp_Settings::Trigger_ButtonClick_TermsAndConditions() {
  ManagerSounds::PlayEffect("fx_page17");
  if (TermsUrl().empty() || !UiServices().Open(TermsUrl()))
    PopUp_Alert::Activate(ManagerLanguage::TextOr("link_failed", GrownUpTexts::kLinkFailed));
}

// True means handled. Names not listed here, the close click among them, go to PopUpBase, whose
// virtual call comes back to the override in this class.
bool PopUp_Settings::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick_SoundEffects") {
    Trigger_ButtonClick_SoundEffects();
  } else if (method == "Trigger_ButtonClick_BackgroundMusic") {
    Trigger_ButtonClick_BackgroundMusic();
  } else if (method == "Trigger_ButtonClick_Statistics") {
    Trigger_ButtonClick_Statistics();
  } else if (method == "Trigger_ButtonClick_Kiosk") {
    Trigger_ButtonClick_Kiosk();
  } else if (method == "Trigger_ButtonClick_TermsAndConditions") {
    Trigger_ButtonClick_TermsAndConditions();
  } else {
    return PopUpBase::OnClickMessage(method, sender);
  }
  return true;
}

// --- PopUp_Rate ----------------------------------------------------------------------------------

PopUp_Rate* PopUp_Rate::Instance() { return InstanceRef().Get(); }
std::function<void()>& PopUp_Rate::CallBackShown() { return State().rateShown; }
std::function<void()>& PopUp_Rate::CallBackLeaving() { return State().rateLeaving; }

void PopUp_Rate::Activate() {
  PopUp_Rate* p = Instance();
  if (!p) {
    engine::LogWarning("the rate popup is missing");
    UiServices().GateClosed();
    return;
  }
  p->Show(true);
}

void PopUp_Rate::Init() {
  PopUpBase::Init();
  InstanceRef() = this;
}

void PopUp_Rate::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Rate::Show(bool anim) {
  if (auto cb = CallBackShown()) cb();
  PopUpBase::Show(anim);
  UiServices().SetScene("p_r");
  UiServices().Event("p_r_s");
  ManagerSounds::PlayEffect("fx_page16");
  ShowBanner(popupID);
}

void PopUp_Rate::Hide(bool anim) {
  HideBanner();
  PopUpBase::Hide(anim);
  UiServices().GateClosed();
}

void PopUp_Rate::Trigger_ButtonClick_Close() {
  ManagerSounds::PlayEffect("fx_page17");
  Hide(false);
}

void PopUp_Rate::Trigger_ButtonClick_Rate() {
  if (auto cb = CallBackLeaving()) cb();
  UiServices().Event("p_r_c");
  // The page is opened before Hide because Hide ends with GateClosed, and links need the gate's
  // pass. The result is kept so that the alert comes up after this popup has gone.
  const bool opened = UiServices().Open(UiServices().StoreUrl());
  Hide(false);
  if (!opened)
    PopUp_Alert::Activate(ManagerLanguage::TextOr("link_failed", GrownUpTexts::kLinkFailed));
}

bool PopUp_Rate::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick_Rate") {
    Trigger_ButtonClick_Rate();
    return true;
  }
  return PopUpBase::OnClickMessage(method, sender);
}

// --- PopUp_Share ---------------------------------------------------------------------------------

void PopUp_Share::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("arrayButtons", arrayButtons);
}

PopUp_Share* PopUp_Share::Instance() { return InstanceRef().Get(); }

void PopUp_Share::Activate(const std::string& text) {
  PopUp_Share* p = Instance();
  if (!p) {
    engine::LogWarning("the share popup is missing");
    UiServices().GateClosed();
    return;
  }
  p->_shareText = text;
  p->Show(true);
}

// Takes the piece between the first and the second "_": "share_email_2" has its first at 5, which
// leaves "email_2" and gives "email". Without a second one, find returns npos and substr keeps the
// whole rest, so "share_copy" gives "copy". A name without "_" gives an empty id, which
// Trigger_ButtonClick_Share handles as an unknown target.
std::string PopUp_Share::TargetId(std::string_view nodeName) {
  size_t us = nodeName.find('_');
  if (us == std::string_view::npos) return {};
  std::string_view rest = nodeName.substr(us + 1);
  return std::string(rest.substr(0, rest.find('_')));
}

void PopUp_Share::Init() {
  PopUpBase::Init();
  InstanceRef() = this;
}

void PopUp_Share::OnEnable() {
  if (engine::Engine* e = engine::Engine::Current()) {
    e->GetAppEvents().AddListener(this);
    // Records that the listener was really added: OnDisable does nothing otherwise, and skips the
    // removal when the engine is already gone.
    _listening = true;
  }
}

void PopUp_Share::OnDisable() {
  if (!_listening) return;
  if (engine::Engine* e = engine::Engine::Current()) e->GetAppEvents().RemoveListener(this);
  _listening = false;
}

void PopUp_Share::OnDestroy() {
  if (InstanceRef().Get() == this) InstanceRef().Reset();
}

void PopUp_Share::Show(bool anim) {
  UiServices().SetScene("p_s");
  UiServices().Event("p_s_s");
  PopUpBase::Show(anim);
  // Hide clears the flag but leaves the buttons disabled after a share, so each opening has to
  // enable them again.
  _shareClicked = false;
  EnableButtons(true);
  ManagerSounds::PlayEffect("fx_page16");
  ShowBanner(popupID);
}

void PopUp_Share::Hide(bool anim) {
  _shareClicked = false;
  HideBanner();
  PopUpBase::Hide(anim);
  UiServices().GateClosed();
}

void PopUp_Share::Trigger_ButtonClick_Close() {
  ManagerSounds::PlayEffect("fx_page17");
  Hide(false);
}

void PopUp_Share::EnableButtons(bool bl) {
  for (auto& b : arrayButtons)
    if (b) b->buttonEnabled = bl;
}

void PopUp_Share::Trigger_ButtonClick_Share(engine::Node* go) {
  if (!go || _shareClicked) return;
  const std::string id = TargetId(go->Name());
  UiServices().Event("p_s_c", "id", id);
  EnableButtons(false);
  _shareClicked = true;
  if (id == "copy") {
    // The clipboard is not another program: nothing takes the focus, so the popup closes now.
    const bool copied = UiServices().CopyText(_shareText);
    Hide(false);
    PopUp_Alert::Activate(
        copied ? ManagerLanguage::TextOr("share_copied", GrownUpTexts::kShareCopied)
               : ManagerLanguage::TextOr("share_copy_failed", GrownUpTexts::kShareCopyFailed));
  } else if (id == "email") {
    // Waits for the mail program to hand the focus back.
    if (!UiServices().Open(UiServices().MailtoUrl(GrownUpTexts::kShareMailSubject, _shareText))) {
      // No mail program took over, so no returning focus can be counted on to close the popup; it
      // closes here.
      Hide(false);
      PopUp_Alert::Activate(ManagerLanguage::TextOr("link_failed", GrownUpTexts::kLinkFailed));
    }
  } else {
    engine::LogWarning("share: no target \"" + id + "\"");
    // Nothing was shared, so the popup has to stay usable: with the flag left set, later presses
    // would be dropped and the next focus gain would close it.
    _shareClicked = false;
    EnableButtons(true);
  }
}

void PopUp_Share::FocusChanged(bool hasFocus) {
  // The flag tells a return from the mail program apart from an ordinary switch between windows.
  // Hide clears it, so a further focus event does nothing.
  if (hasFocus && _shareClicked && IsShown()) Hide(false);
}

bool PopUp_Share::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick_Share") {
    Trigger_ButtonClick_Share(sender ? sender->node() : nullptr);
    return true;
  }
  return PopUpBase::OnClickMessage(method, sender);
}

}  // namespace WumoLibs
