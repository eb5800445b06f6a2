// The face of a minigame as the ride sees it. The ride clones a minigame template, then calls,
// in this order: SetData (the elements just popped), Init (leaves the node inactive), Activate
// (places and shows it in the free area) and finally sets callback_finish, which the minigame
// invokes once when it is done. Leaving the ride instead calls Hide() and destroys the node; no
// finish callback follows then.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/data_level.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace popride {

class MinigameManager : public engine::Component {
 public:
  using Elements = std::vector<SavedConent::DataElement>;

  void Fields(engine::FieldVisitor& f) override;

  // 1. Keeps a copy of the airborne flag; leaves the minigame's node inactive.
  virtual void Init(bool levelIsAirborne) = 0;
  // 2. bounds: the free area in world units (centre and half-size). onActivate may be empty.
  virtual void Activate(engine::Bounds bounds, std::function<void()> onActivate) = 0;
  // 3. The content to build from, in pop order (may repeat an element).
  virtual void SetData(const Elements& popedBalloons) = 0;
  // What the ride calls when the player leaves while the minigame is shown.
  virtual void Hide() = 0;

  // How many distinct popped elements the template wants; the ride tops up a shorter list.
  int ElementsNeeded() const { return elementsNeeded; }
  // Whether those elements must also differ in colour (games that sort by colour).
  bool ElementsDistinctColors() const { return elementsDistinctColors; }

  // Authored identifier of the template ("Sizes", "dinoeggs", ...).
  std::string minigameID;
  // Authored: distinct elements the minigame shows.
  int elementsNeeded = 3;
  // Authored: the distinct elements must have pairwise different colours (colorSprite).
  bool elementsDistinctColors = false;
  // Set by the ride after Activate; invoked once from the closing sequence.
  std::function<void()> callback_finish;

 protected:
  // 4. Called by the minigame itself when it is won: starts its closing.
  virtual void Deactivate() = 0;

  bool _levelIsAirborne = false;
};

}  // namespace popride
