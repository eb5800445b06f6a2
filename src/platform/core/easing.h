// Easing: pure functions from linear progress (0..1) to eased progress. Every curve gives exactly
// 0 at 0 and exactly 1 at 1; back and elastic leave 0..1 in between. Tweens look these up by
// value, so an ease can be authored as a component field by name ("OutQuad") or number.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/core/fields.h"

namespace engine {

enum class Ease : uint8_t {
  Default,  // whatever the tween manager's default is (out-quad unless changed)
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr int kEaseCount = int(Ease::InOutBounce) + 1;

namespace detail {
inline constexpr const char* const kEaseNames[] = {
    "Default",    "Linear",       "InSine",  "OutSine",  "InOutSine",  "InQuad",
    "OutQuad",    "InOutQuad",    "InCubic", "OutCubic", "InOutCubic", "InQuart",
    "OutQuart",   "InOutQuart",   "InQuint", "OutQuint", "InOutQuint", "InExpo",
    "OutExpo",    "InOutExpo",    "InCirc",  "OutCirc",  "InOutCirc",  "InElastic",
    "OutElastic", "InOutElastic", "InBack",  "OutBack",  "InOutBack",  "InBounce",
    "OutBounce",  "InOutBounce",  nullptr};
static_assert(sizeof(kEaseNames) / sizeof(kEaseNames[0]) == kEaseCount + 1);
}  // namespace detail

template <>
struct EnumNames<Ease> {
  static constexpr const char* const* names = detail::kEaseNames;
};

// Eased progress at t; t is clamped to 0..1. Default evaluates as OutQuad (the manager resolves
// Default to its own setting before it gets here).
float EaseValue(Ease e, float t);

const char* EaseName(Ease e);
// Case-sensitive, as authored; false (and `out` untouched) for an unknown name.
bool ParseEase(std::string_view name, Ease& out);

}  // namespace engine
