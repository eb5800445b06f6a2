/*
 * Drops pooled candies from random columns until the rain's time is up. Play builds the columns on
 * first use and arms the timers. Each Update then picks a free column, moves the falling candies,
 * and starts an idle one when the interval timer is due. A start blocks the columns around it for
 * a moment, so that neighbouring candies do not fall side by side. ItemCandy does not move by
 * itself: CandyRain calls its EnterFrame.
 */
#include "balloons/candy_rain.h"

#include <cmath>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

ENGINE_REGISTER_COMPONENT(popride::ItemCandy);
ENGINE_REGISTER_COMPONENT(popride::CandyRain);

namespace popride {

namespace {

float DeltaTime() { return engine::Engine::Current()->Time().deltaTime; }

// The world x of the screen's right edge.
float ScreenRightEdge() {
  if (auto* cam = engine::Camera::Main()) return cam->ViewportToWorldPoint({1, 1, 0}).x;
  engine::CameraView view;
  view.screen = engine::Engine::Current()->ScreenSize();
  return view.center.x + view.HalfWidth();
}

}  // namespace

// --- ItemCandy -------------------------------------------------------------------------------------

void ItemCandy::Fields(engine::FieldVisitor& f) {
  f("SR", SR);
  f("powerRotation", powerRotation);
  f("speedRotation", speedRotation);
  f("gravityY", gravityY);
}

// Resets everything the previous fall left behind, since the same candy is used again and again:
// the fall step returns to zero and the swing gets a new phase.
void ItemCandy::Activate(std::shared_ptr<engine::Sprite> sp, engine::Vec3 p) {
  node()->SetActive(true);
  if (SR) SR->SetSprite(std::move(sp));
  _rotation = {};
  node()->SetLocalRotation(0);
  // A random phase keeps candies that start close together from swinging in step.
  _timeValue = engine::Engine::Current()->GetRandom().Range(0.f, 4.5f);
  if (SR) SR->node()->SetLocalRotation(std::sin(_timeValue) * powerRotation);
  _accelerationY = 0;
  _position = p;
  node()->SetPosition(p);
  active = true;
  node()->SetLocalScale(1.2f);
}

void ItemCandy::EnterFrame() {
  if (!active) return;
  const float dt = DeltaTime();
  _timeValue += dt * speedRotation;
  if (SR) SR->node()->SetLocalRotation(std::sin(_timeValue) * powerRotation);
  // With gravityY at -0.4 the step has grown to -0.2 units per frame after half a second.
  _accelerationY += gravityY * dt;
  // A per-frame step, as authored: the fall speeds up by gravityY per second, frame by frame.
  _position.y += _accelerationY;
  node()->SetPosition(_position);
}

void ItemCandy::Hide() {
  node()->SetActive(false);
  active = false;
}

// --- CandyRain -------------------------------------------------------------------------------------

void CandyRain::Fields(engine::FieldVisitor& f) {
  f("arraySprites", arraySprites);
  f("arrayItemCandy", arrayItemCandy);
  f("candyTime", candyTime);
  f("dataTimer", dataTimer);
}

// Spaces the columns evenly from the left edge, taking the view as centred on x = 0. With the
// right edge at 9, 18 / 1.6 truncates to 11, less one gives 10 columns, at x = -7.4 up to 7. Very
// narrow views give no columns, and Update then starts no candy.
void CandyRain::BuildColumns() {
  const double w = ScreenRightEdge();
  const int count = int(std::trunc(2 * w / double(kColumnSpacing))) - 1;
  _arraySpawnPoints.clear();
  for (int i = 1; i <= count; ++i)
    _arraySpawnPoints.push_back(
        DataSpawnPoint::Create(engine::Vec3{float(i * double(kColumnSpacing) - w), 0, 0}));
  _init = true;
}

// Restarts the rain, also while one is running: candies already in the air keep falling, but the
// column blocks, the duration and the interval start afresh.
void CandyRain::Play() {
  if (!_init) BuildColumns();
  for (auto& c : _arraySpawnPoints) c.time = 0;
  node()->SetActive(true);
  _candyTimeValue = candyTime;
  _state = 1;
  _freeIndex = -1;
  dataTimer.Reset(1);
}

void CandyRain::Hide() {
  // The candies go back to the pool too: a later rain must not pick up old ones mid-air.
  for (auto& ref : arrayItemCandy)
    if (ItemCandy* c = ref.Get()) c->Hide();
  node()->SetActive(false);
  _state = 0;
  _freeIndex = -1;
}

// Blocks the chosen column for 0.2 s, its direct neighbours for 0.1 s and the next ones out for
// 0.04 s. Columns beyond either end are skipped.
void CandyRain::Block(int index) {
  const int n = int(_arraySpawnPoints.size());
  for (int i = 0; i < 5; ++i) {
    const int j = index - 2 + i;
    if (j < 0 || j >= n) continue;
    _arraySpawnPoints[size_t(j)].time = _arrayTimeFills[i] * 0.2f;
  }
}

void CandyRain::Update() {
  if (_state == 0) return;
  const float dt = DeltaTime();
  const int columns = int(_arraySpawnPoints.size());

  // One random try per frame: if the column drawn is still blocked, the index stays -1 and the
  // next frame draws again. A column once found is kept until a candy starts in it.
  if (_freeIndex == -1 && columns > 0) {
    const int pick = engine::Engine::Current()->GetRandom().Range(0, columns);
    if (_arraySpawnPoints[size_t(pick)].time <= 0) _freeIndex = pick;
  }
  for (auto& c : _arraySpawnPoints)
    if (c.time > 0) c.time -= dt;

  // Counts idle candies after this frame's move, so one that has just dropped below kBottom
  // already counts. Empty references are left out here and in the total below, which keeps the two
  // comparable.
  int inactive = 0;
  for (auto& ref : arrayItemCandy) {
    ItemCandy* candy = ref.Get();
    if (!candy) continue;
    candy->EnterFrame();
    if (candy->active && candy->node()->Position().y <= kBottom) candy->Hide();
    if (!candy->active) ++inactive;
  }

  dataTimer.EnterFrame();

  if (dataTimer.Done() && _freeIndex != -1 && _state != 2) {
    ItemCandy* free = nullptr;
    for (auto& ref : arrayItemCandy)
      if (ref && !ref->active) {
        free = ref.Get();
        break;
      }
    // No idle candy: the timer stays due and the next frames try again.
    if (free) {
      std::shared_ptr<engine::Sprite> sp;
      if (!arraySprites.empty())
        sp = arraySprites[size_t(
            engine::Engine::Current()->GetRandom().Range(0, int(arraySprites.size())))];
      free->Activate(std::move(sp),
                     engine::Vec3{_arraySpawnPoints[size_t(_freeIndex)].p1.x, kTop, 0});
      --inactive;
      // Needs the index of the column just used, so it must run before _freeIndex is cleared.
      Block(_freeIndex);
      dataTimer.Reset(1);
      _freeIndex = -1;
    }
  }

  _candyTimeValue -= dt;
  // The first frame past the time only switches to state 2. From the next frame on, the rain hides
  // as soon as every candy in the pool is idle.
  if (_candyTimeValue <= 0) {
    int total = 0;
    for (auto& ref : arrayItemCandy)
      if (ref) ++total;
    if (inactive >= total && _state == 2)
      Hide();
    else
      _state = 2;
  }
}

}  // namespace popride
