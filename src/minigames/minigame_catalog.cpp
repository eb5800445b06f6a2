/*
 * Keeps the fixed lists of ids as function-local statics, built on first use and returned by
 * reference for the rest of the run, and answers membership questions from those same lists, so a
 * check cannot disagree with a listing. The set list is joined from the main sets and the worlds,
 * and a template path is formed only for an id that passes its check.
 */
#include "minigames/minigame_catalog.h"

#include <algorithm>

namespace popride {
namespace {

// Exact, case-sensitive match: "dinoeggs" is found, "DinoEggs" is not.
bool Contains(const std::vector<std::string>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

const std::vector<std::string>& KnownMinigameIds() {
  static const std::vector<std::string> ids = {
      "Sizes",      "ColorsSize",       "Boxes",    "Numbers",  "Shapes",    "Letters",
      "SizesColors", "ColorsSilhouette", "BirdEggs", "dinoeggs", "CrackEggs", "VegiBox"};
  return ids;
}

bool IsKnownMinigame(std::string_view id) { return Contains(KnownMinigameIds(), id); }

std::string MinigameTemplatePath(std::string_view id) {
  if (!IsKnownMinigame(id)) return {};
  return "minigames/" + std::string(id);
}

const std::vector<std::string>& MinigameWorldIds() {
  static const std::vector<std::string> ids = {"Safari", "Jungle", "Dino", "Yard",      "Farm",
                                               "Arctic", "Air",    "Sea",  "UnderWater"};
  return ids;
}

bool IsMinigameWorld(std::string_view id) { return Contains(MinigameWorldIds(), id); }

const std::vector<std::string>& MainSetIds() {
  static const std::vector<std::string> ids = {"letters", "numbers", "colors", "shapes",
                                               "pictures"};
  return ids;
}

bool IsMainSet(std::string_view id) { return Contains(MainSetIds(), id); }

const std::vector<std::string>& KnownSetIds() {
  // The lambda runs once, on the first call, and copies the main sets before appending the worlds,
  // so neither source list changes.
  static const std::vector<std::string> ids = [] {
    std::vector<std::string> v = MainSetIds();
    for (const auto& w : MinigameWorldIds()) v.push_back(w);
    return v;
  }();
  return ids;
}

bool IsKnownSet(std::string_view id) { return Contains(KnownSetIds(), id); }

std::string JoinIds(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += ", ";
    out += id;
  }
  return out;
}

}  // namespace popride
