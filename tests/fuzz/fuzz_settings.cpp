// The remote settings a server sends: any body is applied or refused, and what reaches the
// receivers can be walked and dumped.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/core/log.h"
#include "services/manager_app.h"
#include "services/server_settings.h"

namespace {
void Walk(const WumoLibs::SettingsNode& n) {
  (void)n.Dump();
  for (const auto& [key, value] : n.Members()) {
    (void)value.AsString(key);
    for (const auto& e : value.Elements()) (void)e.Dump();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Sinks().echoInfoToStderr = false;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  WumoLibs::DataServerParams params;
  WumoLibs::ServerSettingsReceivers receivers{Walk, Walk};
  WumoLibs::ApplyServerSettings(text, params, receivers);
  return 0;
}
