// Touch scripts (--script): any text parses into ordered touches or errors, and the touches it
// keeps write back into a script that parses again.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  app::Script s = app::ParseScript(text, "fuzz");
  double last = 0;
  for (const auto& t : s.touches) {
    if (!(t.time >= last) || t.finger < 0 || t.finger > app::kMaxFinger) __builtin_trap();
    last = t.time;
  }
  if (s.touches.size() <= 200) {
    std::string written;
    for (const auto& t : s.touches) written += app::FormatTouch(t) + "\n";
    (void)app::ParseScript(written, "again");
  }
  return 0;
}
