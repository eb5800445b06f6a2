#include "content/content_types.h"

namespace SavedConent {

namespace {

// Index = ColorType. Written once as float literals so every reader gets bit-identical values.
constexpr engine::Color kContentColors[kColorTypeCount] = {
    {0.5019f, 0.0f, 0.5019f, 1.0f},                // purple
    {1.0f, 0.0f, 0.0f, 1.0f},                      // red
    {0.0f, 1.0f, 1.0f, 1.0f},                      // cyan
    {1.0f, 0.92156863f, 0.015686275f, 1.0f},       // yellow
    {0.0f, 1.0f, 0.0f, 1.0f},                      // green
    {1.0f, 0.498f, 0.0f, 1.0f},                    // orange
    {0.5882f, 0.2941f, 0.0f, 1.0f},                // brown
    {0.0f, 0.0f, 1.0f, 1.0f},                      // blue
    {1.0f, 0.07843138f, 0.5764706f, 1.0f},         // pink
    {0.5f, 0.5f, 0.5f, 1.0f},                      // grey
    {1.0f, 1.0f, 1.0f, 1.0f},                      // white
    {31.0f / 255.0f, 31.0f / 255.0f, 31.0f / 255.0f, 1.0f},  // black
};

}  // namespace

std::optional<engine::Color> ContentColor(ColorType type) {
  int i = static_cast<int>(type);
  if (i < 0 || i >= kColorTypeCount) return std::nullopt;
  return kContentColors[i];
}

std::vector<ColorType> ColorsFromBits(ColorTypeBit bits) {
  std::vector<ColorType> out;
  const int b = static_cast<int>(bits);
  if (b == 0) return out;
  for (int i = 0; i < kColorTypeCount; ++i)
    if (b == -1 || (b & (1 << i))) out.push_back(ColorType(i));
  return out;
}

}  // namespace SavedConent
