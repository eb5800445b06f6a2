/*
 * Fetches a JSON object of settings over HTTP and spreads it over the program. Start calls
 * InitContent, which runs RequestSettings as a sequence; once the reply is in, ApplyServerSettings
 * checks it piece by piece. The "o" and "Test" parts go to the receivers, then the plain values
 * are copied into the parameters. A bad piece is skipped and noted while the rest still applies,
 * and a failed request leaves the parameters as they were. The receivers are looked up when the
 * reply is applied, so they must be set by then.
 */
#include "services/server_settings.h"

#include <climits>
#include <exception>
#include <nlohmann/json.hpp>
#include <vector>

#include "lib/persisted_keys.h"
#include "platform/core/engine.h"
#include "platform/core/json.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "services/manager_app.h"

#ifndef POPRIDE_SETTINGS_URL
// A build can define this macro to set the server address; it only fills the initial config, which
// ManagerServer::Config() can still change.
#define POPRIDE_SETTINGS_URL ""
#endif

namespace WumoLibs {
using nlohmann::json;

namespace {

// What the static functions of ManagerServer share, reached through State().
struct ClassState {
  engine::Ref<ManagerServer> instance;
  RemoteSettingsConfig config{POPRIDE_SETTINGS_URL, {}};
  ServerSettingsReceivers receivers;
};

ClassState& State() { return engine::Context<ClassState>(); }

bool IsIdChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '_' || c == '-';
}

// Allows 1 to 64 ASCII characters from a set without "/", "%" or blanks, so an accepted id can
// stand in an address unencoded. "." and ".." consist of allowed characters and need their own
// test.
bool IsWellFormedId(std::string_view id) {
  if (id.empty() || id.size() > 64 || id == "." || id == "..") return false;
  for (char c : id)
    if (!IsIdChar(c)) return false;
  return true;
}

// A value from outside, made safe and short for a log line.
std::string Quote(const json& v) {
  // Escaping everything outside ASCII means the cut below cannot split a character, and `replace`
  // keeps dump from throwing on invalid UTF-8. Longer texts become 45 characters plus "...", 48 in
  // all.
  std::string s = v.dump(-1, ' ', true, json::error_handler_t::replace);
  return s.size() > 48 ? s.substr(0, 45) + "..." : s;
}

// Notes what was skipped; the caller writes them as one line.
struct Problems {
  std::vector<std::string> items;
  void Add(std::string s) { items.push_back(std::move(s)); }
};

// The "o" object with every app entry of a refused id dropped, and every artwork variant of a
// refused id dropped from the apps that stay.
json CheckOtherApps(const json& root, Problems& problems) {
  auto it = root.find("o");
  // A missing "o" is normal and not noted as a problem; the null result still reaches the receiver
  // through Hand.
  if (it == root.end()) return json();
  if (!it->is_object()) {
    problems.Add("\"o\" is not an object");
    return json();
  }
  json o = *it;
  auto order = o.find("order");
  if (order == o.end()) return o;
  if (!order->is_array()) {
    problems.Add("\"o\".\"order\" is not a list");
    o.erase("order");
    return o;
  }
  json kept = json::array();
  for (const json& app : *order) {
    // The order of the tests matters: operator[] on a const json needs an object that has the key.
    // A null `appId` also tells the message below that there was no id to quote.
    const json* appId = app.is_object() && app.contains("appid") ? &app["appid"] : nullptr;
    if (!appId || !appId->is_string() || !IsValidRemoteId(appId->get_ref<const std::string&>())) {
      problems.Add("refused app " + (appId ? Quote(*appId) : std::string("without an id")));
      continue;
    }
    // A copy, because the parsed document is const and the variant list may have to be replaced.
    json entry = app;
    if (auto variants = entry.find("t"); variants != entry.end() && variants->is_array()) {
      json good = json::array();
      for (const json& v : *variants) {
        const json* id = v.is_object() && v.contains("id") ? &v["id"] : nullptr;
        if (id && id->is_string() && IsValidRemoteId(id->get_ref<const std::string&>())) {
          good.push_back(v);
        } else {
          problems.Add("refused artwork variant " +
                       (id ? Quote(*id) : std::string("without an id")) + " of " + Quote(*appId));
        }
      }
      *variants = std::move(good);
    }
    // Appending in reading order keeps the server's order: if the second of three apps is refused,
    // the first and third stay in sequence.
    kept.push_back(std::move(entry));
  }
  *order = std::move(kept);
  return o;
}

// The "Test" object, or an empty node when its experiment id is refused.
json CheckTest(const json& root, Problems& problems) {
  auto it = root.find("Test");
  if (it == root.end()) return json();
  if (!it->is_object()) {
    problems.Add("\"Test\" is not an object");
    return json();
  }
  // A "Test" without "tID" is passed on; one with a refused id is dropped whole, since its other
  // values belong to that experiment.
  if (auto id = it->find("tID"); id != it->end()) {
    if (!id->is_string() || !IsValidRemoteId(id->get_ref<const std::string&>())) {
      problems.Add("refused experiment " + Quote(*id));
      return json();
    }
  }
  return *it;
}

// Calls the receiver even when there is nothing to hand over, with an empty node in place of null.
// An exception derived from std::exception becomes a noted problem, so the remaining settings are
// still applied.
void Hand(const std::function<void(const SettingsNode&)>& receiver, json node, const char* key,
          Problems& problems) {
  if (!receiver) return;
  try {
    receiver(node.is_null() ? engine::JsonNode() : engine::JsonNode(std::move(node)));
  } catch (const std::exception& e) {
    problems.Add(std::string("the receiver of \"") + key + "\" failed: " + e.what());
  }
}

// An absent key leaves `field` alone without a note. Only a JSON true or false counts; 1 or "true"
// is noted and skipped.
void ReadBool(const json& root, const char* key, bool& field, Problems& problems) {
  auto it = root.find(key);
  if (it == root.end()) return;
  if (it->is_boolean()) {
    field = it->get<bool>();
  } else {
    problems.Add(std::string("\"") + key + "\" is not true/false");
  }
}

void ReadInt(const json& root, const char* key, int& field, Problems& problems) {
  auto it = root.find(key);
  if (it == root.end()) return;
  // The unsigned test comes first because a huge value would wrap in the conversion to int64_t:
  // 18446744073709551615 would turn into -1 and pass the range check. Numbers with a fraction
  // part, even 2.0, are not integers here.
  if (it->is_number_integer() && !(it->is_number_unsigned() && it->get<uint64_t>() > INT_MAX) &&
      it->get<int64_t>() >= INT_MIN && it->get<int64_t>() <= INT_MAX) {
    field = int(it->get<int64_t>());
  } else {
    problems.Add(std::string("\"") + key + "\" is not a whole number");
  }
}

void ReadCollector(const json& root, std::string& field, Problems& problems) {
  auto it = root.find("Collector");
  if (it == root.end()) return;
  if (it->is_string() && it->get<std::string>().rfind("https://", 0) == 0 &&
      engine::IsAllowedHttpUrl(it->get<std::string>())) {
    field = it->get<std::string>();
  } else {
    problems.Add("\"Collector\" is not an https address");
  }
}

engine::Task RequestSettings() {
  // A copy, so that changes to the shared config while this sequence is suspended do not affect
  // the running request.
  const RemoteSettingsConfig config = ManagerServer::Config();
  if (config.baseUrl.empty()) {
    engine::LogInfo("remote settings: no server address set; using the defaults");
    co_return;
  }
  ManagerApp* app = ManagerApp::Instance();
  // Without a ManagerApp the id is empty, which the check below refuses, so no separate null test
  // is needed.
  const std::string id = app ? app->settingsID_Android : std::string();
  if (!IsWellFormedId(id)) {
    engine::LogWarning("remote settings: no usable settings id; using the defaults");
    co_return;
  }
  const std::string url = SettingsUrl(config.baseUrl, id);
  engine::Engine* e = engine::Engine::Current();
  engine::IHttpClient* http = e ? e->HttpClient() : nullptr;
  if (!http) {
    engine::LogWarning("remote settings: no HTTP client; using the defaults");
    co_return;
  }
  auto request = http->Get(url, config.limits);
  // Must stay in this frame, after the request is made: its destructor runs when the sequence ends
  // or is stopped.
  engine::CancelOnExit cancel(request);  // stopping this sequence stops the transfer
  // The predicate refers to the request in this frame and owns nothing (see engine::Until).
  co_await engine::Until([&request] { return request->Poll(); });

  // Refers into the request, which this frame keeps alive until the settings have been applied.
  const engine::HttpResult& r = request->Result();
  if (!r.Ok()) {
    engine::LogWarning("remote settings: " + url + ": " + r.Describe() + "; using the defaults");
    co_return;
  }
  if (r.body.empty()) {
    engine::LogWarning("remote settings: " + url + " is empty; using the defaults");
    co_return;
  }
  ApplyServerSettings(r.body, ManagerApp::ServerParams(), ManagerServer::Receivers());
}

}  // namespace

// Stricter than the check for our own settings id: ids from the server also become part of store
// keys, such as app_id + "_try", so those PersistedKeys reserves are refused.
bool IsValidRemoteId(std::string_view id) {
  return IsWellFormedId(id) && !PersistedKeys::IsReservedStoreKey(id);
}

// Drops trailing slashes from the base, so it may be configured with or without them. The id goes
// in as it is and must have been checked before.
std::string SettingsUrl(std::string_view base, std::string_view settingsId) {
  while (!base.empty() && base.back() == '/') base.remove_suffix(1);
  return std::string(base) + "/games/settings/" + std::string(settingsId);
}

// False means that the text was not a JSON object and nothing was changed or handed on. True may
// still mean that single values were skipped.
bool ApplyServerSettings(std::string_view text, DataServerParams& params,
                         const ServerSettingsReceivers& receivers) {
  std::string error;
  std::optional<json> parsed = engine::ParseJson(text, &error);
  if (!parsed || !parsed->is_object()) {
    engine::LogWarning(!parsed
                           ? "remote settings: not valid JSON (" + error + "); using the defaults"
                           : "remote settings: not a JSON object; using the defaults");
    return false;
  }
  const json& root = *parsed;
  Problems problems;
  // The receivers run before the plain values are read, so `params` still holds the former values
  // during these calls.
  Hand(receivers.otherApps, CheckOtherApps(root, problems), "o", problems);
  Hand(receivers.tests, CheckTest(root, problems), "Test", problems);
  ReadBool(root, "DL_On", params.dynamicLinkOn, problems);
  ReadBool(root, "NativeR", params.nativeRate, problems);
  ReadInt(root, "ShareState", params.shareState, problems);
  ReadCollector(root, params.collectorUrl, problems);
  if (!problems.items.empty()) {
    std::string line = "remote settings: skipped ";
    for (size_t i = 0; i < problems.items.size(); ++i) {
      // Keeps the line short: with 11 problems it lists the first 8 and ends with "; and 3 more".
      if (i == 8) {
        line += "; and " + std::to_string(problems.items.size() - i) + " more";
        break;
      }
      line += (i ? "; " : "") + problems.items[i];
    }
    engine::LogWarning(line);
  }
  return true;
}

// --- ManagerServer -------------------------------------------------------------------------------

ManagerServer* ManagerServer::Instance() { return State().instance.Get(); }
RemoteSettingsConfig& ManagerServer::Config() { return State().config; }
ServerSettingsReceivers& ManagerServer::Receivers() { return State().receivers; }

// The component that woke last is the one Instance() refers to.
void ManagerServer::Awake() { State().instance = this; }

void ManagerServer::Start() { InitContent(); }

// May be called again to reload. Stopping the previous sequence first cancels its transfer, so an
// older reply cannot be applied after a newer one.
void ManagerServer::InitContent() {
  engine::StopSequence(_request);
  _request = engine::StartSequence(this, RequestSettings());
}

// False when no engine is running, and also once the sequence has ended, whether or not settings
// were applied.
bool ManagerServer::IsRequestRunning() const {
  engine::Engine* e = engine::Engine::Current();
  return e && e->Sequences().IsRunning(_request);
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerServer);
