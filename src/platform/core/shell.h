// What the desktop offers beyond the window: handing an address to the system's opener (browser,
// mail program, software centre) and putting text on the clipboard. Set by the runner for a
// windowed run; absent headless and in tests, where nothing leaves the process.
#pragma once

#include <string>

namespace engine {

class IShell {
 public:
  virtual ~IShell() = default;
  // Hands `url` to the system's opener; false (and a log line) when it refused.
  virtual bool OpenUrl(const std::string& url) = 0;
  virtual bool SetClipboardText(const std::string& text) = 0;
};

}  // namespace engine
