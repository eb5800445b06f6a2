/*
 * Decides when and where balloons rise. Layout builds the points and StartTimers arms the clocks;
 * after that Step runs once per frame, counts everything down and calls `rise` when the pacer is
 * due and a point is free. The chosen family and point then get new waiting times, which spreads
 * both families and positions. The timers are references to data owned elsewhere, so that data
 * must outlive the spawner.
 */
#include "balloons/balloon_spawner.h"

#include "lib/time/utils.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"

namespace popride {

namespace {

float DeltaTime() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Time().deltaTime : 0.0f;
}

// Without an engine the lower bound is returned, so the results stay within range.
float RandomRange(float a, float b) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetRandom().Range(a, b) : a;
}

// The world position of the screen's top-right corner; the reference screen without a camera.
engine::Vec2 ScreenCorner(engine::Camera* cam) {
  if (!cam) return {ItemSpawnPoint::kRefHalfWidth, ItemSpawnPoint::kRefHalfHeight};
  engine::Vec2 px = cam->PixelSize();
  return cam->ScreenToWorldPoint({px.x, px.y, 0}).xy();
}

}  // namespace

// --- DataTimer ---------------------------------------------------------------------------------

void DataTimer::Active(bool bl) {
  active = bl;
  // GetNextTimer looks only at timeValue, not at `active`, so a switched-off timer must hold a
  // value above 0.
  if (!bl) timeValue = 1;
}

// The new wait replaces whatever was left, so lateness is not carried over. A pacer with TimeMin 2
// and scale 1.5 waits 3 seconds.
void DataTimer::Reset(float scale) {
  if (!active) return;
  if (timerID == BalloonSpawner::kSpawn)
    timeValue = TimeMin * scale;
  else
    timeValue = RandomRange(TimeMin * scale, TimeMax * scale);
}

void DataTimer::EnterFrame() { EnterFrame(DeltaTime()); }

void DataTimer::EnterFrame(float dt) {
  if (active) timeValue -= dt;
}

void DataTimer::DelayBy(float time) {
  if (active) timeValue += time;
}

void DataTimer::Fields(engine::FieldVisitor& f) {
  f("timerID", timerID);
  f("TimeMin", TimeMin);
  f("TimeMax", TimeMax);
  f("timeValue", timeValue);
  f("active", active);
}

// --- DataSpawnPoint ----------------------------------------------------------------------------

DataSpawnPoint DataSpawnPoint::Create(engine::Vec3 p1) { return Create(p1, 0, 0); }

DataSpawnPoint DataSpawnPoint::Create(engine::Vec3 p1, float minSpeedY, float maxSpeedY) {
  DataSpawnPoint p;
  p.p1 = p1;
  p.minSpeedY = minSpeedY;
  p.maxSpeedY = maxSpeedY;
  p.time = 0;
  return p;
}

void DataSpawnPoint::EnterFrame() { EnterFrame(DeltaTime()); }

void DataSpawnPoint::EnterFrame(float dt) {
  if (time > 0) time -= dt;
}

float DataSpawnPoint::GetSpeedScale() const { return RandomRange(minSpeedY, maxSpeedY); }

// --- ItemSpawnPoint ----------------------------------------------------------------------------

void ItemSpawnPoint::Fields(engine::FieldVisitor& f) {
  f("initialOffset", initialOffset);
  f("speedScaleMin", speedScaleMin);
  f("speedScaleMax", speedScaleMax);
}

void ItemSpawnPoint::Init() {
  engine::Vec2 e = ScreenCorner(engine::Camera::Main());
  // With a half width of 5.12, half the reference, an offset of -2 shrinks to -1 and x becomes
  // 4.12. The y offset is not scaled. The sums take the view as centred on the world origin.
  engine::Vec3 p{e.x + initialOffset.x * e.x / kRefHalfWidth, initialOffset.y - e.y, 0};
  node()->SetPosition(p);
  // Layout reads p1 rather than the node, so Init has to run before an ANGLE layout is built.
  p1 = p;
}

void ItemSpawnPoint::SetOffset() {
  engine::Vec3 p = node()->Position();
  // The inverse of Init at the reference size, so it is only right while the node stands where
  // that screen would put it.
  initialOffset = {p.x - kRefHalfWidth, p.y + kRefHalfHeight};
}

// --- BalloonSpawner ----------------------------------------------------------------------------

BalloonSpawner::BalloonSpawner(DataTimer& pacer, std::vector<DataTimer>& families)
    : _pacer(pacer), _families(families) {}

// A point already chosen in _freeIndex is not touched here; Unblock or Clear drops it when the
// layout changes.
void BalloonSpawner::Layout(BalloonMode mode,
                            const std::vector<engine::Ref<ItemSpawnPoint>>& authored,
                            engine::Camera* camera, float spaceX, float rowY) {
  _mode = mode;
  _points.clear();
  if (mode == BalloonMode::ANGLE) {
    for (auto& r : authored)
      if (ItemSpawnPoint* s = r.Get())
        _points.push_back(DataSpawnPoint::Create(s->p1, s->speedScaleMin, s->speedScaleMax));
  } else {
    double w = camera ? double(ScreenCorner(camera).x) : double(ItemSpawnPoint::kRefHalfWidth);
    double s = spaceX;
    // Leaves one space free at the left edge and at least one at the right. With w = 10.24 and
    // spaceX = 2, 16.48 / 2 truncates to 8, giving 9 points from -8.24 to 7.76. A spacing of 0 or
    // less gives no points.
    int count = s > 0 ? int((2 * w - 2 * s) / s) + 1 : 0;
    for (int k = 0; k < count; ++k)
      _points.push_back(DataSpawnPoint::Create({float(-w + s + k * s), rowY, 0}, 2, 3));
  }
  _freeIndexes.assign(_points.size(), -1);
}

void BalloonSpawner::StartTimers(BalloonMode mode, bool withSecondary) {
  if (mode == BalloonMode::VERTICAL) {
    for (auto& t : _families) {
      t.Active(true);
      if (t.timerID == kSecondary || t.timerID == kVehicleAction) t.Active(false);
    }
  } else {
    // Fun balloons (sun, moon, stars, gifts, music...) ride along in every world.
    for (auto& t : _families) t.Active(true);
    // No secondary set: the ride has no secondary balloons.
    if (!withSecondary)
      if (DataTimer* t = FindTimer(kSecondary)) t->Active(false);
  }
  _pacer.Active(true);
  // Comes after the switching, because Reset ignores inactive timers; those keep the 1 that
  // Active(false) gave them.
  for (auto& t : _families) t.Reset(1);
  _pacer.Reset(1);
}

// Order matters only between equal values, where GetNextTimer takes the later entry. Timers swap
// places here, so a pointer from FindTimer may afterwards refer to another family.
void BalloonSpawner::ShuffleFamilies() { WumoLibs::Utils::Shuffle(_families); }

void BalloonSpawner::Unblock() {
  for (auto& p : _points) p.time = 0;
  _freeIndex = -1;
}

void BalloonSpawner::Clear() {
  _points.clear();
  _freeIndex = -1;
}

DataTimer* BalloonSpawner::FindTimer(std::string_view id) {
  if (id == kSpawn) return &_pacer;
  for (auto& t : _families)
    if (t.timerID == id) return &t;
  return nullptr;
}

void BalloonSpawner::Step(float dt, float speedScale, int rising, const Pacing& pacing,
                          const Rise& rise) {
  for (auto& p : _points) p.EnterFrame(dt);
  // The chosen point is kept across frames until a balloon uses it.
  if (_freeIndex == -1) _freeIndex = FreeSpawnPlace();
  _pacer.EnterFrame(dt);
  for (auto& t : _families) t.EnterFrame(dt);
  // A sky popped clear does not stay empty for a whole interval.
  if (pacing.refillBelow > 0 && _pacer.timeValue > pacing.refillTime && rising < pacing.refillBelow)
    _pacer.timeValue = pacing.refillTime;
  // With all points blocked the pacer simply stays due, and the balloon rises in the first frame
  // that has a free point.
  if (!_pacer.Done() || _freeIndex == -1) return;
  DataTimer* timer = GetNextTimer();
  // A speedScale of 0.5 doubles the waits; zero or negative values count as 1, which avoids
  // dividing by zero.
  const float scale = 1.0f / (speedScale > 0 ? speedScale : 1.0f);
  // A copy, so the callback's argument stays valid even if `rise` changes the points.
  const DataSpawnPoint point = _points[size_t(_freeIndex)];
  if (timer) {
    rise(timer, point);
    // A fun balloon does not hold the other families back.
    if (timer->timerID != kFun) DelayTimeToItems(timer->timerID, pacing.delayTime);
    timer->Reset(scale);
    FillSpawnPointTimes(_freeIndex);
    _pacer.Reset(scale);
  } else {
    _pacer.Reset(scale);
    // The pacer was due but no family was, so the gap is filled with a balloon of no family.
    rise(nullptr, point);
    FillSpawnPointTimes(_freeIndex);
  }
  _freeIndex = -1;
}

DataTimer* BalloonSpawner::GetNextTimer() {
  DataTimer* best = nullptr;
  // Starting at 0 admits only due timers, and the bound then sinks to the most overdue one: of
  // -0.2 and -0.5, the second wins.
  float bound = 0;
  for (auto& t : _families)
    if (t.timeValue <= bound) {
      best = &t;
      bound = t.timeValue;
    }
  return best;
}

void BalloonSpawner::DelayTimeToItems(std::string_view timeID, float delayTime) {
  for (auto& t : _families)
    if (t.timerID != timeID && t.timerID != kFun) t.DelayBy(delayTime);
}

int BalloonSpawner::FreeSpawnPlace() {
  const size_t n = _points.size();
  if (_freeIndexes.size() != n) _freeIndexes.assign(n, -1);
  // Blocked points become -1, so after the shuffle the first non-negative entry is an even draw
  // among the free ones.
  for (size_t i = 0; i < n; ++i) _freeIndexes[i] = _points[i].time <= 0 ? int(i) : -1;
  WumoLibs::Utils::Shuffle(_freeIndexes);
  for (int v : _freeIndexes)
    if (v >= 0) return v;
  return -1;
}

// Corrects a single step past either end: -1 becomes 3 and 4 becomes 0.
int BalloonSpawner::GetRealIndex(int index) {
  if (index < 0) return index + 4;
  if (index > 3) return index - 4;
  return index;
}

void BalloonSpawner::FillSpawnPointTimes(int index) {
  const int n = int(_points.size());
  if (_mode == BalloonMode::VERTICAL) {
    // Adds to any time still left. Using point 2 blocks points 0 to 4 for another 0.16, 0.4, 0.8,
    // 0.4 and 0.16 seconds; neighbours beyond the row's ends are skipped.
    for (int i = 0; i < 5; ++i) {
      int j = index - 2 + i;
      if (j < 0 || j >= n) continue;
      _points[size_t(j)].time += kTimeFillsClassic[i] * 0.8f;
    }
  } else {
    // Using point 0 adds 0.08 seconds to point 3, 0.8 to point 0 and 0.08 to point 1. The range
    // check covers layouts with fewer than four points.
    for (int i = 0; i < 3; ++i) {
      int j = GetRealIndex(index - 1 + i);
      if (j < 0 || j >= n) continue;
      _points[size_t(j)].time += kTimeFills[i] * 0.8f;
    }
  }
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemSpawnPoint);
