/*
 * Records what happens in the game as JSON lines and, if the user shares statistics, posts them to
 * a collector. The static methods build an event, emit it to the event log and pass it to the
 * instance's Write, which stamps it, appends it to a file and may start a post; Update later
 * collects the finished posts. Events are dropped until Start has set up the sinks and announced
 * readiness, so reports made earlier are lost, except for a pending deep link.
 * ManagerAnalyticsCustom adds the game's own events on top and remembers the current ride between
 * its start and its end.
 */
#include "services/manager_analytics.h"

#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "lib/persisted_keys.h"
#include "lib/time/common.h"
#include "platform/core/engine.h"
#include "platform/core/http.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/store.h"
#include "services/manager_app.h"
#include "services/remote_package.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerAnalytics);
ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerAnalyticsCustom);

namespace WumoLibs {
namespace fs = std::filesystem;
namespace Keys = PersistedKeys;
using ojson = nlohmann::ordered_json;

namespace {

// Awake fills the two references and OnDestroy empties them; config can be set before either
// component exists.
struct ClassState {
  engine::Ref<ManagerAnalytics> instance;
  engine::Ref<ManagerAnalyticsCustom> custom;
  AnalyticsConfig config;
};
ClassState& State() { return engine::Context<ClassState>(); }

// The serial of the engine whose sinks are set up (0: none). Atomic: readiness may be announced
// from another thread than the one that reads it.
std::atomic<uint64_t> g_readySerial{0};

// Null without an engine or a store; callers then skip the saving.
engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

// Statistics leave the machine only encrypted (the loopback host aside).
bool IsUsableCollector(std::string_view url) {
  return engine::IsAllowedHttpUrl(url) && IsSecureOrLoopbackUrl(url);
}

// Counts UTF-8 characters (continuation bytes are not counted).
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  // Adds 1 for each byte that is not of the form 10xxxxxx. A two-byte letter such as C3 A9 counts
  // once, since A9 & C0 is 80.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

// For the error event: the link cut to the value cap, printable ASCII only.
std::string Printable(std::string_view s) {
  std::string out;
  for (unsigned char c : s) {
    if (out.size() >= ManagerAnalytics::kMaxValueChars) break;
    out += (c >= 0x20 && c < 0x7f) ? char(c) : '?';
  }
  return out;
}

std::string Encode(std::string_view s) { return PercentEncode(s); }

}  // namespace

// --- ManagerAnalytics: class-wide ----------------------------------------------------------------

ManagerAnalytics* ManagerAnalytics::Instance() { return State().instance.Get(); }
AnalyticsConfig& ManagerAnalytics::Config() { return State().config; }

// Comparing serials, and not just testing a flag, keeps the readiness of an earlier engine from
// counting for the current one. The acquire pairs with the release in Start.
bool ManagerAnalytics::Ready() {
  engine::Engine* e = engine::Engine::Current();
  return e && g_readySerial.load(std::memory_order_acquire) == e->Serial();
}

// Without a store the answer is no, so nothing is posted when the user's choice cannot be read.
bool ManagerAnalytics::ShareStats() {
  engine::KeyValueStore* s = Store();
  return s && s->GetInt(Keys::kShareStats, Keys::kShareStatsDefault) == 1;
}

void ManagerAnalytics::SetShareStats(bool on) {
  if (engine::KeyValueStore* s = Store()) {
    s->SetInt(Keys::kShareStats, on ? 1 : 0);
    s->Save();
  }
  // Emitted after the store is written, so "collector" already reflects the new choice.
  engine::EmitEvent("analytics_sharing", {{"on", on}, {"collector", CollectorActive()}});
}

std::string ManagerAnalytics::CollectorUrl() {
  // An address set in the configuration wins over the one from the server parameters.
  const std::string& own = Config().collectorUrl;
  return own.empty() ? ManagerApp::ServerParams().collectorUrl : own;
}

// Worked out anew for each line written, so a change of the sharing choice or of the address takes
// effect with the next event. All conditions must hold; one missing keeps the data on the device.
bool ManagerAnalytics::CollectorActive() {
  engine::Engine* e = engine::Engine::Current();
  const std::string url = CollectorUrl();
  return e && e->HttpClient() && !url.empty() && IsUsableCollector(url) && ShareStats();
}

void ManagerAnalytics::Analytics_SimpleEvent(std::string_view eventValue) {
  SendEvent(eventValue, ojson::object());
}

void ManagerAnalytics::Analytics_SimpleEvent(std::string_view eventValue, std::string_view field,
                                             std::string_view value) {
  ojson p = ojson::object();
  p[std::string(field)] = std::string(value);
  SendEvent(eventValue, std::move(p));
}

void ManagerAnalytics::Analytics_SimpleEvent(std::string_view eventValue, std::string_view field,
                                             int value) {
  ojson p = ojson::object();
  p[std::string(field)] = value;
  SendEvent(eventValue, std::move(p));
}

// All the named events come through here. Failures are caught because building or dumping JSON can
// throw, for instance on text that is not valid UTF-8.
void ManagerAnalytics::SendEvent(std::string_view eventValue, ojson params) {
  if (!Ready()) return;
  ManagerAnalytics* m = Instance();
  if (!m) return;
  try {
    // The event log gets a converted copy of params, so this has to come before the move into
    // line.
    engine::EmitEvent("analytics", {{"name", eventValue}, {"params", nlohmann::json(params)}});
    ojson line = ojson::object();
    line["event"] = std::string(eventValue);
    line["params"] = std::move(params);
    m->Write(line);
  } catch (const std::exception& ex) {
    // A report never stops the game.
    engine::LogWarning(std::string("analytics: event not recorded: ") + ex.what());
  }
}

void ManagerAnalytics::Analytics_SetProperty(std::string_view name, std::string_view property) {
  if (!Ready() || !Instance()) return;
  engine::EmitEvent("analytics_property", {{"name", name}, {"value", property}});
  ojson line = ojson::object();
  line["property"] = std::string(name);
  line["value"] = std::string(property);
  Instance()->Write(line);
}

void ManagerAnalytics::Analytics_SetScene(std::string_view screenName,
                                          std::string_view screenClass) {
  if (!Ready() || !Instance()) return;
  engine::EmitEvent("analytics_screen", {{"name", screenName}, {"class", screenClass}});
  ojson line = ojson::object();
  line["screen"] = std::string(screenName);
  line["class"] = std::string(screenClass);
  Instance()->Write(line);
}

std::string ManagerAnalytics::CreateDynamicLink(std::string_view url, std::string_view uriPrefix,
                                                std::string_view iosID,
                                                std::string_view androidID) {
  // Trailing slashes are cut so that the "/?link=" added below does not double them.
  std::string prefix(uriPrefix);
  while (!prefix.empty() && prefix.back() == '/') prefix.pop_back();
  return prefix + "/?link=" + Encode(url) + "&apn=" + Encode(androidID) + "&isi=" + Encode(iosID);
}

// Returns an empty DeepLink unless the link has exactly one "?" and keeps to the length limit.
// hasQuery then only says that a query was there, not that a usable value was found.
DeepLink ManagerAnalytics::ParseDeepLink(std::string_view link) {
  DeepLink d;
  if (link.empty() || link.size() > kMaxLinkBytes) return d;
  size_t q = link.find('?');
  if (q == std::string_view::npos || link.find('?', q + 1) != std::string_view::npos) return d;
  std::string_view query = link.substr(q + 1);
  d.hasQuery = true;
  size_t pos = 0;
  // The loop ends when pos passes the query's size. For "f=a&t=b" the first piece is "f=a" and pos
  // becomes 4; the second is "t=b" and pos becomes 8, past the size of 7.
  while (pos <= query.size()) {
    size_t amp = query.find('&', pos);
    std::string_view piece =
        query.substr(pos, amp == std::string_view::npos ? std::string_view::npos : amp - pos);
    pos = amp == std::string_view::npos ? query.size() + 1 : amp + 1;
    size_t eq = piece.find('=');
    if (eq == std::string_view::npos || eq == 0) continue;  // not "key=value": skipped
    std::string_view key = piece.substr(0, eq);
    if (key != "f" && key != "t") continue;
    std::string value;
    // An unusable value is skipped and the rest of the query still counts. If a key comes twice,
    // the last usable value stays.
    if (!PercentDecode(piece.substr(eq + 1), value, true) || value.empty() ||
        Utf8Length(value) > kMaxValueChars) {
      engine::LogWarning("deep link: the value of \"" + std::string(key) +
                         "\" is unusable; ignored");
      continue;
    }
    (key == "f" ? d.property : d.testID) = std::move(value);
  }
  return d;
}

// A link ends in one of three ways: a share ("s" or "sg"), an app link with both values, or the
// error event. Calls made before readiness are dropped, not queued; a link that comes that early
// belongs in Config().pendingLink.
void ManagerAnalytics::HandleDeepLink(std::string_view link) {
  if (link.empty()) return;
  if (!Ready()) return;
  engine::KeyValueStore* store = Store();
  const DeepLink d = ParseDeepLink(link);
  if (d.property == "s" || d.property == "sg") {
    // A share is reported once: the stored mark is still 0 the first time and 1 from then on.
    // Without a store nothing is reported, as a repeat could not be recognised.
    if (!store || store->GetInt(Keys::kIsFirstTime1, Keys::kIsFirstTimeDefault) != 0) return;
    store->SetInt(Keys::kIsFirstTime1, 1);
    store->Save();
    Analytics_SimpleEvent("dl_share", "f", d.property);
    Analytics_SetProperty("dl", d.property);
    return;
  }
  if (!d.property.empty() && !d.testID.empty()) {
    // The first app link with a store is "dl_inst" and sets the property; later ones, and those
    // without a store, are "dl_open".
    std::string action = "dl_open";
    if (store && store->GetInt(Keys::kIsFirstTime2, Keys::kIsFirstTimeDefault) == 0) {
      store->SetInt(Keys::kIsFirstTime2, 1);
      store->Save();
      Analytics_SetProperty("dl", d.property);
      action = "dl_inst";
    }
    ojson p = ojson::object();
    p["aid"] = d.property;
    p["tid"] = d.testID;
    SendEvent(action, std::move(p));
    return;
  }
  Analytics_SimpleEvent("dl_er", "er", Printable(link));
}

// --- ManagerAnalytics: instance ------------------------------------------------------------------

void ManagerAnalytics::Awake() {
  ClassState& s = State();
  // A second instance removes itself before it sets _isInstance. Start and OnDestroy test that
  // flag, so the duplicate leaves the shared state of the first one alone.
  if (s.instance && s.instance.Get() != this) {
    engine::LogWarning("a second ManagerAnalytics was removed");
    engine::Destroy(this);
    return;
  }
  s.instance = this;
  _isInstance = true;
}

void ManagerAnalytics::Start() {
  if (!_isInstance) return;
  // The sinks come first, since a reader that sees the serial may send events at once. The pending
  // link follows last because HandleDeepLink drops links before readiness.
  SetUpSinks();
  engine::Engine* e = engine::Engine::Current();
  if (e) g_readySerial.store(e->Serial(), std::memory_order_release);
  engine::EmitEvent("analytics_ready",
                    {{"file", !_path.empty()}, {"collector", CollectorActive()}});
  // The link the app was opened with reaches the handler now that it listens.
  std::string link = std::move(Config().pendingLink);
  // A moved-from string has no specified content, so it is cleared explicitly to keep the link
  // from being handled twice.
  Config().pendingLink.clear();
  if (!link.empty()) HandleDeepLink(link);
}

void ManagerAnalytics::SetUpSinks() {
  engine::Engine* e = engine::Engine::Current();
  // Without a user folder both paths stay empty, which WriteFile takes as "no file".
  const std::string dir = e ? e->Config().userDir : std::string();
  if (dir.empty()) {
    engine::LogInfo("analytics: no user folder; events go to the event log only");
  } else {
    _path = (fs::path(dir) / kFileName).string();
    _oldPath = (fs::path(dir) / kOldFileName).string();
  }
  const std::string& url = Config().collectorUrl;
  if (!url.empty() && !IsUsableCollector(url))
    engine::LogWarning("analytics: the collector address is not https; nothing will be sent");
}

void ManagerAnalytics::Write(const ojson& line) {
  // Works on a copy so the caller's line stays unchanged; "ts" comes last because ordered JSON
  // keeps the order of insertion.
  ojson stamped = line;
  stamped["ts"] = (long long)std::floor(Common::TimeNow_Seconds());
  const std::string text = stamped.dump();
  WriteFile(text);
  // The file gets every line, whatever the sharing choice; only the post depends on it.
  if (CollectorActive()) Post(text);
}

void ManagerAnalytics::WriteFile(const std::string& line) {
  if (_path.empty()) return;
  std::error_code ec;
  const uintmax_t size = fs::exists(_path, ec) ? fs::file_size(_path, ec) : 0;
  // The 1 is for the newline. With a limit of 100 and 90 bytes in the file, a line of 9 still fits
  // and a line of 10 rotates first. An empty file is not rotated, so a line above the limit is
  // still written.
  if (!ec && size > 0 && size + line.size() + 1 > Config().maxFileBytes) {
    // The rename replaces the previous old file, so at most two generations are kept. If it fails,
    // the line is still appended to the current file.
    fs::rename(_path, _oldPath, ec);
    if (ec) engine::LogWarning("analytics: cannot rotate " + _path + ": " + ec.message());
  }
  std::FILE* f = std::fopen(_path.c_str(), "a");
  if (!f) {
    engine::LogWarning("analytics: cannot write " + _path);
    _path.clear();  // said once; the event log still has everything
    return;
  }
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

void ManagerAnalytics::Post(const std::string& line) {
  engine::Engine* e = engine::Engine::Current();
  if (!e || !e->HttpClient()) return;
  // A collector that stopped answering is not flooded: events past this many in flight are
  // only kept on the device.
  constexpr size_t kMaxInFlight = 32;
  if (_posts.size() >= kMaxInFlight) return;
  engine::HttpLimits limits;
  limits.maxBodyBytes = 16 * 1024;
  // The request is only started here; Update polls it and removes it when it is done.
  _posts.push_back(e->HttpClient()->Post(CollectorUrl(), line, "application/json", limits));
}

void ManagerAnalytics::Update() {
  for (size_t i = 0; i < _posts.size();) {
    if (!_posts[i]->Poll()) {
      ++i;
      continue;
    }
    const engine::HttpResult& r = _posts[i]->Result();
    // Only the first failure is logged; the counter goes up just for failed posts, because the
    // test for Ok comes first.
    if (!r.Ok() && _postFailures++ == 0)
      engine::LogWarning("analytics: the collector did not take an event: " + r.Describe());
    // i is not advanced after an erase, since the next request has moved into this place. r refers
    // to the erased request and must not be used after this.
    _posts.erase(_posts.begin() + long(i));
  }
}

void ManagerAnalytics::OnDestroy() {
  if (!_isInstance) return;
  // Requests still in flight are cancelled, not waited for; their events remain in the file if one
  // is in use.
  for (auto& p : _posts) p->Cancel();
  _posts.clear();
  if (State().instance.Raw() == this) State().instance.Reset();
  engine::Engine* e = engine::Engine::Current();
  uint64_t mine = e ? e->Serial() : 0;
  // Clears the serial only if it is this engine's, so the readiness of another engine that has
  // started meanwhile is kept.
  g_readySerial.compare_exchange_strong(mine, 0);
}

// --- ManagerAnalyticsCustom ----------------------------------------------------------------------

ManagerAnalyticsCustom* ManagerAnalyticsCustom::Instance() { return State().custom.Get(); }

void ManagerAnalyticsCustom::Awake() {
  ClassState& s = State();
  if (s.custom && s.custom.Get() != this) {
    engine::Destroy(this);
    return;
  }
  s.custom = this;
}

void ManagerAnalyticsCustom::OnDestroy() {
  // A duplicate removed in Awake also gets here, so the reference is cleared only by its owner.
  if (State().custom.Raw() == this) State().custom.Reset();
}

void ManagerAnalyticsCustom::Analytics_GameStarted(std::string_view levelID,
                                                   std::string_view learnID,
                                                   std::string_view startType) {
  ManagerAnalyticsCustom* m = Instance();
  if (!m || !ManagerAnalytics::Ready()) return;
  // Remembered for EndRide, which needs the ids and the start time. A start reported before
  // readiness is not kept, so its end is not reported either.
  m->_levelID = levelID;
  m->_learnID = learnID;
  m->_timeStemp = Common::TimeNow_Seconds();
  ojson p = ojson::object();
  p["l_id"] = std::string(levelID);
  p["learn_id"] = std::string(learnID);
  p["type"] = std::string(startType);
  ManagerAnalytics::SendEvent("g_s", std::move(p));
}

void ManagerAnalyticsCustom::EndRide(std::string_view event, ojson extra) {
  // An empty level id means that no ride is open. EndRide clears the id, so a completion followed
  // by an exit reports only the first of the two.
  if (_levelID.empty()) return;
  ojson p = ojson::object();
  p["l_id"] = _levelID;
  p["learn_id"] = _learnID;
  for (auto& [k, v] : extra.items()) p[k] = v;
  // Whole seconds of each reading, truncated before the subtraction.
  const long long sec =
      (long long)std::floor(Common::TimeNow_Seconds()) - (long long)std::floor(_timeStemp);
  p["sec"] = int(sec);
  _levelID.clear();
  _learnID.clear();
  ManagerAnalytics::SendEvent(event, std::move(p));
}

void ManagerAnalyticsCustom::Analytics_GameComplete() {
  if (ManagerAnalyticsCustom* m = Instance(); m && ManagerAnalytics::Ready())
    m->EndRide("g_d", ojson::object());
}

void ManagerAnalyticsCustom::Analytics_GameExit(int exitIndex, std::string_view minigameID) {
  ManagerAnalyticsCustom* m = Instance();
  if (!m || !ManagerAnalytics::Ready()) return;
  ojson extra = ojson::object();
  extra["exit_ind"] = exitIndex;
  extra["mg_id"] = std::string(minigameID);
  m->EndRide("g_e", std::move(extra));
}

namespace {
// Builds the parameters in the order given, which is also their order in the written line.
ojson Params(std::initializer_list<std::pair<const char*, ojson>> kv) {
  ojson p = ojson::object();
  for (auto& [k, v] : kv) p[k] = v;
  return p;
}
std::string S(std::string_view s) { return std::string(s); }
}  // namespace

// With an empty value only the test id is sent and index is left out; the popup's "shown" report
// uses this form, the "clicked" one carries all three.
void ManagerAnalyticsCustom::Analytics_Test(std::string_view action, std::string_view testID,
                                            std::string_view value, int index) {
  if (value.empty())
    ManagerAnalytics::SendEvent(action, Params({{"tid", S(testID)}}));
  else
    ManagerAnalytics::SendEvent(action,
                                Params({{"tid", S(testID)}, {"vl", S(value)}, {"inx", index}}));
}

void ManagerAnalyticsCustom::Analytics_PopUpAd_Click(std::string_view action,
                                                     std::string_view appID,
                                                     std::string_view testID) {
  ManagerAnalytics::SendEvent(action, Params({{"aid", S(appID)}, {"tid", S(testID)}}));
}

void ManagerAnalyticsCustom::Analytics_PopUpAd_InstallClick(std::string_view action,
                                                            std::string_view appID,
                                                            std::string_view testID,
                                                            bool isInstalled) {
  ManagerAnalytics::SendEvent(
      action, Params({{"aid", S(appID)}, {"tid", S(testID)}, {"inst", isInstalled ? 1 : 0}}));
}

void ManagerAnalyticsCustom::Analytics_PopUpAd_InstallPass(std::string_view appID,
                                                           std::string_view testID,
                                                           std::string_view firstAppID,
                                                           std::string_view firstAppTestID,
                                                           bool isInstalled) {
  ManagerAnalytics::SendEvent("p_ad_inst", Params({{"aid", S(appID)},
                                                   {"tid", S(testID)},
                                                   {"f_aid", S(firstAppID)},
                                                   {"f_tid", S(firstAppTestID)},
                                                   {"inst", isInstalled ? 1 : 0}}));
}

void ManagerAnalyticsCustom::Analytics_PopUpAd_Close(std::string_view appID,
                                                     std::string_view testID, int closestate,
                                                     int seconds) {
  ManagerAnalytics::SendEvent(
      "p_ad_cl",
      Params({{"aid", S(appID)}, {"tid", S(testID)}, {"act", closestate}, {"sec", seconds}}));
}

void ManagerAnalyticsCustom::Analytics_PopUpAd_Change(std::string_view appID,
                                                      std::string_view testID,
                                                      std::string_view firstAppID,
                                                      std::string_view firstAppTestID, int index) {
  ManagerAnalytics::SendEvent("p_ad_cha", Params({{"aid", S(appID)},
                                                  {"tid", S(testID)},
                                                  {"f_aid", S(firstAppID)},
                                                  {"f_tid", S(firstAppTestID)},
                                                  {"ind", index}}));
}

void ManagerAnalyticsCustom::Analytics_Installed(std::string_view appID, std::string_view testID,
                                                 std::string_view from) {
  ManagerAnalytics::SendEvent("inst_d",
                              Params({{"aid", S(appID)}, {"tid", S(testID)}, {"f", S(from)}}));
}

void ManagerAnalyticsCustom::Analytics_InstallStats(const std::vector<InstalledApp>& apps) {
  ojson p = ojson::object();
  // One entry per app id; if an id is listed twice, the later state replaces the earlier.
  for (const auto& a : apps) p[a.app_id] = a.installed ? "y" : "n";
  ManagerAnalytics::SendEvent("inst_stats", std::move(p));
}

void ManagerAnalyticsCustom::Analytics_PopupBannerShow(std::string_view popUp) {
  ManagerAnalytics::Analytics_SimpleEvent("p_b_s", "p", popUp);
}

void ManagerAnalyticsCustom::Analytics_PopupBannerIconClick(std::string_view appID,
                                                            std::string_view testID,
                                                            bool isInstalled,
                                                            std::string_view popUp) {
  ManagerAnalytics::SendEvent(
      "p_b_c",
      Params(
          {{"p", S(popUp)}, {"aid", S(appID)}, {"tid", S(testID)}, {"inst", isInstalled ? 1 : 0}}));
}

void ManagerAnalyticsCustom::Analytics_InstalledDynamicLink(std::string_view action,
                                                            std::string_view fromID,
                                                            std::string_view testID) {
  ManagerAnalytics::SendEvent(action, Params({{"aid", S(fromID)}, {"tid", S(testID)}}));
}

void ManagerAnalyticsCustom::InstallSave(std::string_view appID, std::string_view testID,
                                         std::string_view from) {
  // The app id itself becomes the store key, so the game's reserved keys are refused; otherwise an
  // id of the same name would overwrite a setting.
  if (Keys::IsReservedStoreKey(appID) || appID.empty()) {
    engine::LogWarning("analytics: refused to store an install under \"" + Printable(appID) + "\"");
    return;
  }
  if (engine::KeyValueStore* s = Store()) {
    // Test id and origin share one string: "t1" and "ad" are stored as "t1|ad". A later install of
    // the same app replaces it.
    s->SetString(appID, std::string(testID) + "|" + std::string(from));
    s->Save();
  }
}

}  // namespace WumoLibs
