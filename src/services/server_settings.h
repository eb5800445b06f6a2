// The remote settings: a small JSON object fetched once per launch from
// <base address>/games/settings/<settings id>. Until it arrives, and whenever it cannot be fetched
// or read, the defaults apply; nothing is cached and nothing is shown to the child.
//
// The file is outside input. The download is bounded (timeouts, size cap, redirects, http/https
// only, certificates checked), a bad file or a value of the wrong type changes nothing and writes
// one log line, and every id handed on to the rest of the game (other apps' ids and artwork
// variants, the experiment id) is checked where it enters: IsValidRemoteId. Ids become store keys
// and parts of download addresses, so an id that could land on one of the game's own store keys
// is refused.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/http.h"
#include "platform/core/json.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

// The remote values the game uses, with their defaults.
struct DataServerParams {
  bool dynamicLinkOn = false;  // "DL_On": share text with a tracked link, deep links to other apps
  bool nativeRate = false;     // "NativeR"
  int shareState = 0;          // "ShareState"
  // "Collector": where usage statistics may go, used only when the app parameters set none and
  // the grown-up allowed statistics; https only.
  std::string collectorUrl;

  static DataServerParams Create() { return {}; }
};

// The JSON handed to the receivers: already checked, missing keys read as empty.
using SettingsNode = engine::JsonNode;

// Who takes the parts of the file the settings record does not hold. Both are called on every
// good file, with an empty node when their key is absent or was refused.
struct ServerSettingsReceivers {
  std::function<void(const SettingsNode&)> otherApps;  // "o": the promoted apps
  std::function<void(const SettingsNode&)> tests;      // "Test": the current experiment
};

// Where the settings come from, for the running app.
struct RemoteSettingsConfig {
  std::string baseUrl;  // "" means no request at all
  engine::HttpLimits limits;
};

// [A-Za-z0-9._-]{1,64}, not "." or "..", and not one of the game's store keys (nor of the shape
// of a built key, "TestDone…" or "…_try").
bool IsValidRemoteId(std::string_view id);

// base + "/games/settings/" + id (a trailing "/" of base is dropped).
std::string SettingsUrl(std::string_view base, std::string_view settingsId);

// Applies a downloaded file, keys in the order "o", "Test", "DL_On", "NativeR", "ShareState",
// "Collector".
// Returns false (one log line, nothing changed, no receiver called) when the text is not a JSON
// object. Values of the wrong type and refused ids are skipped with one log line in all.
bool ApplyServerSettings(std::string_view text, DataServerParams& params,
                         const ServerSettingsReceivers& receivers);

class ManagerServer : public engine::Component {
 public:
  // The single instance, or nullptr.
  static ManagerServer* Instance();

  // For the running app (fresh for each Engine). baseUrl starts as the build's
  // POPRIDE_SETTINGS_URL; the runner's --settings-url replaces it.
  static RemoteSettingsConfig& Config();
  static ServerSettingsReceivers& Receivers();

  // Runs the request again.
  void InitContent();
  // A download is under way.
  bool IsRequestRunning() const;

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::SequenceHandle _request;
};

}  // namespace WumoLibs
