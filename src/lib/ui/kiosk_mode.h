// Whether the run is in the toddler-safe window (--kiosk, or the saved "kiosk" switch read at
// start): fullscreen and on top, keys pop balloons instead of working as shortcuts, and the only
// way out is the lobby's exit button, behind the parental gate. The window side is
// platform/sdl/sdl_window.h; the key that pops a balloon is app/kiosk.h.
#pragma once

#include <functional>
#include <string>

namespace app {

// Set at start, before the first scene, and by the grown-ups' switch while running (which also
// saves it). A change reaches the window through the hook the runner installs, and the lobby's
// exit button at the next frame.
bool KioskMode();
void SetKioskMode(bool on);
// The runner's: applies a change of mode to the window (empty: nothing to apply it to).
void SetKioskHook(std::function<void(bool on)> hook);
// The saved switch in the store of `userDir`, read without touching the file (the window opens
// before the game's store does): an int (1 on) as the settings write it, or "1" / "true".
bool KioskSaved(const std::string& userDir);

}  // namespace app
