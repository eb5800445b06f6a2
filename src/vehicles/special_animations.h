// The flip and the dance: tween sequences built on the fly from a vehicle's tuning values. In the
// flip the vehicle crouches, jumps on the spot and somersaults backwards; in the dance it hops
// forward twice and comes back in one big spinning hop. SpecialAnimations is the wheeled player
// (with a shadow that follows along the ground); the variants leave out details that do not suit
// aircraft, ships and submarines.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/easing.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/tween.h"

namespace engine {
class Node;
}

namespace popride {

// One data asset per vehicle template.
struct SpecialAnimationOptions {
  float _jumpDuration = 1.0f;
  float _jumpForce = 3.0f;
  float _flipDuration = 0.8f;
  float _flipStartTime = 0.3f;
  engine::Ease _jumpEase = engine::Ease::Linear;
  std::vector<std::string> _onJumpSfxes;
  std::vector<std::string> _onJumpDownSfxes;
  std::vector<std::string> _onFlipRotateSfxes;
  float _jump1Force = 3.5f;
  float _jump1Duration = 1.0f;
  float _jump2Force = 3.5f;
  float _jump2Duration = 1.0f;
  float _jump3Force = 5.0f;
  float _jump3Duration = 1.0f;
  engine::Ease _danceJump1Ease = engine::Ease::Default;
  engine::Ease _danceJump2Ease = engine::Ease::Default;
  engine::Ease _danceJump3Ease = engine::Ease::Default;
  std::vector<std::string> _jumpSfxes;

  void Fields(engine::FieldVisitor& f);

  float JumpDuration() const { return _jumpDuration; }
  float JumpForce() const { return _jumpForce; }
  float FlipDuration() const { return _flipDuration; }
  float FlipstartTime() const { return _flipStartTime; }
  engine::Ease JumpEase() const { return _jumpEase; }
  float Jump1Force() const { return _jump1Force; }
  float Jump1Duration() const { return _jump1Duration; }
  float Jump2Force() const { return _jump2Force; }
  float Jump2Duration() const { return _jump2Duration; }
  float Jump3Force() const { return _jump3Force; }
  float Jump3Duration() const { return _jump3Duration; }
  engine::Ease DanceJump1Ease() const { return _danceJump1Ease; }
  engine::Ease DanceJump2Ease() const { return _danceJump2Ease; }
  engine::Ease DanceJump3Ease() const { return _danceJump3Ease; }
  // A random entry each time; "" for an empty list (nothing plays).
  std::string FlipJumpSfx() const;
  std::string FlipJumpDownSfx() const;
  std::string FlipRotateSfx() const;
  std::string DanceJumpSfx() const;
};

class SpecialAnimations {
 public:
  using Callback = std::function<void()>;

  // Fixed distances of the dance's two forward hops, world units.
  static constexpr float kDanceHop1 = 5.0f;
  static constexpr float kDanceHop2 = 7.0f;
  static constexpr float kCrouchTime = 0.15f;
  static constexpr float kCrouch = 0.9f;
  static constexpr float kUncrouchTime = 0.4f;

  // `owner` (the animator that keeps this player) owns the callbacks of the sequences it runs.
  SpecialAnimations(const engine::Object* owner, engine::Node* targetObj, engine::Node* baseObj,
                    engine::Node* shadow, std::shared_ptr<SpecialAnimationOptions> options);
  // Stops what is playing, like Stop().
  virtual ~SpecialAnimations();
  SpecialAnimations(const SpecialAnimations&) = delete;
  SpecialAnimations& operator=(const SpecialAnimations&) = delete;

  virtual void PerformFlip(Callback onComplete);
  virtual void PerformDance(Callback onComplete);
  // Kills the flip or dance that is playing and its landing wobble; neither completes.
  void Stop();
  bool IsPlaying() const;

  engine::Node* Target() const { return _targetObj.Get(); }
  engine::Node* Base() const { return _baseObj.Get(); }
  engine::Node* Shadow() const { return _shadow.Get(); }
  const SpecialAnimationOptions& Options() const { return *_options; }

 protected:
  struct FlipParts {
    bool landingSquash = true;
    bool landingWobble = true;
  };
  // The flip with the variant's parts; `beforeEnd` runs after the landing sound, before
  // onComplete.
  void RunFlip(FlipParts parts, Callback beforeEnd, Callback onComplete);
  void RunDance(bool withShadow, Callback onComplete);
  // Ends a landing wobble left over from the last flip, so the pivot starts from rest.
  void SettlePivot();
  static void PlaySfx(const std::string& name, float delay);

  engine::Ref<engine::Node> _targetObj;
  engine::Ref<engine::Node> _baseObj;
  engine::Ref<engine::Node> _shadow;
  std::shared_ptr<SpecialAnimationOptions> _options;
  // The pivot's scale and rotation at rest, taken when the player is made.
  engine::Vec3 _pivotRestScale{1, 1, 1};
  float _pivotRestRotation = 0;
  const engine::Object* _owner;
  // Shared with the flip's completion, which starts the wobble after this call returned.
  std::shared_ptr<engine::TweenHandle> _wobble = std::make_shared<engine::TweenHandle>();
  engine::TweenHandle _running;
};

class AircraftSpecialAnimations : public SpecialAnimations {
 public:
  AircraftSpecialAnimations(const engine::Object* owner, engine::Node* targetObj,
                            engine::Node* baseObj,
                            std::shared_ptr<SpecialAnimationOptions> options);
  void PerformFlip(Callback onComplete) override;
  void PerformDance(Callback onComplete) override;
};

class SeaShipSpecialAnimator : public SpecialAnimations {
 public:
  SeaShipSpecialAnimator(const engine::Object* owner, engine::Node* targetObj,
                         engine::Node* baseObj, std::shared_ptr<SpecialAnimationOptions> options);
  void PerformFlip(Callback onComplete) override;
  void PerformDance(Callback onComplete) override;
};

class SubmarineSpecialAnimations : public SpecialAnimations {
 public:
  SubmarineSpecialAnimations(const engine::Object* owner, engine::Node* targetObj,
                             engine::Node* baseObj,
                             std::shared_ptr<SpecialAnimationOptions> options, Callback moveAnim,
                             Callback stopAnim);
  void PerformFlip(Callback onComplete) override;
  void PerformDance(Callback onComplete) override;

 private:
  Callback _moveAnim;
  Callback _stopAnim;
};

}  // namespace popride
