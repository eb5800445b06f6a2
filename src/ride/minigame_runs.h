// The rules of a ride's minigame stops: which status report starts a stop, which is held for
// later and which counts for nothing; which minigame comes next; what it is built from and where
// it is laid out. The ride controller plays the stops out (braking, the minigame, the restart);
// this part keeps the state between them.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "content/ride_link.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace popride {

class MinigameManager;
class ModifiedBalloonSystem;

class MinigameRuns {
 public:
  using ElementList = IRideLink::ElementList;
  using Templates = std::vector<std::shared_ptr<engine::Template>>;

  // What the controller must do about a report or the end of a run.
  enum class Next {
    Nothing,
    Run,            // a stop, with the report's elements
    RunLast,        // the last stop, then the finish
    Finish,         // the finish, without a stop
    CruiseThenRun,  // a stop asked for during the run: after a short cruise (TakeHeldStop)
  };

  // A classic ride never stops for a minigame; a stop is asked for once per run, and only the
  // first finish report of a ride counts. A Run or RunLast starts a run (Running()).
  Next OnReport(const ElementList& elements, BS_Status status, bool classic);
  // The ride moves again after a stop. A finish held during the run comes now (RunLast, with
  // its elements in `elements`); a stop held during the run comes after a cruise.
  Next RunEnded(ElementList& elements);
  // After the cruise: the held stop, if it still stands (the ride still runs, no other run or
  // finish came in between). Starts the run.
  bool TakeHeldStop(bool rideActive, ElementList& elements);
  // A run starts (also a stop the controller is asked for directly).
  void BeginRun() { _running = true; }

  // From the MG_TIME report until the vehicle has started again.
  bool Running() const { return _running; }
  bool FinishReceived() const { return _finishReceived; }

  // The ride's minigames, in the order they come.
  void SetMinigames(Templates list) { _minigames = std::move(list); }
  const Templates& Minigames() const { return _minigames; }
  int Index() const { return _index; }
  // The next minigame, and the count moves on (a sizes minigame always comes first); none when
  // the ride has none.
  std::shared_ptr<engine::Template> ChooseNext();

  // Tops a report up to what the minigame needs: other elements popped in this ride (newest
  // first), then elements of the set not yet popped. With distinctColors an element only counts
  // (and is only added) when its colour is not in the list yet.
  static ElementList TopUpElements(const ElementList& elements, int needed, bool distinctColors,
                                   const ModifiedBalloonSystem* balloons);
  // Builds the minigame from its template under `parent` and starts it in `bounds`; none (logged)
  // when the template holds no minigame.
  static MinigameManager* Build(const std::shared_ptr<engine::Template>& minigame,
                                const ElementList& balloonsData, bool levelIsAirborne,
                                const engine::Bounds& bounds, engine::Node* parent,
                                std::function<void()> onMinigameFinish);
  // The free area from the vehicle's front to half a unit short of the screen's right edge and
  // from the level's minigame floor up to the progress bar. Never a negative size.
  static engine::Bounds GetMinigameBounds(engine::Vec3 minigameBottomPos, engine::Vec3 vehicleFront,
                                          engine::Vec3 indicatorPos);

  // The minigame on screen and the area it was laid out in.
  void SetLoaded(MinigameManager* m, const engine::Bounds& bounds);
  MinigameManager* Loaded() const { return _loaded.Get(); }
  const engine::Bounds& Bounds() const { return _bounds; }
  // Hides and removes the minigame on screen, if any.
  void TakeDownLoaded();

  // A new set of balloons: no run, nothing held, no minigames yet (the count stays).
  void StartRide();
  // The ride is over: everything, the count too.
  void Clear();
  void ResetIndex() { _index = 0; }

 private:
  Templates _minigames;
  int _index = 0;
  engine::Ref<MinigameManager> _loaded;
  engine::Bounds _bounds;
  // Guards against overlapping minigame runs: a second MG_TIME during a run is held, a FINISH
  // during a run is held until the run ends, and only the first FINISH of a ride counts.
  bool _running = false;
  bool _finishReceived = false;
  bool _finishPending = false;
  ElementList _pendingFinishElements;
  // A stop asked for while a minigame ran (a quick child pops on while the ride slows down): it
  // comes after a short cruise instead of being lost.
  bool _minigamePending = false;
  ElementList _pendingMinigameElements;
};

}  // namespace popride
