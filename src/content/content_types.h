// The enumerations of the content records, the on-screen colours of the content colours, and
// the conversion of an authored colour bit set into a colour list.
#pragma once

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace SavedConent {

// What the elements of a set are.
enum class ValueType : int {
  numchar = 0,  // numbers or letters: used in authored order
  pic = 1,      // pictures: shuffled for each ride
  color = 2,    // colours: shuffled; a balloon takes the element's first balloon colour
};

// The twelve content colours.
enum class ColorType : int {
  purple = 0,
  red = 1,
  cyan = 2,
  yellow = 3,
  green = 4,
  orange = 5,
  brown = 6,
  blue = 7,
  pink = 8,
  grey = 9,
  white = 10,
  black = 11,
};
inline constexpr int kColorTypeCount = 12;

// The authoring form of a colour list: bit (1 << ColorType) per colour. 0 is the empty set and
// -1 (every bit) means all colours.
enum class ColorTypeBit : int {
  purple = 1 << 0,
  red = 1 << 1,
  cyan = 1 << 2,
  yellow = 1 << 3,
  green = 1 << 4,
  orange = 1 << 5,
  brown = 1 << 6,
  blue = 1 << 7,
  pink = 1 << 8,
  grey = 1 << 9,
  white = 1 << 10,
  black = 1 << 11,
};
constexpr ColorTypeBit BitOf(ColorType c) { return ColorTypeBit(1 << int(c)); }
constexpr ColorTypeBit operator|(ColorTypeBit a, ColorTypeBit b) {
  return ColorTypeBit(int(a) | int(b));
}
inline constexpr ColorTypeBit kNoColors = ColorTypeBit(0);
inline constexpr ColorTypeBit kAllColors = ColorTypeBit(-1);

// Balloon body shapes.
enum class ShapeType : int {
  simple = 0,
  star = 1,
  heart = 2,
  stars = 3,
  simplenew = 4,
};

// Balloon kinds; the prefix groups them: w_ weather, p_ pop fun, v_ vehicle action.
enum class BalloonType : int {
  value = 0,  // carries a content element
  d_sun = 1,
  d_moon = 2,
  w_rain = 3,
  w_rainbow = 4,
  p_gift = 5,
  p_anim = 6,
  p_star = 7,
  p_party = 8,
  p_music = 9,
  p_smile = 10,
  none = 11,
  w_snow = 12,
  w_candy = 13,
  v_boost = 14,
  v_flip = 15,
  secondary = 16,  // carries an element of the world's secondary set
  v_dance = 17,
};

// The on-screen colour of a content colour; none outside the twelve. Minigames compare these
// colours for equality, so the palette asset and every user take them from here.
std::optional<engine::Color> ContentColor(ColorType type);

// The colours of a bit set, in ColorType order: none for 0, all twelve for -1. Bits above the
// twelve colours name nothing and are dropped.
std::vector<ColorType> ColorsFromBits(ColorTypeBit bits);

// An enumeration member by name, ignoring case; none for an unknown name.
template <class T>
std::optional<T> ParseEnumName(std::string_view value) {
  const char* const* names = engine::EnumNames<T>::names;
  if (!names) return std::nullopt;
  for (int i = 0; names[i]; ++i) {
    std::string_view n = names[i];
    if (n.size() != value.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n.size() && same; ++k)
      same = std::tolower(static_cast<unsigned char>(n[k])) ==
             std::tolower(static_cast<unsigned char>(value[k]));
    if (same) return T(i);
  }
  return std::nullopt;
}

}  // namespace SavedConent

// Authored names (values 0..n-1 in order), so data assets can say "red" rather than 1.
template <>
struct engine::EnumNames<SavedConent::ValueType> {
  static constexpr const char* const kNames[] = {"numchar", "pic", "color", nullptr};
  static constexpr const char* const* names = kNames;
};
template <>
struct engine::EnumNames<SavedConent::ColorType> {
  static constexpr const char* const kNames[] = {"purple", "red",   "cyan", "yellow", "green",
                                                 "orange", "brown", "blue", "pink",   "grey",
                                                 "white",  "black", nullptr};
  static constexpr const char* const* names = kNames;
};
template <>
struct engine::EnumNames<SavedConent::ShapeType> {
  static constexpr const char* const kNames[] = {"simple", "star", "heart", "stars", "simplenew",
                                                 nullptr};
  static constexpr const char* const* names = kNames;
};
template <>
struct engine::EnumNames<SavedConent::BalloonType> {
  static constexpr const char* const kNames[] = {
      "value",   "d_sun",   "d_moon",  "w_rain", "w_rainbow", "p_gift",    "p_anim",
      "p_star",  "p_party", "p_music", "p_smile", "none",     "w_snow",    "w_candy",
      "v_boost", "v_flip",  "secondary", "v_dance", nullptr};
  static constexpr const char* const* names = kNames;
};
