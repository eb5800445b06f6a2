// Touch scripts: what --script injects and --record writes. One touch per line:
//
//   <time> <action> <finger> <fx> <fy>      # a comment
//
//   time    game seconds (>= 0, never less than the line before)
//   action  down | move | up | cancel, or tap (down at <time>, up one frame later)
//   finger  0..31 (0 is the mouse; a touch screen's fingers are 1 and up)
//   fx, fy  position as fractions of the screen: fx 0 at the left edge, fy 0 at the TOP edge
//
// Blank lines and everything after '#' are ignored. A touch at time t reaches the first frame
// whose game time is t or later (within a millisecond, so times written with four decimals land
// in the frame they were recorded in).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/platform.h"

namespace app {

// How long a scripted tap holds its finger down: one frame of the headless runner.
inline constexpr double kTapSeconds = 1.0 / 60.0;
// A touch is due when the frame's time is >= its time minus this.
inline constexpr double kTouchTimeTolerance = 1e-3;
inline constexpr int kMaxFinger = 31;

struct ScriptTouch {
  double time = 0;
  engine::RawTouchKind kind = engine::RawTouchKind::Down;
  int finger = 0;
  float fx = 0, fy = 0;
  bool operator==(const ScriptTouch&) const = default;
};

struct Script {
  std::vector<ScriptTouch> touches;  // taps expanded, ordered by time (stable)
  std::vector<std::string> errors;   // "<name>:<line>: <what is wrong>"
  bool ok() const { return errors.empty(); }
  double EndTime() const { return touches.empty() ? 0 : touches.back().time; }
};

Script ParseScript(std::string_view text, std::string_view name);
// Reads and parses a file; an unreadable file is one error.
Script LoadScript(const std::string& path);
// One line of the format above (no newline), as --record writes it.
std::string FormatTouch(const ScriptTouch& t);
const char* TouchKindName(engine::RawTouchKind k);

}  // namespace app
