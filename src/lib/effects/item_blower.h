// The loading overlay's animation: a pump whose handle goes up and down, a hose that twitches
// with each stroke, and a balloon that grows a little with every stroke while the overlay shows.
//
// Authored fields: "TR_Mover" (the handle), "TR_Balloon" (the balloon being inflated),
// "TR_AirLine" (the hose).
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace WumoLibs {

class ItemBlower : public engine::Component {
 public:
  static constexpr float kStroke = 0.5f;          // seconds per half stroke
  static constexpr float kStartScale = 0.5f;      // the balloon at the start of a loading
  static constexpr float kGrowPerStroke = 0.12f;  // added to the balloon's scale per stroke
  // A long loading would grow the balloon off the panel: past this it starts a fresh balloon.
  static constexpr float kMaxScale = 1.4f;

  void Fields(engine::FieldVisitor& f) override;

  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }
  // The scale the balloon is tweening to.
  float BalloonTarget() const { return _balloonTarget; }

  engine::Ref<engine::Node> TR_Mover;
  engine::Ref<engine::Node> TR_Balloon;
  engine::Ref<engine::Node> TR_AirLine;

 protected:
  void OnDisable() override;

 private:
  void Pump();

  bool _playing = false;
  float _balloonTarget = kStartScale;
};

}  // namespace WumoLibs
