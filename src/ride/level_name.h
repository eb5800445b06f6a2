// The world a landscape belongs to, and its name (also the world's gameID and the name of its
// landscape scene).
#pragma once

#include <string_view>

#include "platform/core/fields.h"

namespace popride {

enum class LevelName {
  Arctic = 0,
  Air = 1,
  Classic = 2,
  Dino = 3,
  Farm = 4,
  Jungle = 5,
  Safari = 6,
  Sea = 7,
  UnderWater = 8,
  Yard = 9,
};
inline constexpr int kLevelNameCount = 10;

// "Arctic", "Air", ...; "" when out of range.
const char* LevelNameText(LevelName name);
// The level whose name is `text` (exact, case-sensitive); false when there is none.
bool ParseLevelName(std::string_view text, LevelName& out);

}  // namespace popride

template <>
struct engine::EnumNames<popride::LevelName> {
  static constexpr const char* const kNames[] = {"Arctic", "Air",    "Classic", "Dino",
                                                 "Farm",   "Jungle", "Safari",  "Sea",
                                                 "UnderWater", "Yard", nullptr};
  static constexpr const char* const* names = kNames;
};
