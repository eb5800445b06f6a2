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

bool ParseDouble(std::string_view s, double& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(out);
}

bool ParseInt(std::string_view s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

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

// Returns "" or what is wrong with the line.
std::string ParseLine(std::string_view line, double previousTime, std::vector<ScriptTouch>& out) {
  auto tok = Split(line);
  if (tok.size() != 5)
    return "expected <time> tap|down|move|up|cancel <finger> <fx> <fy>, got " +
           std::to_string(tok.size()) + " fields";
  double time;
  if (!ParseDouble(tok[0], time) || time < 0) return "time must be a number >= 0";
  if (time < previousTime) return "time goes backwards (the line before says later)";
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
    return "unknown action '" + std::string(tok[1]) + "' (tap, down, move, up or cancel)";
  }
  int finger;
  if (!ParseInt(tok[2], finger) || finger < 0 || finger > kMaxFinger)
    return "finger must be an integer from 0 to " + std::to_string(kMaxFinger);
  double fx, fy;
  if (!ParseDouble(tok[3], fx) || fx < 0 || fx > 1) return "fx must be a fraction from 0 to 1";
  if (!ParseDouble(tok[4], fy) || fy < 0 || fy > 1) return "fy must be a fraction from 0 to 1";
  out.push_back({time, kind, finger, float(fx), float(fy)});
  if (tap) out.push_back({time + kTapSeconds, RawTouchKind::Up, finger, float(fx), float(fy)});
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
  return "down";
}

Script ParseScript(std::string_view text, std::string_view name) {
  Script s;
  double previous = 0;
  int lineNo = 0;
  size_t pos = 0;
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    if (Split(line).empty()) continue;
    size_t before = s.touches.size();
    std::string err = ParseLine(line, previous, s.touches);
    if (!err.empty()) {
      s.errors.push_back(std::string(name) + ":" + std::to_string(lineNo) + ": " + err);
      continue;
    }
    previous = s.touches[before].time;
  }
  // A tap's lift can fall after later lines' touches.
  std::stable_sort(s.touches.begin(), s.touches.end(),
                   [](const ScriptTouch& a, const ScriptTouch& b) { return a.time < b.time; });
  return s;
}

Script LoadScript(const std::string& path) {
  Script failed;
  // A folder opens as an empty stream, and a pipe or a device may never end: only a file is a
  // script.
  std::error_code ec;
  if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
    failed.errors.push_back(path + ": not a regular file");
    return failed;
  }
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  if (in) ss << in.rdbuf();
  if (!in || in.bad()) {
    failed.errors.push_back(path + ": cannot read the script");
    return failed;
  }
  return ParseScript(ss.str(), path);
}

std::string FormatTouch(const ScriptTouch& t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%.4f %s %d %.6f %.6f", t.time, TouchKindName(t.kind), t.finger,
                double(t.fx), double(t.fy));
  return buf;
}

}  // namespace app
