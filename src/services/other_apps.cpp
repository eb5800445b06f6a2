/*
 * Promotes other apps on the desktop: picks one, shows it through the callbacks in the view and
 * then launches it or opens its store page. SetData builds the list from the remote settings and
 * starts DataSequence, which fetches the app details, checks installs and starts a BundleSequence
 * for each app with artwork. BundleDone counts the finished ones, and only a full count lets the
 * button and the banner appear. The tries left and the install leads are kept in the store, so the
 * rotation carries on across launches. Sequences check their reference to the manager again after
 * every wait.
 */
#include "services/other_apps.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "lib/persisted_keys.h"
#include "platform/core/engine.h"
#include "platform/core/http.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/store.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/server_settings.h"

extern char** environ;

namespace WumoLibs {
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// One set for each Engine. The test launcher is kept here and not on the instance, so it can be
// set before the manager wakes.
struct ClassState {
  engine::Ref<ManagerOtherApps> instance;
  OtherAppsConfig config;
  OtherAppsView view;
  std::shared_ptr<IAppsLauncher> testLauncher;
};

ClassState& Shared() { return engine::Context<ClassState>(); }

// Null when no Engine is current, so callers check the result before use.
engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

// A whole number from outside, or `fallback` when it is not one that fits an int.
int IntOf(const json& v, int fallback) {
  // Fractions and texts give the fallback. The unsigned case is tested first because a value above
  // the int64 range would not survive the signed read below; 3000000000 does not fit an int and
  // gives the fallback.
  if (!v.is_number_integer()) return fallback;
  if (v.is_number_unsigned())
    return v.get<uint64_t>() > INT_MAX ? fallback : int(v.get<uint64_t>());
  const int64_t n = v.get<int64_t>();
  return n < INT_MIN || n > INT_MAX ? fallback : int(n);
}

// A missing key and a value that is not text both give "". Longer texts are cut to 256 bytes,
// which bounds what outside data can put into store keys and log lines.
std::string StringOf(const json& obj, const char* key) {
  auto it = obj.find(key);
  if (it == obj.end() || !it->is_string()) return {};
  std::string s = it->get<std::string>();
  if (s.size() > 256) s.resize(256);
  return s;
}

// The first object of obj[arrayKey] whose "id" is `id`, or nullptr.
const json* FindById(const json& obj, const char* arrayKey, const std::string& id) {
  auto arr = obj.find(arrayKey);
  if (arr == obj.end() || !arr->is_array()) return nullptr;
  for (const json& e : *arr)
    if (e.is_object() && e.contains("id") && e["id"].is_string() && e["id"] == id) return &e;
  return nullptr;
}

// The software-centre id of a desktop file id: the same name without ".desktop".
std::string AppStreamIdOf(std::string id) {
  // "org.demo.Paint.desktop" becomes "org.demo.Paint"; the length test leaves a bare ".desktop" as
  // it is, so the result is not emptied.
  if (id.size() > 8 && id.compare(id.size() - 8, 8, ".desktop") == 0) id.resize(id.size() - 8);
  return id;
}

// There is no "/" in the set, so an id cannot name a folder by itself; FindEntry alone puts
// slashes in.
bool IsDesktopIdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

}  // namespace

// --- Weighted draw -------------------------------------------------------------------------------

uint64_t WeightSum(const std::vector<int64_t>& weights) {
  // Clamps each weight exactly as PickWeightedIndex does. The two must stay alike, or a draw below
  // this sum could run past the last entry. Negative weights count as 0.
  uint64_t sum = 0;
  for (int64_t w : weights) sum += uint64_t(std::clamp<int64_t>(w, 0, kMaxVariantWeight));
  return sum;
}

// Returns the first index whose running sum exceeds r. With weights 2, 0, 3 (all under the cap) r
// = 0 or 1 gives 0 and r = 2 to 4 gives 2; a weight of 0 cannot be picked because it does not
// raise the sum. An r at or above WeightSum gives -1.
int PickWeightedIndex(const std::vector<int64_t>& weights, uint64_t r) {
  uint64_t running = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    running += uint64_t(std::clamp<int64_t>(weights[i], 0, kMaxVariantWeight));
    if (running > r) return int(i);
  }
  return -1;
}

// --- DataOtherApp --------------------------------------------------------------------------------

std::shared_ptr<DataOtherApp> DataOtherApp::Create(const json& entry, engine::KeyValueStore* store,
                                                   engine::Random& rng) {
  auto app = std::make_shared<DataOtherApp>();
  app->app_id = StringOf(entry, "appid");
  app->_installed = false;
  app->_triesTotal = std::max(0, entry.contains("try") ? IntOf(entry["try"], 0) : 0);
  const std::string key = app->app_id + std::string(PersistedKeys::kTrySuffix);
  // A count left from an earlier run wins over the settings, so a changed "try" takes effect only
  // at the next TryReset.
  app->_tries =
      store && store->HasKey(key) ? store->GetInt(key, app->_triesTotal) : app->_triesTotal;
  if (auto t = entry.find("t"); t != entry.end() && t->is_array()) {
    std::vector<int64_t> weights;
    std::vector<std::string> ids;
    for (const json& v : *t) {
      // Skipping the whole entry keeps weights and ids the same length; the index drawn from one
      // is used in the other.
      if (!v.is_object() || !v.contains("id") || !v["id"].is_string()) continue;
      const json& p = v.contains("p") ? v["p"] : json();
      int64_t w = 0;
      if (p.is_number_integer()) w = p.is_number_unsigned() ? kMaxVariantWeight : p.get<int64_t>();
      weights.push_back(w);
      ids.push_back(v["id"].get<std::string>());
    }
    const uint64_t sum = WeightSum(weights);
    // With a sum of 0 the upper bound sum - 1 would wrap around to the largest uint64. No variant
    // is drawn then, test_id stays empty and DataSequence finds no artwork for this app.
    if (sum > 0) {
      const uint64_t r = std::uniform_int_distribution<uint64_t>(0, sum - 1)(rng.Generator());
      const int i = PickWeightedIndex(weights, r);
      if (i >= 0) app->test_id = ids[size_t(i)];
    }
  }
  return app;
}

// Replaces all four texts: a field missing from the data file becomes "" and does not keep its
// former value.
void DataOtherApp::SetData(const json& d) {
  if (!d.is_object()) return;
  app_name = StringOf(d, "app_name");
  id_ios = StringOf(d, "id_ios");
  id_ios_scheme = StringOf(d, "id_ios_scheme");
  id_android = StringOf(d, "id_android");
}

bool DataOtherApp::TryShow(engine::KeyValueStore* store) {
  // The answer comes from the count before this call, so a count of 2 gives true, true, then
  // false. The lowered count is stored each time and stops at 0.
  const int t = _tries;
  _tries = std::max(_tries - 1, 0);
  if (store) store->SetInt(app_id + std::string(PersistedKeys::kTrySuffix), _tries);
  return t > 0;
}

// Starts a new round with the full count from the settings; a total of 0 stays at 0, so such an
// app is still not shown.
void DataOtherApp::TryReset(engine::KeyValueStore* store) {
  _tries = _triesTotal;
  if (store) store->SetInt(app_id + std::string(PersistedKeys::kTrySuffix), _tries);
}

// --- Desktop launcher ----------------------------------------------------------------------------

std::vector<std::string> DesktopAppsLauncher::DefaultApplicationDirs() {
  std::vector<std::string> dirs;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  // Only absolute paths count. The user's own folder goes in first, so FindEntry prefers an entry
  // there over a system one with the same name.
  if (dataHome && dataHome[0] == '/') {
    dirs.push_back(std::string(dataHome) + "/applications");
  } else if (home && home[0] == '/') {
    dirs.push_back(std::string(home) + "/.local/share/applications");
  }
  const char* dataDirs = std::getenv("XDG_DATA_DIRS");
  // An unset or empty variable gives the two usual system folders, and their order is the search
  // order.
  std::string list = dataDirs && dataDirs[0] ? dataDirs : "/usr/local/share:/usr/share";
  std::stringstream in(list);
  for (std::string d; std::getline(in, d, ':');)
    if (!d.empty() && d[0] == '/') dirs.push_back(d + "/applications");
  return dirs;
}

DesktopAppsLauncher::DesktopAppsLauncher(std::vector<std::string> dirs) : _dirs(std::move(dirs)) {}

std::string DesktopAppsLauncher::FindEntry(std::string_view appPackage) const {
  // Accepts the id with or without ".desktop". Names over 128 characters, with a leading "." or
  // "-" or with a character outside IsDesktopIdChar give "". An empty package ends up as
  // ".desktop" and is refused by the same test.
  std::string id(appPackage);
  if (id.size() < 8 || id.compare(id.size() - 8, 8, ".desktop") != 0) id += ".desktop";
  if (id.size() > 128 || id[0] == '.' || id[0] == '-') return {};
  for (char c : id)
    if (!IsDesktopIdChar(c)) return {};
  // "a-b.desktop" may also live at "a/b.desktop" (each "-" may stand for a folder).
  std::vector<std::string> candidates{id};
  // Replaces one hyphen at a time: "a-b-c.desktop" also tries "a/b-c.desktop" and "a-b/c.desktop",
  // but not "a/b/c.desktop". The limit of 16 names bounds the file checks made in each folder.
  for (size_t i = 0; i < id.size() && candidates.size() < 16; ++i) {
    if (id[i] != '-') continue;
    std::string c = id;
    c[i] = '/';
    candidates.push_back(c);
  }
  for (const std::string& dir : _dirs) {
    for (const std::string& c : candidates) {
      // The error code form reports a failed check without throwing, so an unreadable folder is
      // passed over and the search goes on.
      std::error_code ec;
      const fs::path p = fs::path(dir) / c;
      if (fs::is_regular_file(p, ec) && !ec) return p.string();
    }
  }
  return {};
}

bool DesktopAppsLauncher::IsAppInstalled(std::string_view appPackage) {
  if (appPackage.empty()) return false;
  const std::string file = FindEntry(appPackage);
  if (file.empty()) return false;
  std::string text;
  if (!ReadCachedFile(file, text, 256 * 1024)) return false;  // a failed query is "not installed"
  // An entry that is hidden or has no command counts as not installed, since LaunchApp could not
  // start it either.
  return !ExecArguments(text).empty();
}

// Takes the command from the main group, then splits it into arguments with double quotes and
// backslashes inside quotes honoured. The value "/opt/My App/run" --new %U, with its quotes, gives
// two arguments: /opt/My App/run and --new. A hidden entry or an empty command gives an empty
// list.
std::vector<std::string> DesktopAppsLauncher::ExecArguments(const std::string& entryText) {
  std::stringstream in(entryText);
  std::string line, exec;
  bool inMain = false, hidden = false;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '[') {
      // Other groups, such as those for extra actions, may have Exec lines of their own; these
      // must not replace the main command.
      inMain = line == "[Desktop Entry]";
      continue;
    }
    if (!inMain) continue;
    if (line.rfind("Exec=", 0) == 0) exec = line.substr(5);
    if (line == "Hidden=true") hidden = true;
  }
  std::vector<std::string> args;
  if (hidden || exec.empty()) return args;
  std::string cur;
  bool quoted = false, have = false;
  for (size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      if (c == '\\' && i + 1 < exec.size()) {
        cur += exec[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        cur += c;
      }
      continue;
    }
    if (c == '"') {
      // Marks an argument as present even if nothing follows inside the quotes, so "" is passed on
      // as an empty argument.
      quoted = have = true;
    } else if (c == ' ' || c == '\t') {
      if (have) args.push_back(cur);
      cur.clear();
      have = false;
    } else if (c == '%' && i + 1 < exec.size()) {
      // A doubled percent sign is a literal one. For other codes the letter is skipped, and an
      // argument made of the code alone disappears because have stays false.
      if (exec[i + 1] == '%') cur += '%', have = true;
      ++i;  // a field code: nothing to pass for a plain launch
    } else {
      cur += c;
      have = true;
    }
  }
  if (have) args.push_back(cur);
  return args;
}

void DesktopAppsLauncher::LaunchApp(std::string_view appPackage) {
  const std::string file = FindEntry(appPackage);
  std::string text;
  if (file.empty() || !ReadCachedFile(file, text, 256 * 1024)) {
    engine::LogWarning("other apps: no desktop entry to launch for \"" +
                       std::string(appPackage.substr(0, 64)) + "\"");
    return;
  }
  std::vector<std::string> args = ExecArguments(text);
  if (args.empty()) return;
  // These pointers lead into the strings of args, so args must not change or go away before the
  // spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  // No shell: the entry's own program with its own arguments.
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    engine::LogWarning("other apps: could not start " + args[0]);
    return;
  }
  engine::EmitEvent("app_launch", {{"entry", file}});
}

// --- ManagerOtherApps ----------------------------------------------------------------------------

ManagerOtherApps* ManagerOtherApps::Instance() { return Shared().instance.Get(); }
OtherAppsConfig& ManagerOtherApps::Config() { return Shared().config; }
OtherAppsView& ManagerOtherApps::View() { return Shared().view; }
void ManagerOtherApps::SetLauncherForTest(std::shared_ptr<IAppsLauncher> l) {
  // Applies to a manager that is already awake and to one that wakes later, since Awake reads the
  // same shared value. Null brings the platform's launcher back.
  Shared().testLauncher = std::move(l);
  if (ManagerOtherApps* m = Instance())
    m->_appsLauncher =
        Shared().testLauncher ? Shared().testLauncher : std::make_shared<PlatformAppsLauncher>();
}

std::string ManagerOtherApps::CacheDir() { return RemoteCacheDir(); }

void ManagerOtherApps::Awake() {
  // The receiver looks the instance up when settings arrive and does not capture this, so it does
  // nothing once the manager is gone.
  Shared().instance = this;
  // The settings' "o" comes here (already checked there); an absent one clears the promotion.
  ManagerServer::Receivers().otherApps = [](const SettingsNode& n) {
    if (ManagerOtherApps* m = Instance()) m->SetData(n);
  };
  _currentApp = nullptr;
  _appsLauncher =
      Shared().testLauncher ? Shared().testLauncher : std::make_shared<PlatformAppsLauncher>();
}

void ManagerOtherApps::OnDestroy() {
  engine::StopSequence(_data);
  for (auto& b : _bundles) engine::StopSequence(b);
  engine::StopSequence(_cAdPopup);
  engine::StopSequence(_banner);
}

// Covers the data and artwork downloads only; a button or banner waiting for its delay does not
// count as busy.
bool ManagerOtherApps::IsBusy() const {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return false;
  if (e->Sequences().IsRunning(_data)) return true;
  for (auto& b : _bundles)
    if (e->Sequences().IsRunning(b)) return true;
  return false;
}

void ManagerOtherApps::SetData(const engine::JsonNode& data) {
  static const json kNone;
  const json& d = data.Raw() ? *data.Raw() : kNone;
  if (!d.is_object() || d.empty()) {
    _currentApp = nullptr;
    return;
  }
  // A missing or unusable state becomes 0, which keeps the button hidden even after the artwork is
  // loaded.
  _state = d.contains("state") ? IntOf(d["state"], 0) : 0;
  _arrayDataOtherApp.clear();
  _currentApp = nullptr;
  // The new list has no artwork yet, so the button and the banner stay blocked until BundleDone
  // sets this again.
  _contentLoaded = false;
  engine::Engine* e = engine::Engine::Current();
  if (auto order = d.find("order"); order != d.end() && order->is_array() && e) {
    for (const json& entry : *order) {
      // The settings check let only good ids through; a second look costs nothing.
      if (!entry.is_object() || !IsValidRemoteId(StringOf(entry, "appid"))) continue;
      auto app = DataOtherApp::Create(entry, Store(), e->GetRandom());
      if (!app->test_id.empty() && !IsValidRemoteId(app->test_id)) continue;
      _arrayDataOtherApp.push_back(std::move(app));
    }
  }
  if (_arrayDataOtherApp.empty()) return;
  engine::StopSequence(_data);
  _data = engine::StartSequence(this, DataSequence(engine::Ref<ManagerOtherApps>(this)));
}

// Downloads and reads the data file, then prepares the apps. A failure before the file is parsed
// ends the sequence with no artwork started, so _contentLoaded stays false and nothing is
// promoted.
engine::Task DataSequence(engine::Ref<ManagerOtherApps> self) {
  engine::Engine* e = engine::Engine::Current();
  engine::IHttpClient* http = e ? e->HttpClient() : nullptr;
  const OtherAppsConfig config = ManagerOtherApps::Config();
  std::string url = config.dataUrl;
  if (url.empty()) {
    std::string base = ManagerServer::Config().baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // Without an address of its own the data file is looked for under the settings server, with
    // trailing slashes removed so that the path gets just one.
    url = base.empty() ? std::string() : base + "/games/settings/7095";
  }
  if (!http || url.empty()) co_return;
  if (!IsSecureOrLoopbackUrl(url)) {
    engine::LogWarning("other apps: refused the data address (https only); no promotion");
    co_return;
  }
  auto request = http->Get(url, config.dataLimits);
  engine::CancelOnExit cancel(request);
  co_await engine::Until([&request] { return request->Poll(); });
  // The manager may have been destroyed during the wait; nothing of it may be touched before this
  // check.
  if (!self) co_return;
  const engine::HttpResult& r = request->Result();
  if (!r.Ok() || r.body.empty()) {
    engine::LogWarning("other apps: data file: " + (r.Ok() ? std::string("empty") : r.Describe()) +
                       "; no promotion in this run");
    co_return;
  }
  std::string error;
  std::optional<json> parsed = engine::ParseJson(r.body, &error);
  if (!parsed || !parsed->is_object()) {
    engine::LogWarning("other apps: the data file is not a JSON object; no promotion in this run");
    co_return;
  }
  for (auto& app : self->_arrayDataOtherApp) {
    if (const json* d = FindById(*parsed, "app_data", app->app_id)) app->SetData(*d);
    // Their store pages may be opened (past the gate); the opener checks the id's form.
    if (!app->id_android.empty())
      LinkOpener::Config().otherAppStreamIds.push_back(AppStreamIdOf(app->id_android));
  }
  // Needs the Android ids that SetData has just filled in, because the launcher is asked about
  // those. The install statistics below use the flags set here.
  self->CheckStartupInstalls();

  // Older artwork sequences are stopped before new ones start, so that they cannot add to the new
  // count.
  self->_totalAppCount = 0;
  for (auto& b : self->_bundles) engine::StopSequence(b);
  self->_bundles.clear();
  for (auto& app : self->_arrayDataOtherApp) {
    const json* b =
        app->test_id.empty() ? nullptr : FindById(*parsed, "bundle_data", app->TotalID());
    if (!b) continue;  // no artwork: nothing completes, so nothing is promoted this run
    app->SetVersion(std::max(0, b->contains("v") ? IntOf((*b)["v"], 0) : 0));
    self->_bundles.push_back(engine::StartSequence(self.Get(), BundleSequence(self, app)));
  }

  engine::KeyValueStore* store = Store();
  // Install statistics go out once per store: the mark is set before the report, so later runs
  // skip it. Without a store nothing is reported, as the mark could not be kept.
  if (store && store->GetInt(PersistedKeys::kInstStats, 0) == 0) {
    store->SetInt(PersistedKeys::kInstStats, 1);
    std::vector<ManagerAnalyticsCustom::InstalledApp> apps;
    for (auto& app : self->_arrayDataOtherApp) apps.push_back({app->app_id, app->IsInstalled()});
    ManagerAnalyticsCustom::Analytics_InstallStats(apps);
  }
}

// Gets one app's artwork from the cache or the network and hands it to the app. The shared pointer
// keeps the app alive if SetData clears the list meanwhile. An early exit skips BundleDone, so the
// count stays short and no app is promoted.
engine::Task BundleSequence(engine::Ref<ManagerOtherApps> self, std::shared_ptr<DataOtherApp> app) {
  const OtherAppsConfig config = ManagerOtherApps::Config();
  const std::string dir = ManagerOtherApps::CacheDir();
  if (dir.empty()) co_return;  // nowhere to keep the pictures the renderer reads
  // The version is part of what the name is made from, so a raised "v" in the data file leads to a
  // fresh download.
  const std::string name = PackageCacheFileName("ad", app->TotalID(), app->version);
  const std::string cached = dir + "/" + name;

  std::string bytes;
  std::optional<RemotePackage> package;
  std::string why;
  // A cached file that cannot be read as a package leaves package empty, which leads to the
  // download below just as a missing file does.
  if (ReadCachedFile(cached, bytes, config.packageLimits.maxBodyBytes))
    package = ReadRemotePackage(bytes, config.package, &why);
  if (!package) {
    std::string base = config.bannersUrl;
    if (base.empty())
      if (ManagerApp* a = ManagerApp::Instance()) base = a->iapBannersURl;
    if (base.empty()) base = ManagerServer::Config().baseUrl;  // beside the remote settings
    if (base.empty()) co_return;
    if (base.back() != '/') base += '/';
    // For app "paint", variant "b" and version 3 this ends in ad/android/paint_b.zip?v=3. The
    // query changes with the version, so a web cache in between does not answer with older artwork
    // for the same address.
    const std::string url = base + "ad/android/" + PercentEncode(app->app_id) + "_" +
                            PercentEncode(app->test_id) + ".zip?v=" + std::to_string(app->version);
    if (!IsSecureOrLoopbackUrl(url)) {
      engine::LogWarning("other apps: refused the artwork address (https only); no promotion");
      co_return;
    }
    engine::Engine* e = engine::Engine::Current();
    engine::IHttpClient* http = e ? e->HttpClient() : nullptr;
    if (!http) co_return;
    auto request = http->Get(url, config.packageLimits);
    engine::CancelOnExit cancel(request);
    co_await engine::Until([&request] { return request->Poll(); });
    if (!self) co_return;
    const engine::HttpResult& r = request->Result();
    if (!r.Ok()) {
      engine::LogWarning("other apps: artwork of " + app->TotalID() + ": " + r.Describe() +
                         "; no promotion in this run");
      co_return;
    }
    package = ReadRemotePackage(r.body, config.package, &why);
    if (!package) {
      engine::LogWarning("other apps: artwork of " + app->TotalID() + " refused: " + why +
                         "; no promotion in this run");
      co_return;
    }
    WriteFileAtomic(cached, r.body);  // a failed write only means downloading it again next time
  }

  // Cuts the last four characters off the package name, so the pictures taken from it share its
  // stem and differ in their suffix.
  const std::string stem = name.substr(0, name.size() - 4);
  auto take = [&](const char* prefix, const char* suffix) -> std::shared_ptr<engine::Sprite> {
    const PackageFile* f = package->Find(std::string(prefix) + app->TotalID() + ".png");
    return f ? CachePicture(dir, stem + suffix, f->bytes) : nullptr;
  };
  app->sprite_mainbutton = take("btn_", "_btn.png");
  app->sprite_icon = take("icon_", "_icon.png");
  app->sprite_banner = take("banner_", "_banner.png");
  // All three pictures are required. With one missing the sequence still reports to BundleDone,
  // which then drops just this app and lets the others go on.
  app->isValid = app->sprite_mainbutton && app->sprite_icon && app->sprite_banner;
  if (!app->isValid)
    engine::LogWarning("other apps: the artwork of " + app->TotalID() + " lacks a picture");
  self->BundleDone();
}

void ManagerOtherApps::BundleDone() {
  // Waits until every app in the list has reported. With three apps and one that failed to load,
  // the count stops at 2 and the content is never marked as loaded.
  if (++_totalAppCount != int(_arrayDataOtherApp.size())) return;
  // Runs from the back, so erasing an entry does not shift those still to be checked.
  for (size_t i = _arrayDataOtherApp.size(); i-- > 0;)
    if (!_arrayDataOtherApp[i]->isValid)
      _arrayDataOtherApp.erase(_arrayDataOtherApp.begin() + long(i));
  _contentLoaded = true;
  // The button may have been asked for before the artwork was ready; the flag remembers that
  // request and it is carried out now.
  if (appButtonShowable) CheckToShowOtherAppButton();
}

bool ManagerOtherApps::IsAppInstalled(const DataOtherApp& app) {
  return _appsLauncher && _appsLauncher->IsAppInstalled(app.id_android);
}

void ManagerOtherApps::LaunchApp(const DataOtherApp& app) {
  if (_appsLauncher) _appsLauncher->LaunchApp(app.id_android);
}

void ManagerOtherApps::CheckInstalls() {
  for (auto& app : _arrayDataOtherApp) app->Installed(IsAppInstalled(*app));
}

// Reports promoted apps that have since been installed. A lead is stored under the app's id, and
// "0" stands for none.
void ManagerOtherApps::CheckStartupInstalls() {
  if (_arrayDataOtherApp.empty()) return;
  CheckInstalls();
  engine::KeyValueStore* store = Store();
  if (!store) return;
  for (auto& app : _arrayDataOtherApp) {
    if (!app->IsInstalled()) continue;
    const std::string lead = store->GetString(app->app_id, "0");
    if (lead != "0") {
      // Exactly one bar is required: "b|banner" is reported as "b" and "banner", while a text with
      // no bar or two bars is not reported.
      const size_t bar = lead.find('|');
      if (bar != std::string::npos && lead.find('|', bar + 1) == std::string::npos)
        ManagerAnalyticsCustom::Analytics_Installed(app->app_id, lead.substr(0, bar),
                                                    lead.substr(bar + 1));
    }
    // Cleared even when the text could not be split, so a lead is reported at most once and a
    // malformed one does not stay.
    store->SetString(app->app_id, "0");
  }
}

// Takes the first app in settings order that is not installed and has tries left, and uses up one
// try. An app is therefore shown for all its tries before the next one gets a turn.
DataOtherApp* ManagerOtherApps::Pick() {
  engine::KeyValueStore* store = Store();
  for (auto& app : _arrayDataOtherApp)
    if (!app->IsInstalled() && app->TryShow(store)) return app.get();
  return nullptr;
}

void ManagerOtherApps::CheckToShowOtherAppButton() {
  // Set before the early exits, so a request made too soon is repeated by BundleDone once the
  // content is loaded.
  appButtonShowable = true;
  if (View().showButton) View().showButton(nullptr);
  if (!_contentLoaded || _state == 0) return;
  CheckInstalls();
  _currentApp = Pick();
  // Either the tries are used up or all apps are installed. Refilling the counts starts a new
  // round from the first app; if the second pick fails too, no button is shown.
  if (!_currentApp) {
    for (auto& app : _arrayDataOtherApp) app->TryReset(Store());
    _currentApp = Pick();
  }
  if (!_currentApp) return;
  engine::StopSequence(_cAdPopup);
  // Has no captures on purpose: the lambda object is gone when the sequence resumes, while
  // parameters are copied into the sequence and stay valid.
  auto show = [](engine::Ref<ManagerOtherApps> self, float delay) -> engine::Task {
    co_await engine::Wait(delay);
    if (!self || !self->_currentApp) co_return;
    DataOtherApp* app = self->_currentApp;
    if (self->CallBack_BannerLoaded) self->CallBack_BannerLoaded();
    ManagerAnalyticsCustom::Analytics_PopUpAd_Click("ad_s", app->app_id, app->test_id);
    if (View().showButton) View().showButton(app);
    // State 2 opens the popup along with the button; other non-zero states show the button alone.
    if (self->_state == 2 && View().openPopup) {
      std::vector<DataOtherApp*> apps;
      for (auto& a : self->_arrayDataOtherApp) apps.push_back(a.get());
      View().openPopup(apps, app, true);
    }
  };
  _cAdPopup =
      engine::StartSequence(this, show(engine::Ref<ManagerOtherApps>(this), Config().showDelay));
}

void ManagerOtherApps::HideAppButton() {
  // Stopped first, since a show still waiting for its delay would bring the button back after it
  // was hidden.
  engine::StopSequence(_cAdPopup);
  appButtonShowable = false;
  if (View().showButton) View().showButton(nullptr);
}

void ManagerOtherApps::Trigger_ButtonClick_Other(engine::Node*) {
  if (!_currentApp) return;
  std::vector<DataOtherApp*> apps;
  for (auto& a : _arrayDataOtherApp) apps.push_back(a.get());
  // The first click opens the popup directly, without the gate or a click report. Later clicks
  // report "ad_c1" at once and "ad_c2" only after the gate was passed.
  if (!_isFirstDone) {
    _isFirstDone = true;
    if (View().openPopup) View().openPopup(apps, _currentApp, true);
    return;
  }
  DataOtherApp* app = _currentApp;
  ManagerAnalyticsCustom::Analytics_PopUpAd_Click("ad_c1", app->app_id, app->test_id);
  if (!View().gate) return;  // never past a missing gate
  engine::Ref<ManagerOtherApps> self(this);
  View().gate([self, apps, app](bool passed) {
    // The gate may answer much later. If the pick has changed by then nothing opens; SetData,
    // which releases the apps behind these pointers, also clears the pick.
    if (!passed || !self || self->_currentApp != app) return;
    ManagerAnalyticsCustom::Analytics_PopUpAd_Click("ad_c2", app->app_id, app->test_id);
    if (View().openPopup) View().openPopup(apps, app, false);
  });
}

void ManagerOtherApps::CheckToShowOtherAppsBanner(const std::string& popupID, float time) {
  if (!_contentLoaded) return;
  // Refreshes the installed flags before the view gets the apps; the list itself is not filtered,
  // so installed apps are handed over too.
  CheckInstalls();
  if (_arrayDataOtherApp.empty()) return;
  engine::StopSequence(_banner);
  auto show = [](engine::Ref<ManagerOtherApps> self, std::string id, float delay) -> engine::Task {
    co_await engine::Wait(delay);
    if (!self || !View().showBanner) co_return;
    // Collected after the wait and not before, so a list replaced in the meantime leaves no stale
    // pointers here.
    std::vector<DataOtherApp*> apps;
    for (auto& a : self->_arrayDataOtherApp) apps.push_back(a.get());
    View().showBanner(apps, id);
  };
  _banner = engine::StartSequence(this, show(engine::Ref<ManagerOtherApps>(this), popupID, time));
}

void ManagerOtherApps::HideOtherAppsBanner() {
  engine::StopSequence(_banner);
  if (View().hideBanner) View().hideBanner();
}

// Launches the app if it is installed, otherwise opens its page in the software centre. The
// install state is asked for again here, as it may have changed since the button was shown.
void ManagerOtherApps::ProcessGoToApp(DataOtherApp& app, bool dynamicLink,
                                      const std::string& from) {
  ManagerOtherApps* m = Instance();
  const bool installed = m && m->IsAppInstalled(app);
  app.Installed(installed);
  // Saved only for an app that is not there yet, so opening an installed one is not recorded as a
  // lead. Without a manager the app counts as not installed.
  if (!installed) ManagerAnalyticsCustom::InstallSave(app.app_id, app.test_id, from);
  (void)dynamicLink;  // a desktop has no tracked links: the store page says the same
  if (installed) {
    m->LaunchApp(app);
    return;
  }
  LinkOpener::Open("appstream://" + AppStreamIdOf(app.id_android));
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerOtherApps);
