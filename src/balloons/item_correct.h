// The flying mark: carries a popped balloon's picture to its progress-bar slot (the value mark) or
// up and out of the screen (the special mark). The balloon system holds two authored instances,
// SC_ItemCorrect and SC_ItemCorrectSecond; both live in the template
// "templates/balloons/fx/ItemCorrect" (placed twice in "templates/balloons/BalloonSystem").
//
// A new flight cuts the previous one short: its completion runs at once (so a slot still fills
// and a vehicle action still arrives exactly once). A flight killed from outside (the ride clears
// every tween) drops its completion, so nothing of an old ride reaches the next one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/render_types.h"
#include "platform/core/tween.h"

namespace engine {
class SpriteRenderer;
}

namespace popride {

class ItemCorrect : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // The value mark, 1.2 s: to the world origin growing to 2.5 (0.5 s), then into `to` shrinking
  // to 0.3 (from 0.7 s). isSimple: the picture starts white and takes on `color` on the way;
  // otherwise it is tinted `color` from the start. `callback` runs after the node is hidden.
  void Activate(engine::Vec3 from, engine::Vec3 to, std::shared_ptr<engine::Sprite> sp,
                engine::Color color, bool isSimple, std::function<void()> callback);
  // The special mark, 1.1 s: up to (0, 2) growing to 2.5, then shoots off to (0, 8) shrinking to
  // nothing (0.87 s to 0.99 s). `to` is not used.
  void Activate2(engine::Vec3 from, engine::Vec3 to, std::shared_ptr<engine::Sprite> sp,
                 engine::Color color, bool isSimple, std::function<void()> callback);
  // Shows the balloon-shaped body behind the picture, tinted (colour sets).
  void SetColorBalloonData(engine::Color colorBody);
  // Deactivates the node (a running flight goes on and still completes).
  void Hide();

  // A flight has started and not yet completed or been cut off.
  bool IsFlying() const;

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::SpriteRenderer> SR_Value;  // the picture carried
  engine::Ref<engine::Node> TR_Glow;             // turns while the mark flies
  engine::Ref<engine::SpriteRenderer> SR_Body;   // balloon body behind the picture (colour sets)

 private:
  // Steps 1 and 2 of both flights; runs a cut-off flight's completion.
  void Prepare(engine::Vec3 from, std::shared_ptr<engine::Sprite> sp, engine::Color color,
               bool isSimple);
  void Arm(engine::Tween& s, std::function<void()> callback);
  void Land();

  std::function<void()> _callback;  // the running flight's completion
  engine::TweenHandle _flight;
  uint32_t _flightCount = 0;
};

}  // namespace popride
