// The names a development tool may ask for: the minigame ids (each the file
// assets/minigames/<id>.json once its template is there), the balloon sets and the worlds that
// play minigames. Outside input (the command line) is checked against these lists, so it never
// names a file of its own choosing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace popride {

// Every minigame id, in the order the test menu shows them.
const std::vector<std::string>& KnownMinigameIds();
bool IsKnownMinigame(std::string_view id);
// "minigames/<id>": the template's resource path ("" for an id that is not known).
std::string MinigameTemplatePath(std::string_view id);

// The main balloon sets, the ones the set selection offers: letters, numbers, colors, shapes,
// pictures.
const std::vector<std::string>& MainSetIds();
bool IsMainSet(std::string_view id);
// The main balloon sets and then the worlds' own.
const std::vector<std::string>& KnownSetIds();
bool IsKnownSet(std::string_view id);

// The worlds whose rides stop for minigames (every world but Classic).
const std::vector<std::string>& MinigameWorldIds();
bool IsMinigameWorld(std::string_view id);

// "a, b, c": a list for messages.
std::string JoinIds(const std::vector<std::string>& ids);

}  // namespace popride
