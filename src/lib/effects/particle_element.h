// The animator-driven twin of ItemParticleSystem: an effect whose look is an authored animation
// started by the trigger "Boom". Play() (re)starts it, also on an inactive node; with `time` > 0 it
// stops itself that long after it starts. Stopping always deactivates the node, and deactivating
// the node stops it.
//
// Authored fields: "anim" (the animator; empty: the one on this node), "time".
#pragma once

#include "platform/core/animation.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

class ParticleElement : public engine::Component {
 public:
  static constexpr const char* kTrigger = "Boom";

  void Fields(engine::FieldVisitor& f) override;

  void Play();
  void Stop();

  engine::Ref<engine::Animator> anim;
  float time = 0;

  bool IsActive() const { return _isActive; }
  bool IsOn() const { return _isOn; }
  bool IsPlaying() const { return _isPlaying; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlayEffect();
  void CancelSelfStop();

  bool _isActive = false;
  bool _isOn = false;
  bool _isPlaying = false;
  engine::SequenceHandle _selfStop;
};

}  // namespace WumoLibs
