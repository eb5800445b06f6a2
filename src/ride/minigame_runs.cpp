/*
 * Decides when a ride stops for a minigame, then picks, fills and places it. Status reports enter
 * through OnReport, whose answer tells the controller what to play; RunEnded closes that run and
 * may hand out a finish or announce a stop that was held meanwhile, which TakeHeldStop claims
 * after the cruise. These steps share _running, so a run that is never ended keeps later stops
 * held. The choosing and building methods don't touch that flag, and a built minigame is tracked
 * once SetLoaded is given it.
 */
#include "ride/minigame_runs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "balloons/modified_balloon_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/minigame_manager.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/template.h"

namespace popride {

namespace {

constexpr const char* kSizesId = "Sizes";

std::string TemplateId(const std::shared_ptr<engine::Template>& t) {
  // The id is read from the template's own root, so no copy has to be built to learn it.
  const MinigameManager* m = t && t->Root() ? t->Root()->GetComponent<MinigameManager>() : nullptr;
  return m ? m->minigameID : std::string();
}

}  // namespace

MinigameRuns::Next MinigameRuns::OnReport(const ElementList& elements, BS_Status status,
                                          bool classic) {
  switch (status) {
    case BS_Status::MG_TIME:
      if (classic || _finishReceived) return Next::Nothing;
      if (_running) {
        engine::LogInfo("GameController: minigame report during a minigame run held");
        // There is one slot for a held stop: a further report in the same run overwrites the
        // elements of the one before, so several early reports still give one extra stop.
        _minigamePending = true;
        _pendingMinigameElements = elements;
        return Next::Nothing;
      }
      if (_minigames.empty()) {
        engine::LogInfo("GameController: no minigames in this ride; no stop");
        return Next::Nothing;
      }
      // A fresh report replaces one still held.
      _minigamePending = false;
      _pendingMinigameElements.clear();
      _running = true;
      return Next::Run;
    case BS_Status::FINISH:
      if (_finishReceived) {
        engine::LogInfo("GameController: repeated finish report ignored");
        return Next::Nothing;
      }
      // Set before the classic and empty-list checks, so in those rides too a later MG_TIME or
      // FINISH is turned down until StartRide.
      _finishReceived = true;
      if (classic || _minigames.empty()) return Next::Finish;
      if (_running) {
        // Runs the last minigame once the current one is done and the vehicle is back on its way.
        _finishPending = true;
        _pendingFinishElements = elements;
        return Next::Nothing;
      }
      _running = true;
      return Next::RunLast;
  }
  return Next::Nothing;
}

MinigameRuns::Next MinigameRuns::RunEnded(ElementList& elements) {
  _running = false;
  // The finish outranks a held stop, which is dropped. Example: MG_TIME starts a run, then a
  // second MG_TIME and a FINISH arrive during it; RunEnded answers RunLast, and the RunEnded after
  // that answers Nothing.
  if (_finishPending) {
    _finishPending = false;
    _minigamePending = false;
    elements = std::move(_pendingFinishElements);
    // A moved-from vector has no guaranteed content, so it is emptied explicitly.
    _pendingFinishElements.clear();
    _running = true;
    return Next::RunLast;
  }
  // _running stays false during the cruise, so a fresh MG_TIME can start its own run then;
  // OnReport clears the held stop and TakeHeldStop returns false.
  return _minigamePending ? Next::CruiseThenRun : Next::Nothing;
}

bool MinigameRuns::TakeHeldStop(bool rideActive, ElementList& elements) {
  if (!_minigamePending || _running || _finishReceived || !rideActive) return false;
  _minigamePending = false;
  elements = std::move(_pendingMinigameElements);
  _pendingMinigameElements.clear();
  _running = true;
  return true;
}

std::shared_ptr<engine::Template> MinigameRuns::ChooseNext() {
  if (_minigames.empty()) return nullptr;
  // The count outlives StartRide, so it may lie past the end of a shorter list. With three
  // minigames it goes 0, 1, 2, and the 3 left after that wraps to 0.
  if (_index >= int(_minigames.size())) _index = 0;
  std::shared_ptr<engine::Template> chosen = _minigames[size_t(_index)];
  // While the list holds a Sizes template, that one wins over the count, which still moves on.
  for (const auto& t : _minigames) {
    if (TemplateId(t) == kSizesId) {
      chosen = t;
      break;
    }
  }
  _index += 1;
  return chosen;
}

MinigameRuns::ElementList MinigameRuns::TopUpElements(const ElementList& elements, int needed,
                                                      bool distinctColors,
                                                      const ModifiedBalloonSystem* bs) {
  ElementList out = elements;
  // What makes two elements different for this minigame: their id, or their colour.
  auto key = [distinctColors](const SavedConent::DataElement& e) {
    return distinctColors ? std::string("colour ") + std::to_string(int(e.colorSprite))
                          : e.elementID;
  };
  std::vector<std::string> have;
  // `have` counts distinct keys, not entries. A report with ids a, a, b and needed 3 gives two
  // keys, so one element is added and the list comes back with four.
  for (const auto& e : out)
    if (std::find(have.begin(), have.end(), key(e)) == have.end()) have.push_back(key(e));
  if (int(have.size()) >= needed) return out;
  if (!bs) return out;
  auto add = [&](const SavedConent::DataElement* e) {
    if (!e || int(have.size()) >= needed) return;
    if (std::find(have.begin(), have.end(), key(*e)) != have.end()) return;
    have.push_back(key(*e));
    out.push_back(*e);
  };
  const auto& popped = bs->PoppedElements();
  for (auto it = popped.rbegin(); it != popped.rend(); ++it) add(*it);
  for (const SavedConent::DataElement* e : bs->Elements()) {
    bool wasPopped = std::find(popped.begin(), popped.end(), e) != popped.end();
    if (!wasPopped) add(e);
  }
  if (int(have.size()) < needed) {
    engine::LogWarning("GameController: only " + std::to_string(have.size()) + " distinct " +
                       (distinctColors ? "colours" : "elements") + " for a minigame that needs " +
                       std::to_string(needed));
  }
  return out;
}

MinigameManager* MinigameRuns::Build(const std::shared_ptr<engine::Template>& minigame,
                                     const ElementList& balloonsData, bool levelIsAirborne,
                                     const engine::Bounds& bounds, engine::Node* parent,
                                     std::function<void()> onMinigameFinish) {
  if (!minigame || !parent) return nullptr;
  engine::Node* n = engine::Instantiate(*minigame, parent);
  MinigameManager* m = n ? n->GetComponent<MinigameManager>() : nullptr;
  if (!m) {
    engine::LogError("GameController: template '" + minigame->Path() + "' has no MinigameManager");
    // Takes the instance away again; otherwise a wrong template would leave its nodes under the
    // parent.
    if (n) engine::Destroy(n);
    return nullptr;
  }
  m->SetData(balloonsData);
  m->Init(levelIsAirborne);
  m->Activate(bounds, nullptr);
  m->callback_finish = std::move(onMinigameFinish);
  return m;
}

engine::Bounds MinigameRuns::GetMinigameBounds(engine::Vec3 minigameBottomPos,
                                               engine::Vec3 vehicleFront,
                                               engine::Vec3 indicatorPos) {
  // Example: extents.x 8.5 makes right 8. With the vehicle front at x 2, cx is 2 + 6 / 2 = 5 and w
  // is 2 * (8 - 5) = 6, so the box runs from 2 to 8. With the front at 10, cx is 11 and w would be
  // -6, which becomes 0.
  float right = WumoLibs::Utils::ScreenBounds2D().extents.x - 0.5f;
  float cx = vehicleFront.x + std::fabs(right - vehicleFront.x) / 2;
  float cy = minigameBottomPos.y + std::fabs(indicatorPos.y - minigameBottomPos.y) / 2;
  // A vehicle front beyond the right edge leaves no room: an empty box, never a negative one.
  float w = std::max(0.0f, 2 * (right - cx));
  float h = std::max(0.0f, 2 * (cy - minigameBottomPos.y));
  engine::Bounds b;
  b.center = {cx, cy, 0};
  b.extents = {w / 2, h / 2, 0};
  return b;
}

// An earlier minigame is not removed here, so TakeDownLoaded has to run before its reference is
// overwritten.
void MinigameRuns::SetLoaded(MinigameManager* m, const engine::Bounds& bounds) {
  _loaded.Reset(m);
  _bounds = bounds;
}

void MinigameRuns::TakeDownLoaded() {
  if (MinigameManager* m = _loaded.Get()) {
    m->Hide();
    engine::Destroy(m->node());
  }
  _loaded.Reset();
}

// Empties the minigame list too, so SetMinigames has to follow: with an empty list MG_TIME gives
// no stop and FINISH goes straight to Finish. The minigame on screen is left to TakeDownLoaded.
void MinigameRuns::StartRide() {
  _running = false;
  _finishReceived = false;
  _finishPending = false;
  _pendingFinishElements.clear();
  _minigamePending = false;
  _pendingMinigameElements.clear();
  _minigames.clear();
}

void MinigameRuns::Clear() {
  StartRide();
  _index = 0;
}

}  // namespace popride
