// Analytics on the device: short coded events (names and parameter keys are the contract with the
// collector and are sent exactly as listed in the calls below), user properties, screens and the
// deep-link handler.
//
// Sinks, set up when ManagerAnalytics starts (only then is it ready; earlier events are lost,
// nothing is queued):
//   - the event log, always ({"type":"analytics","name":...,"params":{...}});
//   - a JSON-lines file in the user folder ("analytics.jsonl"), capped at 1 MB: when the next
//     line would pass the cap the file becomes "analytics.1.jsonl" (replacing the older one) and
//     a new one starts, so at most about 2 MB are kept;
//   - an HTTP collector, one POSTed JSON line per event, only while a collector address is set
//     (app parameter or remote setting) AND the grown-up turned on the statistics switch. The
//     address must be https (plain http only to the loopback host, for local tests).
//
// Deep links (`popride://open?f=s`) are outside input: a link over 2 KB is refused, pieces
// without "=" are skipped, values are percent-decoded and capped at 64 characters, and values are
// only ever sent as parameter values, never used as store keys or paths.
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace engine {
class HttpRequest;
}

namespace WumoLibs {

struct AnalyticsConfig {
  std::string collectorUrl;            // "" = no collector
  size_t maxFileBytes = 1024 * 1024;   // the local file's cap
  std::string pendingLink;             // a deep link the app was started with, handled when ready
};

// The parsed parts of a deep link.
struct DeepLink {
  bool hasQuery = false;  // exactly one "?" with something after it
  std::string property;   // "f"
  std::string testID;     // "t"
};

class ManagerAnalytics : public engine::Component {
 public:
  static constexpr size_t kMaxLinkBytes = 2048;
  static constexpr size_t kMaxValueChars = 64;
  static constexpr const char* kFileName = "analytics.jsonl";
  static constexpr const char* kOldFileName = "analytics.1.jsonl";

  static ManagerAnalytics* Instance();
  // For the running app (fresh for each Engine).
  static AnalyticsConfig& Config();
  // The sinks are set up. Written once; read from any thread.
  static bool Ready();

  // The grown-up's statistics switch (stored, off by default).
  static bool ShareStats();
  static void SetShareStats(bool on);
  // The app parameters' collector, else the remote settings' ("" when neither).
  static std::string CollectorUrl();
  // Events actually go to the collector now (address set, switch on, a client to post with).
  static bool CollectorActive();

  static void Analytics_SimpleEvent(std::string_view eventValue);
  static void Analytics_SimpleEvent(std::string_view eventValue, std::string_view field,
                                    std::string_view value);
  static void Analytics_SimpleEvent(std::string_view eventValue, std::string_view field,
                                    int value);
  // One event with its parameters in order (strings or ints); the building block of the above.
  static void SendEvent(std::string_view eventValue, nlohmann::ordered_json params);
  static void Analytics_SetProperty(std::string_view name, std::string_view property);
  // Every caller passes "MainClass" as the class.
  static void Analytics_SetScene(std::string_view screenName,
                                 std::string_view screenClass = "MainClass");
  // A long deep link for `url` under `uriPrefix`, with the two store ids as its app parameters.
  static std::string CreateDynamicLink(std::string_view url, std::string_view uriPrefix,
                                       std::string_view iosID, std::string_view androidID);

  // The received-link handler ("dl_share", "dl_inst", "dl_open", "dl_er").
  static void HandleDeepLink(std::string_view link);
  // The checked parse the handler uses.
  static DeepLink ParseDeepLink(std::string_view link);

  // Requests to the collector that have not answered yet.
  size_t PendingPosts() const { return _posts.size(); }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void SetUpSinks();
  void Write(const nlohmann::ordered_json& line);
  void WriteFile(const std::string& line);
  void Post(const std::string& line);

  bool _isInstance = false;
  std::string _path;     // the local file ("" when there is no user folder)
  std::string _oldPath;  // where it is rotated to
  std::vector<std::shared_ptr<engine::HttpRequest>> _posts;  // polled each frame
  int _postFailures = 0;
};

// Events with fixed parameter sets, and the ride measurement. One instance; the first wins.
class ManagerAnalyticsCustom : public engine::Component {
 public:
  static ManagerAnalyticsCustom* Instance();

  static void Analytics_GameStarted(std::string_view levelID, std::string_view learnID,
                                    std::string_view startType);
  static void Analytics_GameComplete();
  static void Analytics_GameExit(int exitIndex, std::string_view minigameID);
  // With a value: "tid", "vl", "inx"; without (value empty): "tid" only.
  static void Analytics_Test(std::string_view action, std::string_view testID,
                             std::string_view value = {}, int index = 0);
  static void Analytics_PopUpAd_Click(std::string_view action, std::string_view appID,
                                      std::string_view testID);
  static void Analytics_PopUpAd_InstallClick(std::string_view action, std::string_view appID,
                                             std::string_view testID, bool isInstalled);
  static void Analytics_PopUpAd_InstallPass(std::string_view appID, std::string_view testID,
                                            std::string_view firstAppID,
                                            std::string_view firstAppTestID, bool isInstalled);
  static void Analytics_PopUpAd_Close(std::string_view appID, std::string_view testID,
                                      int closestate, int seconds);
  static void Analytics_PopUpAd_Change(std::string_view appID, std::string_view testID,
                                       std::string_view firstAppID,
                                       std::string_view firstAppTestID, int index);
  static void Analytics_Installed(std::string_view appID, std::string_view testID,
                                  std::string_view from);
  // One parameter per app: its id -> "y" installed / "n" not.
  struct InstalledApp {
    std::string app_id;
    bool installed = false;
  };
  static void Analytics_InstallStats(const std::vector<InstalledApp>& apps);
  static void Analytics_PopupBannerShow(std::string_view popUp);
  static void Analytics_PopupBannerIconClick(std::string_view appID, std::string_view testID,
                                             bool isInstalled, std::string_view popUp);
  static void Analytics_InstalledDynamicLink(std::string_view action, std::string_view fromID,
                                             std::string_view testID);
  // Stores testID + "|" + from under `appID` and flushes (also while not ready). `appID` must be
  // an id the remote settings checked.
  static void InstallSave(std::string_view appID, std::string_view testID, std::string_view from);

  // A ride is being measured.
  bool Measuring() const { return !_levelID.empty(); }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Sends the end event of the measured ride, then stops measuring.
  void EndRide(std::string_view event, nlohmann::ordered_json extra);

  std::string _levelID;
  std::string _learnID;
  double _timeStemp = 0;
};

}  // namespace WumoLibs
