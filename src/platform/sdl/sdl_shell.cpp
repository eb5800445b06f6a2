/*
 * Passes links and clipboard text to SDL, logging SDL's error and returning false on a nonzero
 * result.
 */
#include "platform/sdl/sdl_shell.h"

#include <SDL.h>

#include "platform/core/log.h"

namespace engine {

bool SdlShell::OpenUrl(const std::string& url) {
  // Zero means the request was handed over, not that a page opened.
  if (SDL_OpenURL(url.c_str()) != 0) {
    LogWarning(std::string("the system could not open a link: ") + SDL_GetError());
    return false;
  }
  return true;
}

bool SdlShell::SetClipboardText(const std::string& text) {
  // Text past an embedded NUL is dropped.
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    LogWarning(std::string("the clipboard could not be set: ") + SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace engine
