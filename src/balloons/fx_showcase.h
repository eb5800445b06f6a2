// A development scene driver (assets/scenes/FxTest.json): plays the weather and fun effects on
// an authored timeline, so they can be watched and captured without a ride.
//
//   "steps": [{"time": 0.5, "action": "rain"}, {"time": 2, "action": "gift", "position": [-4, 0]}]
//
// Actions: "rain", "snow", "candy", "rainbow", "gift", "anim" (index: which of `anims`),
// "mark" (the value mark from `position` to `target`), "mark2" (the special mark), "stop" (all
// weather), "sun" (the sun's Init). An unknown action is logged once and skipped.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"

namespace popride {

class WeatherSystem;
class ItemPresent;
class ItemAnim;
class ItemCorrect;
class ItemSun_BeesAndFlowers;

class FxShowcase : public engine::Component {
 public:
  struct Step {
    float time = 0;
    std::string action;
    engine::Vec3 position;
    engine::Vec3 target;
    int index = 0;
    void Fields(engine::FieldVisitor& f);
  };

  void Fields(engine::FieldVisitor& f) override;

  engine::Ref<WeatherSystem> weather;
  std::vector<engine::Ref<ItemPresent>> presents;
  std::vector<engine::Ref<ItemAnim>> anims;
  engine::Ref<ItemCorrect> mark;
  engine::Ref<ItemSun_BeesAndFlowers> sun;
  std::shared_ptr<engine::Sprite> giftSprite;
  std::shared_ptr<engine::Sprite> markSprite;
  engine::Color markColor{1, 0.4f, 0.3f, 1};
  std::vector<Step> steps;

 protected:
  void Update() override;

 private:
  void Run(const Step& s);
  float _time = 0;
  size_t _next = 0;
};

}  // namespace popride
