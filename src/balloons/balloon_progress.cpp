#include "balloons/balloon_progress.h"

#include <algorithm>

#include "lib/local/local_letters.h"
#include "platform/core/engine.h"
#include "platform/core/store.h"
#include "services/manager_app.h"

namespace popride {

using SavedConent::DataElement;

namespace {

engine::KeyValueStore* Store() {
  engine::Engine* eng = engine::Engine::Current();
  return eng ? eng->Store() : nullptr;
}

}  // namespace

BalloonProgress::BalloonProgress() {
  _lastPopped.reserve(64);
  _popped.reserve(64);
}

void BalloonProgress::Start(const SavedConent::DataLevel& set,
                            const std::vector<DataElement*>& order, bool letters) {
  _lastPopped.clear();
  // Every ride starts with nothing popped: a shuffled set left unfinished can still finish.
  _popped.clear();
  _setSize = int(order.size());
  _letters = letters;
  _minigameMax = set.minigameCount;
  _finishCount = int(set.arrayElements.size());
  _popCount = 0;
  _lastMinigamePopCount = 0;
  _indexValue = 0;
  if (letters) {
    engine::KeyValueStore* store = Store();
    int stored = store ? store->GetInt(WumoLibs::LettersIndexKey(), 0) : 0;
    _indexValue = (stored >= 12 && stored < _finishCount) ? 12 : 0;
  }
  _countedSlots.assign(order.size(), 0);
}

bool BalloonProgress::Count(DataElement* element, int slot, bool slotDone) {
  ++_popCount;
  if (_popCount % 2 == 0) WumoLibs::ManagerApp::IncreaseCount();
  _lastPopped.push_back(element);
  _popped.push_back(element);
  const bool inRange = slot >= 0 && slot < int(_countedSlots.size());
  // An element counts once: a slot whose mark is still flying is already counted.
  if (slotDone || (inRange && _countedSlots[size_t(slot)])) return false;
  if (inRange) _countedSlots[size_t(slot)] = 1;
  ++_indexValue;
  if (_indexValue >= _setSize) _popped.clear();
  if (_letters)
    if (engine::KeyValueStore* store = Store())
      store->SetInt(WumoLibs::LettersIndexKey(), _indexValue);
  return true;
}

std::optional<BS_Status> BalloonProgress::Landed() {
  if (_indexValue >= _finishCount) return BS_Status::FINISH;
  // A flight cut short by the next pop lands at once, and the two landings must not both ask
  // for the same minigame. Counted from the last stop, so a child who pops faster than the marks
  // land still gets a stop every minigameCount pops.
  if (_minigameMax > 0 && _popCount - _lastMinigamePopCount >= _minigameMax) {
    _lastMinigamePopCount = _popCount;
    return BS_Status::MG_TIME;
  }
  return std::nullopt;
}

const std::vector<DataElement*>& BalloonProgress::ReportList() {
  const size_t keep = size_t(std::max(0, _minigameMax));
  if (_lastPopped.size() > keep)
    _lastPopped.erase(_lastPopped.begin(), _lastPopped.end() - std::ptrdiff_t(keep));
  return _lastPopped;
}

bool BalloonProgress::WasPopped(const DataElement* e) const {
  return std::find(_popped.begin(), _popped.end(), e) != _popped.end();
}

}  // namespace popride
