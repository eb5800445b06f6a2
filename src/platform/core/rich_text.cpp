/*
 * Turns tagged UI text into coloured runs in a single left-to-right scan. Plain characters collect
 * in a buffer, and a newline or an accepted tag flushes that buffer as one run, using the line
 * number and top colour in force before the change. Colour values go through ParseTagColor, and a
 * tag it rejects stays in the text as ordinary characters.
 */
#include "platform/core/rich_text.h"

#include <cctype>

namespace engine {
namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// ASCII letters match in either case. The unsigned char casts matter because std::tolower is
// undefined for negative values, which UTF-8 bytes can be.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

struct NamedColor {
  const char* name;
  Color color;
};
constexpr NamedColor kNames[] = {
    {"black", {0, 0, 0, 1}},         {"blue", {0, 0, 1, 1}},         {"cyan", {0, 1, 1, 1}},
    {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"green", {0, 0.5f, 0, 1}},     {"magenta", {1, 0, 1, 1}},
    {"orange", {1, 0.65f, 0, 1}},    {"purple", {0.5f, 0, 0.5f, 1}}, {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},         {"yellow", {1, 1, 0, 1}},
};

}  // namespace

bool ParseTagColor(std::string_view s, Color& out) {
  // Only a matching pair of quotes is stripped; the size check keeps a lone quote from counting as
  // both ends.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
    s = s.substr(1, s.size() - 2);
  if (s.empty()) return false;
  if (s[0] != '#') {
    for (auto& n : kNames)
      if (EqualsIgnoreCase(s, n.name)) {
        out = n.color;
        return true;
      }
    return false;
  }
  s.remove_prefix(1);
  int d[8];
  // Checked before the digits are read, so d never receives more than eight entries.
  if (s.size() != 3 && s.size() != 4 && s.size() != 6 && s.size() != 8) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if ((d[i] = HexDigit(s[i])) < 0) return false;
  // Alpha stays 1 when the text gives only three channels.
  float c[4] = {1, 1, 1, 1};
  if (s.size() <= 4) {
    // One digit stands for itself doubled: 8 * 17 = 136, the same as "88".
    for (size_t i = 0; i < s.size(); ++i) c[i] = float(d[i] * 17) / 255.0f;
  } else {
    for (size_t i = 0; i < s.size() / 2; ++i) c[i] = float(d[2 * i] * 16 + d[2 * i + 1]) / 255.0f;
  }
  out = {c[0], c[1], c[2], c[3]};
  return true;
}

void ParseRichText(std::string_view text, std::vector<TextRun>& out) {
  out.clear();
  std::vector<Color> stack;
  std::string current;
  int line = 0;
  auto flush = [&] {
    if (current.empty()) return;
    TextRun r;
    // A moved-from string has no guaranteed content, hence the clear() below.
    r.text = std::move(current);
    r.line = line;
    r.hasColor = !stack.empty();
    if (r.hasColor) r.color = stack.back();
    out.push_back(std::move(r));
    current.clear();
  };
  size_t i = 0;
  while (i < text.size()) {
    char ch = text[i];
    if (ch == '\n') {
      flush();
      ++line;
      ++i;
      continue;
    }
    if (ch == '<') {
      size_t close = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // A second '<' before the '>' makes this one literal, so in "1 < 2 <color=red>" the later
      // tag still works.
      if (close != std::string_view::npos &&
          (nextOpen == std::string_view::npos || close < nextOpen)) {
        std::string_view tag = text.substr(i + 1, close - i - 1);
        constexpr std::string_view kOpen = "color=";
        Color c;
        if (tag.size() > kOpen.size() && EqualsIgnoreCase(tag.substr(0, kOpen.size()), kOpen) &&
            ParseTagColor(tag.substr(kOpen.size()), c)) {
          // Flush before touching the stack, or the text ahead of the tag would take the new
          // colour.
          flush();
          stack.push_back(c);
          i = close + 1;
          continue;
        }
        if (EqualsIgnoreCase(tag, "/color") && !stack.empty()) {
          flush();
          stack.pop_back();
          i = close + 1;
          continue;
        }
      }
    }
    current.push_back(ch);
    ++i;
  }
  flush();
}

}  // namespace engine
