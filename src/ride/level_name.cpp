/*
 * Uses the enum value as the index into the EnumNames table in both directions, so the two lists
 * must keep the same order.
 */
#include "ride/level_name.h"

namespace popride {

const char* LevelNameText(LevelName name) {
  int i = int(name);
  if (i < 0 || i >= kLevelNameCount) return "";
  return engine::EnumNames<LevelName>::names[i];
}

bool ParseLevelName(std::string_view text, LevelName& out) {
  for (int i = 0; i < kLevelNameCount; ++i)
    if (text == engine::EnumNames<LevelName>::names[i]) {
      out = LevelName(i);
      return true;
    }
  return false;
}

}  // namespace popride
