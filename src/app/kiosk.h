// The toddler-safe window (--kiosk, or the saved "kiosk" switch read at start): fullscreen and on
// top, keys pop balloons instead of working as shortcuts, and the only way out is the lobby's
// exit button, behind the parental gate. The window side is platform/sdl/sdl_window.h; the mode
// itself (set at start, switched by the grown-ups) is lib/ui/kiosk_mode.h.
#pragma once

#include "lib/ui/kiosk_mode.h"
#include "platform/core/math.h"

namespace engine {
class Engine;
}  // namespace engine

namespace app {

// Where a key press pops a balloon: the rising balloon nearest the top of the screen (the one
// about to get away), as fractions of the screen with fy from the top; false when none is in
// reach.
bool KeyPopTarget(engine::Engine& engine, engine::Vec2& fraction);

}  // namespace app
