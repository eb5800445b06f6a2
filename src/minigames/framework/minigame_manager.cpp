/*
 * Hands the three authored template settings to the field visitor, keyed by member name.
 */
#include "minigames/framework/minigame_manager.h"

namespace popride {

void MinigameManager::Fields(engine::FieldVisitor& f) {
  f("minigameID", minigameID);
  f("elementsNeeded", elementsNeeded);
  f("elementsDistinctColors", elementsDistinctColors);
}

}  // namespace popride
