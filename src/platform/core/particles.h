// Particle effects: a ParticleSystem component emits sprite particles from a fixed pool, and the
// ParticleWorld steps every enabled system once a frame (frame step 6), in the order they were
// enabled. Nothing is allocated per frame: the pool is sized when the component wakes (and again
// only if maxParticles changes); a full pool drops new particles.
//
// Authored fields (all optional; ranges are [min, max] and a value is drawn uniformly per
// particle, [a, a] for a constant):
//   "duration" 5 (s, one emission cycle), "looping" true, "playOnAwake" true, "maxParticles" 200,
//   "startLifetime" [5, 5] (s), "startSpeed" [5, 5] (units/s), "startSize" [1, 1] (units),
//   "startRotation" [0, 0] (degrees), "angularVelocity" [0, 0] (degrees/s),
//   "startColorMode" "constant" | "randomBetweenTwo", "startColor", "startColor2",
//   "gravity" 0 (multiplier of 9.81 units/s² downwards, in world space),
//   "rateOverTime" 10 (particles/s), "bursts" [{"time", "count", "cycles" 1, "interval" 0.01}],
//   "shape" "point" | "circle" | "box" | "cone" (default cone), "radius" 1, "boxSize" [1, 1],
//   "coneAngle" 25 (degrees either side of the direction), "direction" [0, 1] (local),
//   "randomDirection" false,
//   "colorOverLifetime" [{"time": 0..1, "color": ...}] (multiplies the start colour; empty: none),
//   "sizeOverLifetime" {"keys": ...} (a curve over 0..1 of the lifetime multiplying the start size;
//   empty: none), "simulationSpace" "local" | "world", "simulationSpeed" 1,
//   "sprite" (resource path; none draws flat squares), "sortingLayer" (a name), "sortingOrder".
//
// Shapes emit in the node's local space: a point from the origin along "direction"; a circle from
// inside the radius, outwards; a box from inside boxSize along "direction"; a cone from a base
// line of width 2 x radius across "direction", spreading up to coneAngle at the base's ends.
// Local-space particles move with the node; world-space particles stay where they were emitted.
//
// Play, Stop and Clear act on the systems of the node's descendants too when withChildren is set
// (inactive ones included). A system whose node is deactivated stops and clears; with playOnAwake
// it starts again each time it is enabled.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/curve.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/render_types.h"

namespace engine {

class ParticleWorld;
class Random;
class Renderer;

enum class ParticleShape { Point, Circle, Box, Cone };
template <>
struct EnumNames<ParticleShape> {
  static constexpr const char* const names[] = {"point", "circle", "box", "cone", nullptr};
};

enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
  static constexpr const char* const names[] = {"local", "world", nullptr};
};

enum class StartColorMode { Constant, RandomBetweenTwo };
template <>
struct EnumNames<StartColorMode> {
  static constexpr const char* const names[] = {"constant", "randomBetweenTwo", nullptr};
};

enum class StopBehavior { StopEmitting, StopEmittingAndClear };

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  int cycles = 1;  // how many times it fires, every `interval` seconds
  float interval = 0.01f;
  void Fields(FieldVisitor& f);
};

struct GradientKey {
  float time = 0;  // 0..1
  Color color;
  void Fields(FieldVisitor& f);
};

// Linear blend between keys sorted by time; white when empty.
Color EvaluateGradient(const std::vector<GradientKey>& keys, float t);

struct ParticleSettings {
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  int maxParticles = 200;

  Vec2 startLifetime{5, 5};
  Vec2 startSpeed{5, 5};
  Vec2 startSize{1, 1};
  Vec2 startRotation{0, 0};
  Vec2 angularVelocity{0, 0};
  StartColorMode startColorMode = StartColorMode::Constant;
  Color startColor;
  Color startColor2;
  float gravity = 0;

  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;

  ParticleShape shape = ParticleShape::Cone;
  float radius = 1;
  Vec2 boxSize{1, 1};
  float coneAngle = 25;
  Vec2 direction{0, 1};
  bool randomDirection = false;

  std::vector<GradientKey> colorOverLifetime;
  Curve sizeOverLifetime;

  SimulationSpace simulationSpace = SimulationSpace::Local;
  float simulationSpeed = 1;

  std::shared_ptr<Sprite> sprite;
  int sortingLayer = -1;  // -1: the "Default" layer
  int sortingOrder = 0;

  void Fields(FieldVisitor& f);
};

struct Particle {
  Vec2 position;  // local or world units, as the simulation space says
  Vec2 velocity;
  float rotation = 0;  // degrees
  float angularVelocity = 0;
  float size = 1;
  Color color;
  float age = 0;
  float lifetime = 1;
};

class ParticleSystem : public Component, public IWorldDrawable {
 public:
  ~ParticleSystem() override;
  void Fields(FieldVisitor& f) override { settings.Fields(f); }

  // What the system does. Change freely; a new maxParticles takes effect on the next step.
  ParticleSettings settings;

  // Starts emitting from the start of a cycle (no-op while already emitting).
  void Play(bool withChildren = true);
  void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
  // Removes every live particle; emission goes on.
  void Clear(bool withChildren = true);
  // Emits count particles now (if the component is awake and enabled), playing or not.
  void Emit(int count);

  // Play() was called and neither Stop() nor the end of a non-looping run (emission over, last
  // particle gone) has come since.
  bool IsPlaying() const { return _playing; }
  bool IsEmitting() const { return _emitting; }
  // Emitting or has live particles (itself or, withChildren, any descendant system).
  bool IsAlive(bool withChildren = true) const;
  bool IsStopped() const { return !_playing && _alive == 0; }
  int ParticleCount() const { return _alive; }
  int Capacity() const { return int(_pool.size()); }
  // Sizes the particle pool for settings.maxParticles now; otherwise the first wake does it, which
  // for a pooled effect is in the middle of a ride. Copies made from templates call it.
  void ReservePool() { EnsurePool(); }
  const Particle& GetParticle(int i) const { return _pool[size_t(i)]; }
  // Seconds into the current emission cycle.
  float Time() const { return _time; }

  void SetStartColor(Color c);
  Color StartColor() const { return settings.startColor; }
  void SetSimulationSpeed(float speed) { settings.simulationSpeed = speed; }
  float SimulationSpeed() const { return settings.simulationSpeed; }

  // One simulation step (what ParticleWorld::Step does for each system).
  void Simulate(float dt);

  // IWorldDrawable
  int SortingLayer() const override;
  int SortingOrder() const override { return settings.sortingOrder; }
  void DrawWorld(WorldDrawList& out) override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void PlaySelf();
  void StopSelf(StopBehavior behavior);
  void EnsurePool();
  void SetDrawn(bool drawn);
  // Emission of the cycle time window (from, to]; [from, to] when inclusive.
  void EmitWindow(float from, float to, bool inclusive, float cycleLength);
  void EmitOne(Random& rng);

  std::vector<Particle> _pool;  // fixed capacity; the first _alive entries are live, oldest first
  int _alive = 0;
  bool _playing = false;
  bool _emitting = false;
  bool _cycleStart = true;  // the next emission window includes time 0
  float _time = 0;
  float _rateCarry = 0;
  Renderer* _renderer = nullptr;  // while registered as a drawable

  // Cached for the emissions of one step.
  Affine2D _emitFrame;
  float _emitScale = 1;

  friend class ParticleWorld;
  ParticleWorld* _world = nullptr;
  size_t _worldIndex = 0;
};

// Steps every enabled particle system in the order they were enabled (frame step 6).
class ParticleWorld {
 public:
  void Step(float dt);
  size_t Count() const { return _count; }
  // Live particles over all systems.
  int ParticleCount() const;

  void Register(ParticleSystem* s);
  void Unregister(ParticleSystem* s);

 private:
  void Compact();

  std::vector<ParticleSystem*> _list;  // holes (nullptr) while stepping, compacted afterwards
  size_t _count = 0;
  bool _stepping = false;
  bool _holes = false;
};

}  // namespace engine
