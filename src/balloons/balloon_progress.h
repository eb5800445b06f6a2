// The progress of a ride through its balloon set: the pops, the elements collected (each counts
// once, whatever the order), the letters set's place kept across rides, and when the ride is due
// a minigame stop or has collected the whole set.
#pragma once

#include <optional>
#include <vector>

#include "content/data_level.h"
#include "content/ride_link.h"

namespace popride {

class BalloonProgress {
 public:
  BalloonProgress();

  // A new ride through `set` (the elements in ride order). The letters set starts where the
  // child left it, if that was past the first dozen.
  void Start(const SavedConent::DataLevel& set, const std::vector<SavedConent::DataElement*>& order,
             bool letters);
  // Nothing popped (before the first ride).
  void ClearPopped() { _popped.clear(); }

  // A value balloon of `element` popped; its mark flies to `slot`. slotDone: the bar shows the
  // slot filled already. Returns whether the element counted (the first pop of its slot).
  bool Count(SavedConent::DataElement* element, int slot, bool slotDone);
  // The mark of a pop has landed: what the ride must hear of now, if anything. One report per
  // count; a stop every minigameCount pops, counted from the last stop.
  std::optional<BS_Status> Landed();
  // The newest pops a report hands over (no more than minigameCount).
  const std::vector<SavedConent::DataElement*>& ReportList();

  int IndexValue() const { return _indexValue; }
  int PopCount() const { return _popCount; }
  int FinishCount() const { return _finishCount; }
  int MinigameMax() const { return _minigameMax; }
  // Popped in this round through the set (cleared when the set is complete), in pop order.
  const std::vector<SavedConent::DataElement*>& Popped() const { return _popped; }
  bool WasPopped(const SavedConent::DataElement* e) const;
  const std::vector<SavedConent::DataElement*>& LastPopped() const { return _lastPopped; }

 private:
  int _setSize = 0;
  bool _letters = false;
  int _indexValue = 0;
  int _popCount = 0;
  int _lastMinigamePopCount = 0;  // the pop count of the last MG_TIME report
  int _minigameMax = 0;
  int _finishCount = 0;
  std::vector<SavedConent::DataElement*> _popped;
  std::vector<SavedConent::DataElement*> _lastPopped;
  // Slots counted in this ride (their mark may still be flying).
  std::vector<char> _countedSlots;
};

}  // namespace popride
