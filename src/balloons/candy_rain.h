// The candy rain: candies fall from columns across the top of the screen, swinging as they go,
// for `candyTime` seconds; then no new candy starts and the rain hides itself once the last one
// has fallen out. Authored in "templates/balloons/fx/Weather" (node "CandyRain", with its pool
// of ItemCandy children).
#pragma once

#include <memory>
#include <vector>

#include "balloons/balloon_spawner.h"
#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"

namespace engine {
class SpriteRenderer;
}

namespace popride {

class ItemCandy : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Activate(std::shared_ptr<engine::Sprite> sp, engine::Vec3 p);
  void Hide();
  // One frame of swing and fall (only while active).
  void EnterFrame();

  bool active = false;

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::SpriteRenderer> SR;  // the candy picture, which swings
  float powerRotation = 25;                // degrees
  float speedRotation = 4;                 // radians per second
  float gravityY = -0.4f;                  // change of the per-frame fall step, per second

  float AccelerationY() const { return _accelerationY; }

 private:
  engine::Vec3 _position;
  engine::Vec3 _rotation;
  float _accelerationY = 0;
  float _timeValue = 0;
};

class CandyRain : public engine::Component {
 public:
  // A candy below this world y has fallen out of the screen.
  static constexpr float kBottom = -9;
  // Where new candies start.
  static constexpr float kTop = 8.4f;
  static constexpr float kColumnSpacing = 1.6f;

  void Fields(engine::FieldVisitor& f) override;

  void Play();
  void Hide();

  // 0 off, 1 raining, 2 no new candies (waiting for the last ones to fall out).
  int State() const { return _state; }
  const std::vector<DataSpawnPoint>& Columns() const { return _arraySpawnPoints; }

  // --- Authored ----------------------------------------------------------------------------------
  std::vector<std::shared_ptr<engine::Sprite>> arraySprites;
  std::vector<engine::Ref<ItemCandy>> arrayItemCandy;
  float candyTime = 4;  // seconds
  DataTimer dataTimer;  // the interval between two candies

 protected:
  void Update() override;

 private:
  void BuildColumns();
  void Block(int index);

  std::vector<DataSpawnPoint> _arraySpawnPoints;
  int _state = 0;
  int _freeIndex = -1;
  float _candyTimeValue = 0;
  bool _init = false;
  const float _arrayTimeFills[5] = {0.2f, 0.5f, 1.0f, 0.5f, 0.2f};
};

}  // namespace popride
