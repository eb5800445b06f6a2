// Other apps of ours, advertised in the lobby and in the grown-ups' popups. Which apps, in which
// order, how often and with which artwork variant comes from the remote settings ("o") and a
// shared data file; each app's artwork is a package downloaded once per version and cached in the
// user folder. Everything from the server is outside input: ids are checked where they enter
// (IsValidRemoteId), put into addresses percent-encoded and never used as file names (the cache
// names are hashes); downloads are https only (loopback http for tests) and bounded; a package is
// read through ReadRemotePackage's checks. Any failure switches the promotion off for the run
// with one log line; the game plays on.
//
// On a desktop an app counts as installed when its desktop entry (the data file's "id_android",
// taken as a desktop file id such as "org.example.Game.desktop") is in the XDG application
// folders, and launching starts that entry.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/http.h"
#include "platform/core/json.h"
#include "platform/core/sequence.h"
#include "services/remote_package.h"

namespace engine {
class KeyValueStore;
class Random;
struct Sprite;
}  // namespace engine

namespace WumoLibs {

class IAppsLauncher {
 public:
  virtual ~IAppsLauncher() = default;
  virtual void Init() = 0;
  virtual bool IsAppInstalled(std::string_view appPackage) = 0;
  virtual bool IsAppEnabled(std::string_view appPackage) = 0;
  virtual void GetApp(std::string_view appPackage) = 0;
  virtual void LaunchApp(std::string_view appPackage) = 0;
};

// Answers "not installed" and does nothing.
class StubAppsLauncher final : public IAppsLauncher {
 public:
  void Init() override {}
  bool IsAppInstalled(std::string_view) override { return false; }
  bool IsAppEnabled(std::string_view) override { return false; }
  void GetApp(std::string_view) override {}
  void LaunchApp(std::string_view) override {}
};

// Desktop entries in the XDG application folders. A query that fails answers "not installed"
// (never the previous app's answer).
class DesktopAppsLauncher final : public IAppsLauncher {
 public:
  // $XDG_DATA_HOME/applications (or ~/.local/share/applications), then each of $XDG_DATA_DIRS
  // (or /usr/local/share:/usr/share) + /applications.
  static std::vector<std::string> DefaultApplicationDirs();
  explicit DesktopAppsLauncher(std::vector<std::string> dirs = DefaultApplicationDirs());

  void Init() override {}
  bool IsAppInstalled(std::string_view appPackage) override;
  bool IsAppEnabled(std::string_view) override { return true; }
  void GetApp(std::string_view) override {}
  // Starts the entry's Exec line (field codes dropped, no shell); nothing when it is not there.
  void LaunchApp(std::string_view appPackage) override;

  // The entry's file, or "" when the id is not a plain desktop file id or no folder has it.
  // A desktop file id may stand for a file in sub-folders: each "-" may be a "/".
  std::string FindEntry(std::string_view appPackage) const;
  // The Exec line of an entry's [Desktop Entry] group split into arguments (quoting as the
  // desktop entry format says, field codes such as %u dropped); empty when there is none or the
  // entry is Hidden.
  static std::vector<std::string> ExecArguments(const std::string& entryText);

 private:
  std::vector<std::string> _dirs;
};

// The launcher of the running platform: desktop entries.
class PlatformAppsLauncher final : public IAppsLauncher {
 public:
  PlatformAppsLauncher() { _launcher.Init(); }
  void Init() override { _launcher.Init(); }
  bool IsAppInstalled(std::string_view a) override { return _launcher.IsAppInstalled(a); }
  bool IsAppEnabled(std::string_view a) override { return _launcher.IsAppEnabled(a); }
  void GetApp(std::string_view a) override { _launcher.GetApp(a); }
  void LaunchApp(std::string_view a) override { _launcher.LaunchApp(a); }

 private:
  DesktopAppsLauncher _launcher;
};

// The largest weight an artwork variant may carry; bigger ones count as this much.
inline constexpr int64_t kMaxVariantWeight = 1'000'000;
// Index of the variant whose running sum of weights first exceeds r, for r in [0, sum of the
// kept weights); -1 when every weight is 0 or less. Negative weights count as 0.
int PickWeightedIndex(const std::vector<int64_t>& weights, uint64_t r);
// The sum PickWeightedIndex draws r below.
uint64_t WeightSum(const std::vector<int64_t>& weights);

struct DataOtherApp {
  std::string app_id;
  std::string test_id;
  int _triesTotal = 0;
  int _tries = 0;
  std::string app_name;
  int version = 0;
  std::string id_ios;
  std::string id_ios_scheme;
  std::string id_android;
  std::shared_ptr<engine::Sprite> sprite_mainbutton, sprite_icon, sprite_banner;
  bool isValid = false;

  // From one checked "order" entry: "appid", "try", "t" (weighted draw with `rng`), and the tries
  // left as stored under app_id + "_try".
  static std::shared_ptr<DataOtherApp> Create(const nlohmann::json& entry,
                                              engine::KeyValueStore* store, engine::Random& rng);
  // From the data file's entry of this app: "app_name", "id_ios", "id_ios_scheme", "id_android"
  // (strings; others ignored, each cut to 256 bytes).
  void SetData(const nlohmann::json& appData);
  bool TryShow(engine::KeyValueStore* store);
  void TryReset(engine::KeyValueStore* store);
  std::string TotalID() const { return app_id + "_" + test_id; }
  bool IsInstalled() const { return _installed; }
  void Installed(bool installed) { _installed = installed; }
  void SetVersion(int v) { version = v; }

 private:
  bool _installed = false;
};

// Where the promotion shows; the lobby button and the popups set these. Unset parts do nothing.
struct OtherAppsView {
  std::function<void(DataOtherApp* app)> showButton;  // nullptr: hide the lobby button
  // The promotion popup, `first` selected; gateInstall: its install button asks the gate first.
  std::function<void(const std::vector<DataOtherApp*>& apps, DataOtherApp* first, bool gateInstall)>
      openPopup;
  std::function<void(const std::vector<DataOtherApp*>& apps, const std::string& popupID)>
      showBanner;
  std::function<void()> hideBanner;
  // The parental gate; the callback gets true when it passed.
  std::function<void(std::function<void(bool passed)>)> gate;
};

// Where the promotion comes from, for the running app.
struct OtherAppsConfig {
  std::string dataUrl;  // the shared data file; "" = the settings base + "/games/settings/7095"
  // Base of the artwork packages; "" = ManagerApp's iapBannersURl, else the settings' base.
  std::string bannersUrl;
  engine::HttpLimits dataLimits{5000, 10000, 256 * 1024, 3};
  engine::HttpLimits packageLimits{5000, 30000, 4 * 1024 * 1024, 3};
  PackageLimits package;
  float showDelay = 1.4f;
};

class ManagerOtherApps : public engine::Component {
 public:
  static ManagerOtherApps* Instance();
  static OtherAppsConfig& Config();
  static OtherAppsView& View();
  // Replaces the launcher (tests); null restores the platform's.
  static void SetLauncherForTest(std::shared_ptr<IAppsLauncher> launcher);

  // The remote settings' "o" (already checked). Empty: no promotion.
  void SetData(const engine::JsonNode& data);
  void CheckToShowOtherAppButton();
  void HideAppButton();
  void Trigger_ButtonClick_Other(engine::Node* tr);
  void CheckToShowOtherAppsBanner(const std::string& popupID, float time);
  void HideOtherAppsBanner();
  void CheckInstalls();
  void CheckStartupInstalls();
  bool IsAppInstalled(const DataOtherApp& app);
  void LaunchApp(const DataOtherApp& app);
  // Opens the app: launches it when installed, else its store page; records the install lead.
  static void ProcessGoToApp(DataOtherApp& app, bool dynamicLink, const std::string& from);

  const std::vector<std::shared_ptr<DataOtherApp>>& Apps() const { return _arrayDataOtherApp; }
  DataOtherApp* CurrentApp() const { return _currentApp; }
  bool ContentLoaded() const { return _contentLoaded; }
  int State() const { return _state; }
  bool IsFirstDone() const { return _isFirstDone; }
  bool IsBusy() const;

  std::function<void()> CallBack_BannerLoaded;
  bool appButtonShowable = false;

  // Test hook: the folder the artwork cache lives in ("" = the engine's user folder + "/promo").
  static std::string CacheDir();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  friend engine::Task DataSequence(engine::Ref<ManagerOtherApps> self);
  friend engine::Task BundleSequence(engine::Ref<ManagerOtherApps> self,
                                     std::shared_ptr<DataOtherApp> app);
  void BundleDone();
  DataOtherApp* Pick();

  std::vector<std::shared_ptr<DataOtherApp>> _arrayDataOtherApp;
  DataOtherApp* _currentApp = nullptr;
  int _state = 0;
  bool _contentLoaded = false;
  int _totalAppCount = 0;
  bool _isFirstDone = false;
  engine::SequenceHandle _data;
  std::vector<engine::SequenceHandle> _bundles;
  engine::SequenceHandle _cAdPopup;
  engine::SequenceHandle _banner;
  std::shared_ptr<IAppsLauncher> _appsLauncher;
};

}  // namespace WumoLibs
