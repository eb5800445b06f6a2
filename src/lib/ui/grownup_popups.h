// The grown-ups' popups, each opened only after the parental gate passed:
//
//   PopUp_Settings  sound effects and music switches (acting at once, stored), the statistics
//                   and toddler-safe window switches, the privacy page, a place for the language
//                   chooser ("GO_Languages")
//   PopUp_Rate      sends the grown-up to the app's page in the software centre
//   PopUp_Share     shares a short text: copied to the clipboard, or in a new mail
//
// Links leave the game only through LinkOpener (services/link_opener.h, reached through
// lib/ui/ui_services.h), which the popups keep open for as long as they are shown (the gate
// passed before they opened).
//
// Click calls: every popup "Trigger_ButtonClick_Close"; settings
// "Trigger_ButtonClick_SoundEffects", "Trigger_ButtonClick_BackgroundMusic",
// "Trigger_ButtonClick_Statistics", "Trigger_ButtonClick_Kiosk",
// "Trigger_ButtonClick_TermsAndConditions"; rate "Trigger_ButtonClick_Rate"; share
// "Trigger_ButtonClick_Share" (from a button whose node is named word + "_" + target id:
// "share_copy", "share_email").
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/ui/popups.h"
#include "platform/core/app_events.h"
#include "platform/core/engine.h"

namespace WumoLibs {

class ButtonScale;

// The strings the popups' code shows (the templates hold the popups' own labels), by key.
namespace GrownUpTexts {
inline constexpr const char* kShareCopied =
    "The text is on the clipboard:\npaste it where you like.";
inline constexpr const char* kShareCopyFailed = "The text could not be copied.";
inline constexpr const char* kShareMailSubject = "Pop Ride";
inline constexpr const char* kLinkFailed = "That page could not be opened.";
}  // namespace GrownUpTexts

// The other-apps banner shown next to an open grown-up popup: the cross-promotion manager sets
// these (nothing is shown while they are empty).
struct OtherAppsBanner {
  static constexpr float kDelay = 0.54f;
  static std::function<void(const std::string& popupID, float delay)>& Show();
  static std::function<void()>& Hide();
};

class PopUp_Settings : public PopUpBase {
 public:
  using CallBack = std::function<void(int)>;

  void Fields(engine::FieldVisitor& f) override;
  static PopUp_Settings* Instance();
  // Shows the popup animated, then stores `callBack` (run with 0 when it hides).
  static void Activate(CallBack callBack = {});
  // Where the terms button leads (the app parameters' privacy address), set by the app.
  static std::string& TermsUrl();
  // What the app does when the toddler-safe switch changes (the window follows at once).
  static std::function<void(bool on)>& KioskChanged();

  void Init() override;
  void Show(bool anim) override;
  void Hide(bool anim) override;
  // Plays "fx_page17"; sends "p_set_cl" when a sound switch differs from when it opened.
  void Trigger_ButtonClick_Close() override;
  void Trigger_ButtonClick_SoundEffects();
  void Trigger_ButtonClick_BackgroundMusic();
  void Trigger_ButtonClick_Statistics();
  void Trigger_ButtonClick_Kiosk();
  void Trigger_ButtonClick_TermsAndConditions();

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  engine::Ref<engine::UIRect> RT_ButtonTerms;
  engine::Ref<engine::Node> Toggle_Effects;
  engine::Ref<engine::Node> Toggle_Music;
  engine::Ref<engine::Node> Toggle_Stats;
  engine::Ref<engine::Node> Toggle_Kiosk;
  // Empty: the language chooser goes here.
  engine::Ref<engine::Node> GO_Languages;

 protected:
  void OnDestroy() override;

 private:
  void ShowMarks();

  CallBack _callBack;
  bool _analyticsPrevMusic = true;
  bool _analyticsPrevEffects = true;
  static engine::Ref<PopUp_Settings>& InstanceRef() {
    return engine::SingleInstance<PopUp_Settings>();
  }
};

class PopUp_Rate : public PopUpBase {
 public:
  static PopUp_Rate* Instance();
  static void Activate();
  // What the app parameters do around a visit to the store page, set by the app: `shown` when
  // the popup shows (the last visit's time stamp is reset), `leaving` just before the page opens
  // (the rating is marked done, where and when the user went is recorded).
  static std::function<void()>& CallBackShown();
  static std::function<void()>& CallBackLeaving();

  void Init() override;
  void Show(bool anim) override;
  void Hide(bool anim) override;
  // Plays "fx_page17" and hides without animation.
  void Trigger_ButtonClick_Close() override;
  void Trigger_ButtonClick_Rate();

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

 protected:
  void OnDestroy() override;

 private:
  static engine::Ref<PopUp_Rate>& InstanceRef() { return engine::SingleInstance<PopUp_Rate>(); }
};

class PopUp_Share : public PopUpBase, public engine::AppEventListener {
 public:
  void Fields(engine::FieldVisitor& f) override;
  static PopUp_Share* Instance();
  // Prepares `text` as the share text and shows the popup animated.
  static void Activate(const std::string& text);

  void Init() override;
  void Show(bool anim) override;
  void Hide(bool anim) override;
  void Trigger_ButtonClick_Close() override;
  // `go` is the pressed button's node; its name's second piece at "_" is the target id.
  void Trigger_ButtonClick_Share(engine::Node* go);
  // Sets buttonEnabled of every share button (their hit-test flags stay as they are).
  void EnableButtons(bool bl);

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  // The target id of a share button's node name ("share_email" -> "email"); "" when none.
  static std::string TargetId(std::string_view nodeName);

  const std::string& ShareText() const { return _shareText; }
  bool ShareClicked() const { return _shareClicked; }

  std::vector<engine::Ref<ButtonScale>> arrayButtons;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  // Back from the share target: the popup closes.
  void FocusChanged(bool hasFocus) override;

 private:
  std::string _shareText;
  bool _shareClicked = false;
  bool _listening = false;
  static engine::Ref<PopUp_Share>& InstanceRef() { return engine::SingleInstance<PopUp_Share>(); }
};

}  // namespace WumoLibs
