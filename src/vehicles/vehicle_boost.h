// How a vehicle shows a boost. Wheeled vehicles stretch a speed streak out sideways during the
// boost; the others run a particle effect whenever they move and speed its particles up while
// the boost lasts.
#pragma once

#include <memory>
#include <vector>

#include "lib/effects/item_particle_system.h"
#include "lib/effects/particle_element.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace popride {

struct BoostCurve;

class VehicleBoost : public engine::Component {
 public:
  virtual void Init() = 0;
  virtual void EnableEffect() = 0;
  virtual void DisableEffect() = 0;
};

class IParticleBoost {
 public:
  virtual ~IParticleBoost() = default;
  virtual void StartMoveParticles() = 0;
  virtual void SlowDownParticles() = 0;
  virtual void SpeedUpParticles() = 0;
};

// The speed streak of wheeled vehicles: grows out over the curve's surge, plays, and shrinks away
// over its last segment.
class JeepBoost : public VehicleBoost {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void Init() override;
  void EnableEffect() override;
  void DisableEffect() override;

  WumoLibs::ParticleElement* Effect() const { return _boostEffect.Get(); }
  engine::Vec3 StartScale() const { return _startScale; }
  // Seconds the streak takes to grow: the time of the curve's third key.
  float GrowTime() const;
  // Seconds it takes to shrink: the curve's last segment.
  float ShrinkTime() const;
  const std::shared_ptr<BoostCurve>& GetBoostCurve() const { return _boostCurve; }

 protected:
  void OnDestroy() override;

  engine::Ref<WumoLibs::ParticleElement> _boostEffect;
  std::shared_ptr<BoostCurve> _boostCurve;
  engine::Vec3 _startScale{1, 1, 1};
};

class ParticleBoost : public VehicleBoost, public IParticleBoost {
 public:
  void Fields(engine::FieldVisitor& f) override;
  void EnableEffect() override;
  void DisableEffect() override;
  void StartMoveParticles() override;
  void SlowDownParticles() override;
  void SpeedUpParticles() override;

  WumoLibs::ItemParticleSystem* Effect() const { return _boostEffect.Get(); }
  float Coeff() const { return _coeff; }

 protected:
  engine::Ref<WumoLibs::ItemParticleSystem> _boostEffect;
  float _coeff = 1.5f;
};

class AircraftBoost : public ParticleBoost {
 public:
  void Init() override { _coeff = 1.5f; }
};

class SeaShipBoost : public ParticleBoost {
 public:
  void Init() override { _coeff = 1.8f; }
};

class SubmarineBoost : public ParticleBoost {
 public:
  void Init() override { _coeff = 1.5f; }
};

}  // namespace popride
