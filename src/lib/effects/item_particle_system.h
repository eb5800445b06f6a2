// A particle effect the game plays, stops and lets stop itself: a component on a node holding one
// or more particle systems that act together. Every pop, correct drop and celebration goes
// through it (or through its animator-driven twin, ParticleElement).
//
// Play() (re)starts the effect from the beginning, exactly once, also on a node that was
// inactive (activating it starts it). An effect asked to play while its node is inactive in the
// hierarchy starts when the node becomes active. Deactivating the node stops the effect; it does
// not start again when the node comes back unless Play() is called.
//
// With `time` > 0 the effect stops itself `time` seconds of game time after it starts: with
// `autoStopWithAnimation` the systems stop emitting and their live particles play out, without it
// the node is deactivated at once.
//
// Authored fields: "arrayParticles" (particle systems; empty: every system on the node and below
// it), "time", "autoStopWithAnimation". The component decides when its systems play, so their
// playOnAwake is switched off when it wakes.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/particles.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

class ItemParticleSystem : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Play();
  // anim: stop emitting and let live particles finish; otherwise deactivate the node.
  void Stop(bool anim = false);
  // Stops at once and forgets the request.
  void Hide();
  // The start colour of every particle system of the effect.
  void SetColor(engine::Color color);

  // Played and stopped together.
  std::vector<engine::Ref<engine::ParticleSystem>> arrayParticles;
  // Seconds after the start at which the effect stops itself; 0 or less: never.
  float time = 0;
  bool autoStopWithAnimation = false;

  // The node is active (kept by the enable and disable handlers).
  bool IsActive() const { return _isActive; }
  // The effect has been asked to play.
  bool IsOn() const { return _isOn; }
  // The current request has started the particles.
  bool IsPlaying() const { return _isPlaying; }
  bool SelfStopPending() const;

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
