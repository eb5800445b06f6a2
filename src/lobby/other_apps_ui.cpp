/*
 * Puts promoted apps on screen in three forms: a lobby button with a banner, a popup with
 * selectable icons, and a strip of app buttons. In Awake or Init the views store callbacks in
 * ManagerOtherApps::View(), through which they receive raw DataOtherApp pointers. Clicks come back
 * by method name through OnClickMessage: the lobby button passes its click to the manager, while
 * the popup and the strip lead to ManagerOtherApps::ProcessGoToApp. In the popup, SetData must
 * switch the icons on before SelectApp marks one, and SelectApp must run before Show, which
 * reports the selected app.
 */
#include "lobby/other_apps_ui.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "lib/local/manager_language.h"
#include "lib/time/common.h"
#include "lib/ui/grownup_popups.h"
#include "lib/ui/screen_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/other_apps.h"

namespace WumoLibs {

namespace {

// Holds the popup that the static functions of PopUp_Other work on. It is empty until Init has
// run, so Instance() gives null and Activate does nothing before that.
struct ClassState {
  engine::Ref<PopUp_Other> popup;
};
ClassState& Shared() { return engine::Context<ClassState>(); }

// Null when no engine is current. Callers then set the end state directly or leave the animation
// out.
engine::TweenManager* TweenSystem() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}

void SetActive(const engine::Ref<engine::Node>& n, bool on) {
  if (n) n->SetActive(on);
}

// Read again at each click, so a change of the server parameters counts from the next click on.
bool DynamicLinkOn() { return ManagerApp::ServerParams().dynamicLinkOn; }

void SetName(const engine::Ref<engine::UIText>& t, const std::string& name) {
  if (t) t->SetText(name);
}

}  // namespace

// --- OthersButton --------------------------------------------------------------------------------

void OthersButton::Fields(engine::FieldVisitor& f) {
  f("TR_Content", TR_Content);
  f("SR_Banner", SR_Banner);
}

void OthersButton::Awake() {
  engine::Ref<OthersButton> self(this);
  // The callback stays in View() when this component is gone, so it holds a Ref and tests it on
  // each call. A null app means there is nothing to promote, and the button goes away without a
  // slide.
  ManagerOtherApps::View().showButton = [self](DataOtherApp* app) {
    if (!self) return;
    if (!app) {
      self->Hide(false);
      return;
    }
    // SetSprite must come before Activate: it sets the flag and the height that Activate relies
    // on. For an app without a picture Activate returns at once.
    self->SetSprite(app->sprite_mainbutton);
    self->Activate(true);
  };
  node()->SetActive(false);
}

void OthersButton::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (!sprite || !SR_Banner) {
    // The old picture stays on SR_Banner; clearing the flag is what keeps Activate from showing
    // it.
    _isBannerSet = false;
    return;
  }
  SR_Banner->SetSprite(sprite);
  // The banner keeps its picture's shape at the authored width.
  const float w = SR_Banner->node()->GetComponent<engine::UIRect>()
                      ? SR_Banner->node()->GetComponent<engine::UIRect>()->SizeDelta().x
                      : 300.f;
  // Height follows from the width by the picture's proportions: at width 300 a 600 x 400 picture
  // gives 300 * 400 / 600 = 200. A picture of zero width would divide by zero, so it gets a square
  // banner instead.
  _bannerBoundsHeight = sprite->pixelRect.w > 0 ? w * sprite->pixelRect.h / sprite->pixelRect.w : w;
  if (auto* r = SR_Banner->node()->GetComponent<engine::UIRect>())
    r->SetSizeDelta({w, _bannerBoundsHeight});
  _isBannerSet = true;
}

void OthersButton::Activate(bool anim) {
  if (!_isBannerSet) return;
  node()->SetActive(true);
  engine::Node* content = TR_Content ? TR_Content.Get() : node();
  engine::TweenManager* tw = TweenSystem();
  // A slide started by Hide may still be moving this node, and its end would switch the button off
  // again.
  if (tw) tw->Kill(content);
  engine::Vec3 p = content->LocalPosition();
  if (anim && tw) {
    // Starts one banner height plus 40 units above the rest position at y 0, so a banner 200 high
    // slides down from 240. Without animation the content is put at 0 directly.
    p.y = _bannerBoundsHeight + 40;
    content->SetLocalPosition(p);
    tw->MoveLocalY(content, 0, 0.3f);
  } else {
    p.y = 0;
    content->SetLocalPosition(p);
  }
}

void OthersButton::Hide(bool anim) {
  engine::Node* content = TR_Content ? TR_Content.Get() : node();
  engine::TweenManager* tw = TweenSystem();
  if (tw) tw->Kill(content);
  // Sliding out makes sense just for a button that is on and has a banner height to slide by. In
  // the other cases the node is switched off at once.
  if (anim && tw && _isBannerSet && node()->ActiveSelf()) {
    engine::Ref<OthersButton> self(this);
    // The node has to stay active until the slide has ended, or the banner would vanish at the
    // first step.
    tw->MoveLocalY(content, _bannerBoundsHeight + 40, 0.3f).OnComplete(this, [self] {
      if (self) self->node()->SetActive(false);
    });
    return;
  }
  node()->SetActive(false);
}

// False tells the caller that the message was not for this button. The right name counts as
// handled even when there is no manager to pass it to.
bool OthersButton::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method != "Trigger_ButtonClick_Other") return false;
  if (ManagerOtherApps* m = ManagerOtherApps::Instance())
    m->Trigger_ButtonClick_Other(sender ? sender->node() : node());
  return true;
}

// --- PopUpOther_ButtonIcon -----------------------------------------------------------------------

void PopUpOther_ButtonIcon::Fields(engine::FieldVisitor& f) {
  f("appID", appID);
  f("Image_Icon", Image_Icon);
  f("Image_Back", Image_Back);
  f("GO_IconDownload", GO_IconDownload);
  f("GO_IconDone", GO_IconDone);
  f("Image_Arrow", Image_Arrow);
  f("Text_Name", Text_Name);
}

// Null empties the slot: the icon is hidden and CurrentData() gives null, so a click on it is
// ignored. PopUp_Other::SetData uses this for slots beyond the end of its list.
void PopUpOther_ButtonIcon::SetData(DataOtherApp* app) {
  _dataOtherApp = app;
  if (!app) {
    Hide();
    return;
  }
  appID = app->app_id;
  if (Image_Icon) Image_Icon->SetSprite(app->sprite_icon);
  SetName(Text_Name, app->app_name);
  node()->SetActive(true);
  Refresh();
}

// One of the two marks is on and the other off; an icon without data counts as not installed.
// PopUp_Other::Show calls this again because SelectApp may have changed the app's installed flag
// after SetData drew the icon.
void PopUpOther_ButtonIcon::Refresh() {
  const bool installed = _dataOtherApp && _dataOtherApp->IsInstalled();
  SetActive(GO_IconDone, installed);
  SetActive(GO_IconDownload, !installed);
}

// The selected icon gets a white back, 1.1 times the size and the arrow. Unselecting must undo all
// three, since SelectApp calls this for the active icons on each change.
void PopUpOther_ButtonIcon::Select(bool bl) {
  if (Image_Back) Image_Back->SetColor(bl ? engine::Color::White() : engine::Color(0, 0, 0, 1));
  node()->SetLocalScale(bl ? 1.1f : 1.f);
  SetActive(Image_Arrow, bl);
}

void PopUpOther_ButtonIcon::Hide() { node()->SetActive(false); }

// --- PopUp_Other ---------------------------------------------------------------------------------

PopUp_Other* PopUp_Other::Instance() { return Shared().popup.Get(); }

void PopUp_Other::Fields(engine::FieldVisitor& f) {
  PopUpBase::Fields(f);
  f("TR_DownLoad", TR_DownLoad);
  f("TR_IconFree", TR_IconFree);
  f("GO_IOS", GO_IOS);
  f("GO_Android", GO_Android);
  f("Text_ButtonTitle", Text_ButtonTitle);
  f("Image_Banner", Image_Banner);
  f("arrayButtonIcons", arrayButtonIcons);
  f("RT_IconsContainer", RT_IconsContainer);
}

// Init, not Awake: the popup is authored inactive and the popup manager initialises it.
void PopUp_Other::Init() {
  PopUpBase::Init();
  Shared().popup = this;
  // The popup is looked up at call time, so nothing is captured. The order matters: SetData
  // activates the icons, SelectApp marks one of them and sets the current app, and Activate then
  // shows and reports it.
  ManagerOtherApps::View().openPopup = [](const std::vector<DataOtherApp*>& apps,
                                          DataOtherApp* first, bool gateInstall) {
    PopUp_Other* p = Instance();
    if (!p || !first) return;
    p->SetData(apps);
    p->SelectApp(first, true);
    Activate(gateInstall);
  };
  // Reduces the parental popup's answer to a bool: any action other than PASSED counts as a
  // refusal.
  ManagerOtherApps::View().gate = [](std::function<void(bool)> done) {
    PopUp_Parental::Activate({}, [done](PopUpAction a) { done(a == PopUpAction::PASSED); });
  };
  SetActive(GO_IOS, false);
  SetActive(GO_Android, true);
}

// Shows whatever SelectApp chose last. The flag decides later, in Trigger_ButtonClick_DownLoad,
// whether the parental popup comes before the app is opened.
void PopUp_Other::Activate(bool parentalNeeded) {
  PopUp_Other* p = Instance();
  if (!p) return;
  p->_parentalNeeded = parentalNeeded;
  p->Show(true);
}

void PopUp_Other::SetData(const std::vector<DataOtherApp*>& apps) {
  _arrayDataOtherApp = apps;
  for (size_t i = 0; i < arrayButtonIcons.size(); ++i) {
    if (!arrayButtonIcons[i]) continue;
    // Icons past the end of the list get null and hide. Apps beyond the number of icons are not
    // shown.
    arrayButtonIcons[i]->SetData(i < apps.size() ? apps[i] : nullptr);
  }
  if (RT_IconsContainer) {
    engine::Vec3 p = RT_IconsContainer->LocalPosition();
    const size_t shown = std::min(apps.size(), arrayButtonIcons.size());
    // Moves the row left by half its span, taking 284 units per icon step: three icons give (3 -
    // 1) * -284 * 0.5 = -284, a single icon 0. The cast to float comes before the subtraction, so
    // zero icons cannot wrap around as size_t would.
    p.x = (float(shown) - 1) * -284.f * 0.5f;
    RT_IconsContainer->SetLocalPosition(p);
  }
}

// _firstApp remembers the app the popup was opened with and goes into later analytics; an icon
// click passes isFirst false and moves _currentApp alone.
void PopUp_Other::SelectApp(DataOtherApp* app, bool isFirst) {
  if (!app) return;
  if (isFirst) _firstApp = app;
  _currentApp = app;
  // ActiveSelf asks for the icon's own switch, so the marking works although the popup itself may
  // not be showing yet.
  for (auto& icon : arrayButtonIcons)
    if (icon && icon->node()->ActiveSelf())
      icon->Select(icon->CurrentData() && icon->CurrentData()->app_id == app->app_id);
  if (Image_Banner) Image_Banner->SetSprite(app->sprite_banner);
  ManagerOtherApps* m = ManagerOtherApps::Instance();
  // Asks the manager anew and stores the answer in the app, so that later IsInstalled() calls
  // agree with the button title. Without a manager the app counts as not installed.
  const bool installed = m && m->IsAppInstalled(*app);
  app->Installed(installed);
  if (Text_ButtonTitle)
    Text_ButtonTitle->SetText(installed ? ManagerLanguage::TextOr("other_play", "PLAY")
                                        : ManagerLanguage::TextOr("other_install", "INSTALL NOW"));
  SetActive(TR_IconFree, !installed);
}

// Starts the figures for one showing from zero: the opening time, the number of clicks and the
// number of app changes. Trigger_ButtonClick_Close reports the first two.
void PopUp_Other::Show(bool anim) {
  ManagerAnalytics::Analytics_SetScene("p_ad");
  ManagerSounds::PlayEffect("fx_successhigh1");
  _analyticsTime = Common::TimeNow_Seconds();
  _analyticsCloseState = 0;
  _analyticsChangeCount = 0;
  if (_currentApp)
    ManagerAnalyticsCustom::Analytics_PopUpAd_Click("p_ad_s", _currentApp->app_id,
                                                    _currentApp->test_id);
  if (TR_DownLoad) {
    if (engine::TweenManager* tw = TweenSystem()) {
      // The pulse goes between 1 and 1.1 without end. Killing the old one and resetting the scale
      // keeps a second Show from starting at a half-grown size.
      tw->Kill(TR_DownLoad.Get());
      TR_DownLoad->SetLocalScale(1.f);
      tw->Scale(TR_DownLoad.Get(), 1.1f, 1.1f).SetLoops(-1, engine::LoopType::Yoyo);
    }
  }
  for (auto& icon : arrayButtonIcons)
    if (icon && icon->node()->ActiveSelf()) icon->Refresh();
  PopUpBase::Show(anim);
}

void PopUp_Other::Hide(bool anim) {
  ManagerSounds::PlayEffect("fx_page17");
  // The pulse loops forever and never completes by itself, so it has to be killed here.
  if (TR_DownLoad)
    if (engine::TweenManager* tw = TweenSystem()) tw->Kill(TR_DownLoad.Get());
  PopUpBase::Hide(anim);
}

void PopUp_Other::Trigger_ButtonClick_Icon(PopUpOther_ButtonIcon* buttonIcon) {
  if (!buttonIcon || !buttonIcon->CurrentData() || !_currentApp || !_firstApp) return;
  ManagerSounds::PlayEffect("fx_page14");
  ++_analyticsCloseState;
  ++_analyticsChangeCount;
  // Must run before SelectApp, while _currentApp is still the app being left. Opened with A, then
  // B and C tapped: the second report names B as current, A as first and a count of 2.
  ManagerAnalyticsCustom::Analytics_PopUpAd_Change(_currentApp->app_id, _currentApp->test_id,
                                                   _firstApp->app_id, _firstApp->test_id,
                                                   _analyticsChangeCount);
  SelectApp(buttonIcon->CurrentData(), false);
}

void PopUp_Other::Trigger_ButtonClick_Close() {
  // The time shown is cut to whole seconds, so 12.9 is reported as 12.
  if (_currentApp)
    ManagerAnalyticsCustom::Analytics_PopUpAd_Close(
        _currentApp->app_id, _currentApp->test_id, _analyticsCloseState,
        int(Common::TimeNow_Seconds() - _analyticsTime));
  Hide(true);
}

void PopUp_Other::Trigger_ButtonClick_DownLoad(engine::Node* tr) {
  if (!_currentApp) return;
  ManagerOtherApps* m = ManagerOtherApps::Instance();
  // The app may have been installed or removed since it was selected, so the flag is refreshed
  // before it is reported and used.
  _currentApp->Installed(m && m->IsAppInstalled(*_currentApp));
  ++_analyticsCloseState;
  if (!_parentalNeeded) {
    Continue();
    return;
  }
  ManagerAnalyticsCustom::Analytics_PopUpAd_InstallClick(
      "p_ad_c1", _currentApp->app_id, _currentApp->test_id, _currentApp->IsInstalled());
  engine::Ref<PopUp_Other> self(this);
  DataOtherApp* app = _currentApp;
  const engine::Vec2 p = tr ? tr->Position().xy() : engine::Vec2{};
  // The answer comes later. It counts just when the popup still exists and still has the same app
  // selected; otherwise the wrong app could open.
  PopUp_Parental::Activate(p, [self, app](PopUpAction a) {
    if (a != PopUpAction::PASSED || !self || self->_currentApp != app) return;
    ManagerAnalyticsCustom::Analytics_PopUpAd_InstallClick("p_ad_c2", app->app_id, app->test_id,
                                                           app->IsInstalled());
    self->Continue();
  });
}

void PopUp_Other::Continue() {
  DataOtherApp* app = _currentApp;
  if (!app) return;
  ManagerAnalyticsCustom::Analytics_PopUpAd_InstallPass(
      app->app_id, app->test_id, _firstApp ? _firstApp->app_id : "",
      _firstApp ? _firstApp->test_id : "", app->IsInstalled());
  ManagerSounds::PlayEffect("fx_gameready18");
  Hide(true);
  // The gate passed for this popup: the store page (or the app) may open.
  const bool wasOpen = LinkOpener::IsGateOpen();
  if (!wasOpen) LinkOpener::GateOpened();
  ManagerOtherApps::ProcessGoToApp(*app, DynamicLinkOn(), "p");
  if (!wasOpen) LinkOpener::GateClosed();
}

bool PopUp_Other::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method == "Trigger_ButtonClick_Icon") {
    // The icon component is looked up on the sender's node. Without one the handler gets null and
    // ignores the click, which still counts as handled.
    Trigger_ButtonClick_Icon(sender ? sender->node()->GetComponent<PopUpOther_ButtonIcon>()
                                    : nullptr);
    return true;
  }
  if (method == "Trigger_ButtonClick_DownLoad") {
    Trigger_ButtonClick_DownLoad(sender ? sender->node() : nullptr);
    return true;
  }
  return PopUpBase::OnClickMessage(method, sender);
}

// --- The strip inside the grown-ups' popups ------------------------------------------------------

void ButtonOtherApp::Fields(engine::FieldVisitor& f) {
  f("Image_Icon", Image_Icon);
  f("Text_Name", Text_Name);
  f("GO_IconDownload", GO_IconDownload);
  f("GO_IconDone", GO_IconDone);
}

// Null hides the button and makes App() null, so Trigger_ButtonClick_Banner ignores it. The
// installed marks show the state at this call and are not refreshed later.
void ButtonOtherApp::SetData(DataOtherApp* app) {
  _app = app;
  if (!app) {
    node()->SetActive(false);
    return;
  }
  SetActive(GO_IconDone, app->IsInstalled());
  SetActive(GO_IconDownload, !app->IsInstalled());
  node()->SetActive(true);
  SetName(Text_Name, app->app_name);
  if (Image_Icon) Image_Icon->SetSprite(app->sprite_icon);
}

void PopUp_OthersBanner::Fields(engine::FieldVisitor& f) {
  f("arrayButtons", arrayButtons);
  f("TR_Content", TR_Content);
}

void PopUp_OthersBanner::Awake() {
  engine::Ref<PopUp_OthersBanner> self(this);
  ManagerOtherApps::View().showBanner = [self](const std::vector<DataOtherApp*>& apps,
                                               const std::string& id) {
    if (self) self->Activate(apps, id);
  };
  ManagerOtherApps::View().hideBanner = [self] {
    if (self) self->Hide();
  };
  // The grown-ups' popups ask for the strip as they show and hide.
  OtherAppsBanner::Show() = [](const std::string& id, float delay) {
    if (ManagerOtherApps* m = ManagerOtherApps::Instance())
      m->CheckToShowOtherAppsBanner(id, delay);
  };
  OtherAppsBanner::Hide() = [] {
    if (ManagerOtherApps* m = ManagerOtherApps::Instance()) m->HideOtherAppsBanner();
  };
  node()->SetActive(false);
}

void PopUp_OthersBanner::Activate(const std::vector<DataOtherApp*>& apps,
                                  const std::string& popupID) {
  // Kept for the click report, which names the popup that hosted the strip.
  _popupID = popupID;
  if (apps.empty()) {
    Hide();
    return;
  }
  node()->SetActive(true);
  if (TR_Content) {
    engine::Vec3 p = TR_Content->LocalPosition();
    p.y = -580;
    TR_Content->SetLocalPosition(p);
    if (engine::TweenManager* tw = TweenSystem()) tw->MoveLocalY(TR_Content.Get(), 0, 0.2f);
  }
  ManagerSounds::PlayEffect("fx_swoosh2");
  // Two passes put the apps not yet installed first and keep the given order within both groups: A
  // installed, B and C not, gives B, C, A. With too few buttons the installed apps are the first
  // to drop out.
  std::vector<DataOtherApp*> ordered;
  for (DataOtherApp* a : apps)
    if (!a->IsInstalled()) ordered.push_back(a);
  for (DataOtherApp* a : apps)
    if (a->IsInstalled()) ordered.push_back(a);
  for (size_t i = 0; i < arrayButtons.size(); ++i)
    if (arrayButtons[i]) arrayButtons[i]->SetData(i < ordered.size() ? ordered[i] : nullptr);
  ManagerAnalyticsCustom::Analytics_PopupBannerShow(popupID);
}

void PopUp_OthersBanner::Trigger_ButtonClick_Banner(ButtonOtherApp* button) {
  if (!button || !button->App()) return;
  DataOtherApp* app = button->App();
  ManagerAnalyticsCustom::Analytics_PopupBannerIconClick(app->app_id, app->test_id,
                                                         app->IsInstalled(), _popupID);
  ManagerSounds::PlayEffect("fx_gameready18");
  // The hosting popup opened past the gate, and keeps the opener open while it is up.
  ManagerOtherApps::ProcessGoToApp(*app, DynamicLinkOn(), "b");
}

// No slide here: the strip goes at once, and the next Activate puts TR_Content back at its start
// below.
void PopUp_OthersBanner::Hide() { node()->SetActive(false); }

bool PopUp_OthersBanner::OnClickMessage(std::string_view method, engine::Component* sender) {
  if (method != "Trigger_ButtonClick_Banner") return false;
  Trigger_ButtonClick_Banner(sender ? sender->node()->GetComponent<ButtonOtherApp>() : nullptr);
  return true;
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::OthersButton);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUpOther_ButtonIcon);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_Other);
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonOtherApp);
ENGINE_REGISTER_COMPONENT(WumoLibs::PopUp_OthersBanner);
