// `popride --autoplay`: a player that uses only touches, like a child. It taps a world on the
// lobby strip, picks a set, pops the balloons it can reach (letting some escape, now and then
// swiping across several), drags minigame items to their places (sometimes to a wrong place
// first), taps what a minigame wants tapped (its scene buttons, such as eggs to crack) and now
// and then leaves a ride through the X with a double tap. It never touches the grown-up buttons.
//
// It reads the scene only to aim: where things are and whether they can be touched. Everything
// it does goes through the same touch path as a finger, so a run with the same seed repeats to
// the frame and --record writes a script that replays it.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "app/script.h"
#include "platform/core/math.h"

namespace engine {
class Engine;
}

namespace app {

class AutoPlayer {
 public:
  // What the player goes for; empty fields leave the choice to chance.
  struct Goal {
    std::string world;  // a world's gameID: fling the strip until it shows, then tap it
    std::string set;    // a main set's id in the set selection
    bool exits = true;  // whether it ever leaves a ride early through the X
    // Leaves the first ride on purpose: "ride" after a few pops, "minigame" at its first
    // minigame; "" leaves it to chance (when exits is set).
    std::string exitIn;
    bool closeSelection = false;  // closes the first set selection instead of choosing
  };

  AutoPlayer(uint64_t seed, Goal goal)
      : _rng(seed ^ 0x9e3779b97f4a7c15ull), _goal(std::move(goal)) {}
  explicit AutoPlayer(uint64_t seed) : AutoPlayer(seed, Goal{}) {}

  // Appends the touches due at or before `time` (the game time of the frame about to run), as
  // fractions of the screen with fy from the top.
  void Tick(engine::Engine& engine, double time, std::vector<ScriptTouch>& out);

  struct Counts {
    int worldTaps = 0, setTaps = 0, closes = 0, balloonTaps = 0, swipes = 0, drags = 0,
        wrongDrags = 0, exits = 0, minigameTaps = 0;
  };
  const Counts& GetCounts() const { return _counts; }

  // After each ride, once the lobby is back, the player looks for what a cleared ride must not
  // leave behind and reports it as an "autoplay_check" event (live balloons, minigames,
  // vehicles, pending delays, running tweens, the balloon pool's size); "autoplay_fault" when
  // any is wrong.
  int Faults() const { return _faults; }
  int RidesChecked() const { return _ridesChecked; }

 private:
  // The finger the player uses: touch screens' fingers are 1 and up (0 is the mouse).
  static constexpr int kFinger = 1;

  void Decide(engine::Engine& engine, double time);
  void WatchRide(engine::Engine& engine, double time);
  bool PlanSelection(double time);
  bool PlanMinigame(engine::Engine& engine, double time);
  // Taps one of the enabled scene buttons below a minigame; false when there is none.
  bool PlanMinigameTap(engine::Engine& engine, double time);
  bool PlanRide(engine::Engine& engine, double time);
  bool PlanLobby(engine::Engine& engine, double time);

  void Tap(double t, engine::Vec2 screenFraction);
  // The X, tapped twice; false when it is not there to tap.
  bool PlanExit(engine::Engine& engine, double time);
  // Down at a, moves to b in `steps` steps over `seconds`, up at b.
  void Drag(double t, engine::Vec2 a, engine::Vec2 b, double seconds, int steps);
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(_rng) < p; }
  double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(_rng); }
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(_rng); }

  std::mt19937_64 _rng;
  Goal _goal;
  std::deque<ScriptTouch> _planned;
  double _nextDecision = 0.5;  // let the first frames settle
  const void* _skippedBalloon = nullptr;
  int _rideDecisions = 0;
  int _ridePops = 0;
  bool _exitDone = false, _closeDone = false;
  Counts _counts;
  bool _inRide = false;
  double _lobbyBackAt = -1;
  long _balloonPool = -1;
  int _faults = 0, _ridesChecked = 0;
};

}  // namespace app
