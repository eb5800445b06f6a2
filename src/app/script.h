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
//
// A recording also says how long every frame was, so that it replays exactly whatever the frames
// of the run that made it (a window's frames are never exactly 1/60 s):
//
//   <time> frame <seconds> [<count>]
//
//   the next <count> frames (default 1) each last <seconds> of game time; <time> is the game time
//   of the last of them. A script with frame lines runs its frames in order and ends after the
//   last one (unless --frames or --seconds say otherwise), and each touch reaches the last frame
//   counted by the frame lines before it (a tap's lift one frame later), whatever its time says.
//   Such a script starts with a frame line.
#pragma once

#include <cstdint>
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
// The most frames one frame line may count (about 19 days at 60 frames per second).
inline constexpr int64_t kMaxFrameCount = 100'000'000;

struct ScriptTouch {
  double time = 0;
  engine::RawTouchKind kind = engine::RawTouchKind::Down;
  int finger = 0;
  float fx = 0, fy = 0;
  // With frame lines: the index of the frame it reaches (0 is the run's first frame); else -1.
  int64_t frame = -1;
  bool operator==(const ScriptTouch&) const = default;
};

// Frames of one length, in a row.
struct ScriptFrames {
  float seconds = 0;
  int64_t count = 1;
  bool operator==(const ScriptFrames&) const = default;
};

struct Script {
  std::vector<ScriptTouch> touches;  // taps expanded, ordered by time (stable), or by frame
  std::vector<ScriptFrames> frames;  // the frame lines, in order; empty in a plain touch script
  int64_t frameCount = 0;            // the frames they count
  std::vector<std::string> errors;   // "<name>:<line>: <what is wrong>"
  bool ok() const { return errors.empty(); }
  bool HasFrames() const { return !frames.empty(); }
  double EndTime() const { return touches.empty() ? 0 : touches.back().time; }
};

Script ParseScript(std::string_view text, std::string_view name);
// Reads and parses a file; an unreadable file is one error.
Script LoadScript(const std::string& path);
// One line of the format above (no newline), as --record writes it.
std::string FormatTouch(const ScriptTouch& t);
// One frame line (no newline); `time` is the game time of the last frame it counts. The length
// is written with the digits that read back to the same float.
std::string FormatFrames(double time, const ScriptFrames& f);
const char* TouchKindName(engine::RawTouchKind k);

}  // namespace app
