// Links the game is opened with: any text parses without harm, and what comes out keeps to the
// caps (a value of at most 64 characters, no control characters).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/core/log.h"
#include "services/manager_analytics.h"

namespace {
void Check(const std::string& v) {
  size_t chars = 0;
  for (unsigned char c : v) {
    if (c < 0x20 || c == 0x7f) std::abort();
    chars += (c & 0xC0) != 0x80;
  }
  if (chars > WumoLibs::ManagerAnalytics::kMaxValueChars) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Sinks().echoInfoToStderr = false;
  std::string_view link(reinterpret_cast<const char*>(data), size);
  WumoLibs::DeepLink d = WumoLibs::ManagerAnalytics::ParseDeepLink(link);
  if (size > WumoLibs::ManagerAnalytics::kMaxLinkBytes && d.hasQuery) std::abort();
  Check(d.property);
  Check(d.testID);
  return 0;
}
