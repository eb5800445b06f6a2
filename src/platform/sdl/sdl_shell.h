// IShell over SDL: SDL_OpenURL and SDL_SetClipboardText (the window must be open).
#pragma once

#include "platform/core/shell.h"

namespace engine {

class SdlShell final : public IShell {
 public:
  bool OpenUrl(const std::string& url) override;
  bool SetClipboardText(const std::string& text) override;
};

}  // namespace engine
