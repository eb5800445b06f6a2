/*
 * Turns script text into a sorted list of touches and frame runs, and writes single touches and
 * frame runs back as lines. Loading reads the whole file and hands it to the parser, which cuts it
 * into lines, strips comments and passes each line on with a shared running state. A bad line adds
 * an error and parsing goes on, so one pass reports the faults of the whole script; callers must
 * check ok() before using the result.
 */
#include "app/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace app {
namespace {

namespace fs = std::filesystem;
using engine::RawTouchKind;

// The number must fill the whole field: "0.5s" fails because the "s" is left over. The finite
// check is needed because from_chars also accepts "inf" and "nan".
bool ParseDouble(std::string_view s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

// A value too large for int fails as well, since from_chars then reports a range error.
bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// The pieces are views into the line, so they are valid only as long as the script's text.
// Carriage returns count as blanks, which lets files with Windows line ends parse.
std::vector<std::string_view> Split(std::string_view line) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

bool ParseCount(std::string_view s, int64_t& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// What the lines read so far add up to.
struct Reading {
  // A reference, so accepted lines go straight into the script that ParseScript returns.
  Script& script;
  double previousTime = 0;
  bool sawTouch = false;
};

// `<time> frame <seconds> [<count>]`; returns "" or what is wrong with it.
std::string ParseFrameLine(const std::vector<std::string_view>& tok, double time, Reading& r) {
  if (tok.size() != 3 && tok.size() != 4)
    return "expected <time> frame <seconds> [<count>], got " + std::to_string(tok.size()) +
           " fields";
  // Touches read before the first frame line got no frame index, and the two kinds could not be
  // put in one order.
  if (r.sawTouch && !r.script.HasFrames())
    return "a script with frame lines starts with one, before every touch";
  double seconds;
  if (!ParseDouble(tok[2], seconds) || seconds < 0 || seconds > 1)
    return "a frame's length must be a number of seconds from 0 to 1";
  int64_t count = 1;
  if (tok.size() == 4 && (!ParseCount(tok[3], count) || count < 1 || count > kMaxFrameCount))
    return "a frame count must be a whole number from 1 to " + std::to_string(kMaxFrameCount);
  r.script.frames.push_back({float(seconds), count});
  r.script.frameCount += count;
  // Moved on only by accepted lines, here and for touches, so a line with a bad time does not make
  // the lines after it fail too.
  r.previousTime = time;
  return {};
}

// Returns "" or what is wrong with the line.
std::string ParseLine(std::string_view line, Reading& r) {
  auto tok = Split(line);
  double time;
  // Frame lines are picked out before the field count is checked, because they have three or four
  // fields where a touch has five.
  if (tok.size() >= 2 && tok[1] == "frame") {
    if (!ParseDouble(tok[0], time) || time < 0) return "time must be a number >= 0";
    if (time < r.previousTime) return "time goes backwards (the line before says later)";
    return ParseFrameLine(tok, time, r);
  }
  if (tok.size() != 5)
    return "expected <time> tap|down|move|up|cancel <finger> <fx> <fy>, got " +
           std::to_string(tok.size()) + " fields";
  if (!ParseDouble(tok[0], time) || time < 0) return "time must be a number >= 0";
  if (time < r.previousTime) return "time goes backwards (the line before says later)";
  bool tap = false;
  RawTouchKind kind;
  if (tok[1] == "tap") {
    tap = true;
    kind = RawTouchKind::Down;
  } else if (tok[1] == "down") {
    kind = RawTouchKind::Down;
  } else if (tok[1] == "move") {
    kind = RawTouchKind::Move;
  } else if (tok[1] == "up") {
    kind = RawTouchKind::Up;
  } else if (tok[1] == "cancel") {
    kind = RawTouchKind::Cancel;
  } else {
    return "unknown action '" + std::string(tok[1]) + "' (tap, down, move, up, cancel or frame)";
  }
  int finger;
  if (!ParseInt(tok[2], finger) || finger < 0 || finger > kMaxFinger)
    return "finger must be an integer from 0 to " + std::to_string(kMaxFinger);
  double fx, fy;
  if (!ParseDouble(tok[3], fx) || fx < 0 || fx > 1) return "fx must be a fraction from 0 to 1";
  if (!ParseDouble(tok[4], fy) || fy < 0 || fy > 1) return "fy must be a fraction from 0 to 1";
  // Frames count from 0, so the last one so far is frameCount - 1. After a first line "0.5 frame
  // 0.0167 30", a tap goes down in frame 29 and lifts in frame 30. Without frame lines both get -1
  // and only their times matter.
  const int64_t frame = r.script.HasFrames() ? r.script.frameCount - 1 : -1;
  std::vector<ScriptTouch>& out = r.script.touches;
  out.push_back({time, kind, finger, float(fx), float(fy), frame});
  if (tap)
    out.push_back({time + kTapSeconds, RawTouchKind::Up, finger, float(fx), float(fy),
                   frame < 0 ? -1 : frame + 1});
  r.sawTouch = true;
  r.previousTime = time;
  return {};
}

}  // namespace

const char* TouchKindName(RawTouchKind k) {
  switch (k) {
    case RawTouchKind::Down:
      return "down";
    case RawTouchKind::Move:
      return "move";
    case RawTouchKind::Up:
      return "up";
    case RawTouchKind::Cancel:
      return "cancel";
  }
  // Reached only by a value outside the four kinds.
  return "down";
}

Script ParseScript(std::string_view text, std::string_view name) {
  Script s;
  Reading reading{s};
  int lineNo = 0;
  size_t pos = 0;
  // The "<=" lets the piece after a final newline through as an empty line, which is skipped.
  // Empty text therefore gives a script with no touches and no errors.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so errors name the line as an editor
    // shows it.
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Split(line).empty()) continue;
    std::string err = ParseLine(line, reading);
    if (!err.empty())
      s.errors.push_back(std::string(name) + ":" + std::to_string(lineNo) + ": " + err);
  }
  // A tap's lift can fall after later lines' touches.
  if (s.HasFrames()) {
    // Times are ignored here. A tap in frame 29 stores its lift for frame 30, so a later line's
    // touch in frame 29 must move ahead of that lift. Touches of one frame keep the order of their
    // lines.
    std::stable_sort(s.touches.begin(), s.touches.end(),
                     [](const ScriptTouch& a, const ScriptTouch& b) { return a.frame < b.frame; });
  } else {
    // A tap at 1.0 lifts at about 1.0167, so a move written for 1.01 on the next line belongs
    // between the two.
    std::stable_sort(s.touches.begin(), s.touches.end(),
                     [](const ScriptTouch& a, const ScriptTouch& b) { return a.time < b.time; });
  }
  return s;
}

Script LoadScript(const std::string& path) {
  Script failed;
  // A folder opens as an empty stream, and a pipe or a device may never end: only a file is a
  // script.
  std::error_code ec;
  // The error_code forms do not throw. A path that does not exist passes this check and fails at
  // the open below.
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    failed.errors.push_back(path + ": not a regular file");
    return failed;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  // An empty file sets the fail state on ss, not on in, so it is parsed as an empty script and not
  // reported as unreadable.
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) {
    failed.errors.push_back(path + ": cannot read the script");
    return failed;
  }
  return ParseScript(ss.str(), path);
}

std::string FormatTouch(const ScriptTouch& t) {
  char buf[96];
  // Four decimals shift a time by at most 0.00005 s, well inside kTouchTimeTolerance: 1/60 is
  // written as 0.0167.
  std::snprintf(buf, sizeof buf, "%.4f %s %d %.6f %.6f", t.time, TouchKindName(t.kind), t.finger,
                double(t.fx), double(t.fy));
  return buf;
}

std::string FormatFrames(double time, const ScriptFrames& f) {
  char buf[96];
  // A count of 1 is left out, since the parser assumes it. Nine significant digits identify any
  // float: 1/60 is written as 0.0166666675.
  if (f.count == 1)
    std::snprintf(buf, sizeof buf, "%.4f frame %.9g", time, double(f.seconds));
  else
    std::snprintf(buf, sizeof buf, "%.4f frame %.9g %lld", time, double(f.seconds),
                  static_cast<long long>(f.count));
  return buf;
}

}  // namespace app
