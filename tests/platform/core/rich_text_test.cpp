/*
 * Runs ParseRichText over a table of strings and compares the runs it produces with the expected
 * text, line and colour. Closing a tag returns to the colour around it, a newline starts a new run
 * on the next line, and text that is not a valid colour tag stays in the output as written.
 */
#include "platform/core/rich_text.h"

#include <gtest/gtest.h>

#include <optional>

namespace engine {
namespace {

// An empty color means the run has none of its own, which is different from a run set to white.
struct R {
  std::string text;
  int line;
  std::optional<Color> color;
};

// GoogleTest finds this by name when it prints an R. Nothing here calls it directly, hence the
// attribute.
[[maybe_unused]] void PrintTo(const R& r, std::ostream* os) {
  *os << "'" << r.text << "'@" << r.line;
  if (r.color)
    *os << " (" << r.color->r << "," << r.color->g << "," << r.color->b << "," << r.color->a << ")";
}

TEST(RichTextTest, ParsesColourTagsIntoRunsAndShowsMalformedTagsLiterally) {
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
  const Color lime{0xc1 / 255.f, 1, 0x3d / 255.f, 1};
  struct Case {
    const char* text;
    std::vector<R> runs;
  };
  const Case cases[] = {
      {"plain", {{"plain", 0, {}}}},
      {"", {}},
      // The parental gate's instruction: colours left open run on.
      {"TYPE  <color=#c1ff3d>123\n <color=#FFFFFF>to Continue",
       {{"TYPE  ", 0, {}}, {"123", 0, lime}, {" ", 1, lime}, {"to Continue", 1, white}}},
      {"<color=#ff0000>red</color> after", {{"red", 0, red}, {" after", 0, {}}}},
      {"<color=red>a<color=#00f>b</color>c</color>d",
       {{"a", 0, red}, {"b", 0, blue}, {"c", 0, red}, {"d", 0, {}}}},
      {"<COLOR=\"#FF000080\">half</color>", {{"half", 0, Color{1, 0, 0, 128 / 255.f}}}},
      {"a\n\nb", {{"a", 0, {}}, {"b", 2, {}}}},
      // Not colour tags: shown as written.
      {"<color=#ggg>x", {{"<color=#ggg>x", 0, {}}}},
      {"<color=#12345>x", {{"<color=#12345>x", 0, {}}}},
      {"</color>x", {{"</color>x", 0, {}}}},
      {"<b>bold</b>", {{"<b>bold</b>", 0, {}}}},
      {"1 < 2 > 0", {{"1 < 2 > 0", 0, {}}}},
      {"<color=#ff0000", {{"<color=#ff0000", 0, {}}}},
      {"<<color=red>x", {{"<", 0, {}}, {"x", 0, red}}},
      {"<color=>x", {{"<color=>x", 0, {}}}},
  };
  // Shared by all cases, so the parser must replace old content: the empty string follows "plain"
  // and has to leave no runs.
  std::vector<TextRun> out;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ParseRichText(c.text, out);
    std::vector<R> got;
    for (auto& r : out)
      got.push_back({r.text, r.line, r.hasColor ? std::optional<Color>(r.color) : std::nullopt});
    // Must stop the test on a mismatch, because the loop indexes both lists by the same position.
    ASSERT_EQ(got.size(), c.runs.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].text, c.runs[i].text);
      EXPECT_EQ(got[i].line, c.runs[i].line);
      ASSERT_EQ(got[i].color.has_value(), c.runs[i].color.has_value()) << got[i].text;
      if (got[i].color) {
        // One step of a hex channel is 1/255, about 0.0039, so this tolerance absorbs float
        // rounding but still catches a value that is off by one.
        EXPECT_NEAR(got[i].color->r, c.runs[i].color->r, 1e-3);
        EXPECT_NEAR(got[i].color->g, c.runs[i].color->g, 1e-3);
        EXPECT_NEAR(got[i].color->b, c.runs[i].color->b, 1e-3);
        EXPECT_NEAR(got[i].color->a, c.runs[i].color->a, 1e-3);
      }
    }
  }
}

}  // namespace
}  // namespace engine
