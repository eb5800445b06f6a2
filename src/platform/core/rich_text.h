// Rich-text colour tags for UI texts: "<color=#rrggbb>", "#rrggbbaa", "#rgb", "#rgba" or a few
// names (black, blue, cyan, gray, green, magenta, orange, purple, red, white, yellow), optionally
// quoted, and "</color>". Tags nest; a colour left open runs to the end of the text. Anything
// that is not a well-formed colour tag (unknown tags, bad colours, "</color>" with nothing open,
// a "<" that never closes) is shown literally. "\n" starts a new line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace engine {

struct TextRun {
  std::string text;
  int line = 0;
  bool hasColor = false;  // false: the text's own colour
  Color color;            // the tag's colour when hasColor
};

// Splits text into runs of one line and one colour, in reading order. Lines without text still
// advance `line`; empty runs are not emitted.
void ParseRichText(std::string_view text, std::vector<TextRun>& out);

// "#rrggbb", "#rrggbbaa", "#rgb", "#rgba" or a known name; false when it is none of them.
bool ParseTagColor(std::string_view s, Color& out);

}  // namespace engine
