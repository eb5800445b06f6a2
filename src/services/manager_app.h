// The app-wide parameters: the local ones kept in the store (launch count, last balloon set, rate
// link followed), the remote settings record, whether the device is a phone or a tablet, and what
// happens when the app comes back to the foreground.
//
// ManagerApp lives on a node of the main scene for the whole run. The first instance to wake
// wins; a later one destroys its own node. Its class-wide values (the records below, the device
// type, the "left the app" marks) belong to the running Engine: they read as fresh defaults as
// soon as a new Engine is current, so every app (and every test) starts as a new process would.
#pragma once

#include <string>
#include <vector>

#include "platform/core/app_events.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "services/server_settings.h"

namespace WumoLibs {

enum class DeviceType : int { TABLET = 0, PHONE = 1 };

// Local parameters, read once per launch.
struct DataLocalParams {
  int sessionCount = 0;               // launches including this one
  std::string contentID = "letters";  // balloon set chosen last
  bool customDone = false;            // the rate link was followed

  // Reads the stored values, counts this launch (stores the new count and flushes the store).
  // Run it once per launch: the first launch stores 1.
  static DataLocalParams Create();
  // Remembers the balloon set (stored; written at the next flush).
  void SetContentID(std::string cID);
  // Marks the rate link as followed; stored and flushed at once.
  void MakeCustomDone();
};

class ManagerApp : public engine::Component, public engine::AppEventListener {
 public:
  // Screens whose top-right world corner has x / y up to this are tablets.
  static constexpr double kTabletMaxRatio = 1.61;
  static constexpr float kTabletBalloonScale = 0.97f;
  static constexpr float kPhoneBalloonScale = 1.0f;

  void Fields(engine::FieldVisitor& f) override;

  // The single instance, or nullptr.
  static ManagerApp* Instance();

  // Class-wide values of the running app.
  static DataServerParams& ServerParams();  // remote settings (defaults until they arrive)
  static DataLocalParams& LocalParams();
  static DeviceType DeviceTypeStatic();
  // The balloon scale that goes with the device type (the balloon system reads it).
  static float BalloonGlobalScale();
  // Wall-clock seconds at which the app was left for an outside page; 0 when none.
  static double& GoOutTimeSnap();
  // Why it was left: "r" is the rate page.
  static std::string& GoOutFromWhere();

  // Adds 1 to the stored "FinishGameCount" (not flushed).
  static void IncreaseCount();
  // One of notification_messages, chosen at random; "" when there are none.
  std::string GetRandomNotificationText() const;

  // x / y of the main camera's top-right world corner -> device type. Exactly kTabletMaxRatio is
  // a tablet, also after float rounding of the corner.
  static DeviceType ClassifyScreen(double cornerX, double cornerY);

  // Authored values.
  std::string settingsID_Android;  // file name of the remote settings
  std::string shareSimple;         // share text without a link
  std::string shareDynamicLink;    // share text with a tracked link
  std::string iapBannersURl;       // base address of promotion artwork
  std::string notification_title;
  std::vector<std::string> notification_messages;
  std::string notification_data;
  std::string privacyPolict_Android;  // terms address: https, or a page of the game's files
  std::string appStreamId = "io.github.popride.PopRide";  // the software centre's id of the app
  std::string analyticsCollectorUrl;  // where usage statistics may go ("" = nowhere)

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void FocusChanged(bool hasFocus) override;
  void Paused(bool paused) override;
  void QuitRequested() override;

 private:
  void InitContent();
  void InitTweens();
  void DetectDeviceType();
  void MaybeReturned();
  // The app is in the foreground again after a pause or a loss of focus.
  void OnReturnToApp();
  // Saves the store, e.g. as the app goes to the background.
  static void FlushStore();

  // How long the child stayed on the rate page; reported to analytics.
  static void ReportRateReturn(double seconds);
  // Refreshes which of the promoted apps are installed now (the cross-promotion manager's
  // CheckStartupInstalls, once it exists).
  static void CheckOtherAppsInstalls();

  bool _isInstance = false;
  bool _away = false;  // paused or without focus since the last return
};

}  // namespace WumoLibs
