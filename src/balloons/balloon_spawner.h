// Where and when the next balloon of a ride rises: one timer per balloon family plus a pacer, the
// spawn points of the current layout, and the short time a start blocks its neighbours. The
// spawner only decides; the balloon system takes the balloon from its pool and lets it rise.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace popride {

// How balloons move: straight up in the classic world, at an angle everywhere else.
enum class BalloonMode : int {
  VERTICAL = 0,  // classic world: no vehicle, no minigames
  ANGLE = 1,
};

// One family's spawn timer (or the pacer, id "spawn"). Authored in the scene.
struct DataTimer {
  std::string timerID;
  float TimeMin = 1;    // seconds
  float TimeMax = 2;    // seconds
  float timeValue = 1;  // seconds left; due at <= 0 (it keeps falling below 0)
  bool active = false;  // an inactive timer neither runs, nor resets, nor can be delayed

  // Switching off also sets timeValue to 1, so an inactive timer is never due.
  void Active(bool bl);
  // Active only: TimeMin * scale for the pacer, else uniform in [TimeMin, TimeMax] * scale.
  void Reset(float scale);
  // Active only: counts this frame's delta time down.
  void EnterFrame();
  void EnterFrame(float dt);
  bool Done() const { return timeValue <= 0; }
  // Active only: timeValue += time.
  void DelayBy(float time);

  void Fields(engine::FieldVisitor& f);
};

// One spawn position of the current ride (also the candy rain's columns).
struct DataSpawnPoint {
  engine::Vec3 p1;      // world units, where a balloon starts
  float time = 0;       // blocking time left; free at <= 0
  float minSpeedY = 0;  // range of the rise-speed factor of balloons starting here
  float maxSpeedY = 0;

  static DataSpawnPoint Create(engine::Vec3 p1);
  static DataSpawnPoint Create(engine::Vec3 p1, float minSpeedY, float maxSpeedY);
  // Counts the blocking time down (stops at or just below 0).
  void EnterFrame();
  void EnterFrame(float dt);
  bool IsFree() const { return time <= 0; }
  // Uniform in [minSpeedY, maxSpeedY].
  float GetSpeedScale() const;
};

// An authored ANGLE spawn position, kept relative to the screen's bottom-right corner.
class ItemSpawnPoint : public engine::Component {
 public:
  // The reference screen: 2048 x 1536 pixels at 100 pixels per unit.
  static constexpr float kRefHalfWidth = 10.24f;
  static constexpr float kRefHalfHeight = 7.68f;

  void Fields(engine::FieldVisitor& f) override;

  // Moves the node for the current screen (horizontal offsets scale with its width, vertical
  // ones are distances above the bottom edge) and stores the result in p1.
  void Init();
  // Authoring: writes initialOffset back from the node's position on the reference screen.
  void SetOffset();

  engine::Vec2 initialOffset;
  float speedScaleMin = 1;
  float speedScaleMax = 1;
  engine::Vec3 p1;
};

class BalloonSpawner {
 public:
  static constexpr const char* kValue = "value";
  static constexpr const char* kWeather = "weather";
  static constexpr const char* kFun = "fun";
  static constexpr const char* kVehicleAction = "vehicleaction";
  static constexpr const char* kSecondary = "secondary";
  static constexpr const char* kSpawn = "spawn";

  // The authored pacing the spawner runs on (the balloon system's serialised fields).
  struct Pacing {
    float delayTime = 3;   // seconds every other family waits after a balloon of one family
    int refillBelow = 0;   // fewer rising balloons than this: the pacer waits at most refillTime
    float refillTime = 0;  // seconds
  };
  // Puts a balloon up: `family` is the timer that is due, none for a smile balloon.
  using Rise = std::function<void(const DataTimer* family, const DataSpawnPoint& at)>;

  BalloonSpawner(DataTimer& pacer, std::vector<DataTimer>& families);

  // The spawn points of a layout: the authored ones (ANGLE), or a row every spaceX units across
  // the screen at height rowY (VERTICAL).
  void Layout(BalloonMode mode, const std::vector<engine::Ref<ItemSpawnPoint>>& authored,
              engine::Camera* camera, float spaceX, float rowY);
  // A new ride: switches on the families the mode rides with and starts every timer.
  void StartTimers(BalloonMode mode, bool withSecondary);
  // The family timers' order decides which of two due families goes first.
  void ShuffleFamilies();
  // Every point free, none chosen.
  void Unblock();
  // No layout at all (the ride is over).
  void Clear();

  // One frame: the points' blocking times and the timers count down; when the pacer is due and a
  // point is free, `rise` puts the balloon up there and the timers start again, scaled by
  // 1 / speedScale (a slow ride spaces its balloons further apart in time).
  void Step(float dt, float speedScale, int rising, const Pacing& pacing, const Rise& rise);

  // The steps of Step, reachable for tests.
  // The due family timer with the lowest value, or none.
  DataTimer* GetNextTimer();
  // Every family but `timeID` and the fun one waits delayTime longer.
  void DelayTimeToItems(std::string_view timeID, float delayTime);
  // A free point at random, or -1.
  int FreeSpawnPlace();
  // Blocks the neighbours of a point just used (a fading ramp around it).
  void FillSpawnPointTimes(int index);
  // The four ANGLE points form a ring.
  static int GetRealIndex(int index);
  DataTimer* FindTimer(std::string_view id);

  const std::vector<DataSpawnPoint>& Points() const { return _points; }
  std::vector<DataSpawnPoint>& MutablePoints() { return _points; }
  int FreeIndex() const { return _freeIndex; }

 private:
  DataTimer& _pacer;
  std::vector<DataTimer>& _families;
  BalloonMode _mode = BalloonMode::VERTICAL;
  std::vector<DataSpawnPoint> _points;
  std::vector<int> _freeIndexes;
  int _freeIndex = -1;

  static constexpr float kTimeFillsClassic[5] = {0.2f, 0.5f, 1.0f, 0.5f, 0.2f};
  static constexpr float kTimeFills[3] = {0.1f, 1.0f, 0.1f};
};

}  // namespace popride
