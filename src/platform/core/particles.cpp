/*
 * Emits, ages and draws sprite particles kept in one pool per component. Enabling a component adds
 * it to the engine's world list and to the renderer; the world then calls Simulate on each
 * registered system, which moves and expires live particles first and emits new ones afterwards.
 * Live particles fill the front of the pool and _alive marks where they end, so emitting appends,
 * expiring compacts and clearing just sets the count to zero. EmitOne relies on its callers to
 * have checked for a free slot and cached the node's frame.
 */
#include "platform/core/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/render.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// A loop shorter than a frame would emit many cycles at once; beyond this they are skipped.
constexpr int kMaxCyclesPerStep = 16;
constexpr int kMaxParticlesLimit = 100000;

// Equal ends return without using a random number, so making a field constant shifts the numbers
// later draws get. The ends may come in either order: [5, 2] draws between 2 and 5.
float Draw(Random& rng, Vec2 range) {
  return range.x == range.y ? range.x
                            : rng.Range(std::min(range.x, range.y), std::max(range.x, range.y));
}

// Positive angles turn counterclockwise with y up: (0, 1) by 90 degrees gives (-1, 0).
Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDeg2Rad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Vec2 Normalized(Vec2 v, Vec2 fallback) {
  float l = v.Length();
  return l > 1e-6f ? v / l : fallback;
}

// Visits the node's own systems, then each child's subtree, depth first. Only destroyed components
// are skipped; whether a system is enabled is not checked.
template <class Fn>
void ForEachSystem(Node* n, Fn&& fn) {
  for (size_t i = 0; i < n->Components().size(); ++i) {
    Component* c = n->Components()[i].get();
    if (c->IsDestroyed()) continue;
    if (auto* ps = dynamic_cast<ParticleSystem*>(c)) fn(*ps);
  }
  // fn is passed on as the same object, so state it captures is shared by the whole walk.
  for (size_t i = 0; i < n->ChildCount(); ++i) ForEachSystem(n->Child(i), fn);
}

}  // namespace

void ParticleBurst::Fields(FieldVisitor& f) {
  f("time", time);
  f("count", count);
  f("cycles", cycles);
  f("interval", interval);
}

void GradientKey::Fields(FieldVisitor& f) {
  f("time", time);
  f("color", color);
}

// Expects sorted keys. Times outside the keys take the nearest end's colour; between keys at 0 and
// 0.5, t = 0.125 blends a quarter of the way. Two keys at the same time make a hard step.
Color EvaluateGradient(const std::vector<GradientKey>& keys, float t) {
  if (keys.empty()) return Color::White();
  if (t <= keys.front().time) return keys.front().color;
  for (size_t i = 1; i < keys.size(); ++i) {
    if (t <= keys[i].time) {
      const GradientKey& a = keys[i - 1];
      const GradientKey& b = keys[i];
      float span = b.time - a.time;
      return span > 0 ? Lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
  }
  return keys.back().color;
}

void ParticleSettings::Fields(FieldVisitor& f) {
  f("duration", duration);
  f("looping", looping);
  f("playOnAwake", playOnAwake);
  f("maxParticles", maxParticles);
  f("startLifetime", startLifetime);
  f("startSpeed", startSpeed);
  f("startSize", startSize);
  f("startRotation", startRotation);
  f("angularVelocity", angularVelocity);
  f("startColorMode", startColorMode);
  f("startColor", startColor);
  f("startColor2", startColor2);
  f("gravity", gravity);
  f("rateOverTime", rateOverTime);
  f("bursts", bursts);
  f("shape", shape);
  f("radius", radius);
  f("boxSize", boxSize);
  f("coneAngle", coneAngle);
  f("direction", direction);
  f("randomDirection", randomDirection);
  f("colorOverLifetime", colorOverLifetime);
  f("sizeOverLifetime", sizeOverLifetime);
  f("simulationSpace", simulationSpace);
  f("simulationSpeed", simulationSpeed);
  f("sprite", sprite);
  // Layers are authored by name from the renderer's table.
  int layer = sortingLayer < 0 ? CurrentSortingLayers().DefaultIndex() : sortingLayer;
  f.VisitEnum("sortingLayer", layer, CurrentSortingLayers().Names());
  // Written back even if the visitor changed nothing, so a -1 becomes the default layer's real
  // index after any visit.
  sortingLayer = layer;
  f("sortingOrder", sortingOrder);
}

// --- ParticleSystem ------------------------------------------------------------------------------

ParticleSystem::~ParticleSystem() {
  // Neither the world nor the renderer may keep a pointer to a dead system. Both calls do nothing
  // if OnDisable has already run.
  if (_world) _world->Unregister(this);
  SetDrawn(false);
}

// Cheap when the size is unchanged, which lets every step and Emit call it. A negative
// maxParticles gives an empty pool. Resizing may move the particles, so references into the pool
// don't survive it.
void ParticleSystem::EnsurePool() {
  int want = std::clamp(settings.maxParticles, 0, kMaxParticlesLimit);
  if (int(_pool.size()) == want) return;
  // Keeps the oldest live particles that still fit.
  _alive = std::min(_alive, want);
  _pool.resize(size_t(want));
  _pool.shrink_to_fit();
}

void ParticleSystem::Awake() {
  EnsurePool();
  // stable_sort takes a buffer from the heap even for keys already in order, as authored ones are.
  const auto byTime = [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; };
  // EvaluateGradient walks the keys in list order and needs them sorted. Stability keeps keys that
  // share a time in authored order, so a hard step stays the right way round. Keys changed after
  // the wake are not sorted again.
  if (!std::is_sorted(settings.colorOverLifetime.begin(), settings.colorOverLifetime.end(), byTime))
    std::stable_sort(settings.colorOverLifetime.begin(), settings.colorOverLifetime.end(), byTime);
}

void ParticleSystem::OnEnable() {
  if (Engine* e = Engine::Current()) e->Particles().Register(this);
  SetDrawn(true);
  if (settings.playOnAwake) PlaySelf();
}

void ParticleSystem::OnDisable() {
  if (_world) _world->Unregister(this);
  SetDrawn(false);
  StopSelf(StopBehavior::StopEmittingAndClear);
}

// The one place that ties particle systems to the renderer.
void ParticleSystem::SetDrawn(bool drawn) {
  // _renderer doubles as the "is drawn" flag, so repeated calls never add or remove the system
  // twice.
  if (drawn == (_renderer != nullptr)) return;
  if (drawn) {
    Engine* e = Engine::Current();
    if (!e) return;
    _renderer = &e->GetRenderer();
    _renderer->AddDrawable(this);
  } else {
    // Uses the stored renderer rather than the current engine's, so removal works even when there
    // is no current engine.
    _renderer->RemoveDrawable(this);
    _renderer = nullptr;
  }
}

int ParticleSystem::SortingLayer() const {
  return settings.sortingLayer < 0 ? CurrentSortingLayers().DefaultIndex() : settings.sortingLayer;
}

void ParticleSystem::PlaySelf() {
  // A finished run whose last particles are still flying is playing but not emitting, so it gets
  // past this check: emission restarts and those particles stay.
  if (_playing && _emitting) return;
  _playing = true;
  _emitting = true;
  _time = 0;
  _rateCarry = 0;
  _cycleStart = true;
}

// With StopEmitting the live particles remain, and Simulate goes on ageing them because it never
// requires _playing.
void ParticleSystem::StopSelf(StopBehavior behavior) {
  _playing = false;
  _emitting = false;
  if (behavior == StopBehavior::StopEmittingAndClear) _alive = 0;
}

void ParticleSystem::Play(bool withChildren) {
  if (!withChildren || !node()) return PlaySelf();
  // The walk starts at this node, so it reaches this system and also any others on the same node.
  ForEachSystem(node(), [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
  if (!withChildren || !node()) return StopSelf(behavior);
  ForEachSystem(node(), [behavior](ParticleSystem& s) { s.StopSelf(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
  if (!withChildren || !node()) {
    _alive = 0;
    return;
  }
  ForEachSystem(node(), [](ParticleSystem& s) { s._alive = 0; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  if (!withChildren || !node()) return _emitting || _alive > 0;
  bool alive = false;
  ForEachSystem(node(),
                [&alive](ParticleSystem& s) { alive = alive || s._emitting || s._alive > 0; });
  return alive;
}

void ParticleSystem::SetStartColor(Color c) {
  settings.startColor = c;
  // Without this, RandomBetweenTwo would keep blending the new colour with startColor2.
  settings.startColorMode = StartColorMode::Constant;
}

void ParticleSystem::Emit(int count) {
  if (!IsActiveAndEnabled()) return;
  Engine* e = Engine::Current();
  if (!e) return;
  // maxParticles may have changed since the last step, and the loop below trusts the pool's size.
  EnsurePool();
  // EmitOne places world-space particles with these cached values; left over from an earlier step,
  // they would put the burst where the node used to be.
  _emitFrame = node()->LocalToWorld();
  _emitScale = std::fabs(node()->LossyScale().x);
  for (int i = 0; i < count && _alive < int(_pool.size()); ++i) EmitOne(e->GetRandom());
}

// Appends one particle. The caller must make sure that _alive is below the pool size, as the write
// is not checked here.
void ParticleSystem::EmitOne(Random& rng) {
  float lifetime = Draw(rng, settings.startLifetime);
  // Written as a negation so that NaN is rejected too. Returning before a slot is taken leaves the
  // pool unchanged.
  if (!(lifetime > 0)) return;
  Vec2 dir = Normalized(settings.direction, {0, 1});
  Vec2 pos;
  switch (settings.shape) {
    case ParticleShape::Point:
      break;
    case ParticleShape::Circle: {
      float a = rng.Range(0.0f, 2 * kPi);
      // The square root spreads points evenly over the disc's area: a quarter of the area lies
      // within half the radius, and a draw of 0.25 gives exactly that half. Without it they would
      // crowd the centre.
      float r = settings.radius * std::sqrt(rng.Value());
      Vec2 out{std::cos(a), std::sin(a)};
      pos = out * r;
      dir = out;
      break;
    }
    case ParticleShape::Box:
      pos = {(rng.Value() - 0.5f) * settings.boxSize.x, (rng.Value() - 0.5f) * settings.boxSize.y};
      break;
    case ParticleShape::Cone: {
      Vec2 across{-dir.y, dir.x};
      float u = rng.Range(-1.0f, 1.0f);
      pos = across * (u * settings.radius);
      // Particles from the base's ends leave at the full cone angle, from its middle straight on.
      float angle = settings.radius > 0 ? -u * settings.coneAngle
                                        : rng.Range(-settings.coneAngle, settings.coneAngle);
      dir = Rotate(dir, angle);
      break;
    }
  }
  // Replaces only the direction; the start position chosen by the shape stays.
  if (settings.randomDirection) {
    float a = rng.Range(0.0f, 2 * kPi);
    dir = {std::cos(a), std::sin(a)};
  }
  // Appending keeps the pool oldest first. The slot may hold an expired particle's data, so every
  // field has to be assigned below, including any added to Particle later.
  Particle& p = _pool[size_t(_alive++)];
  p.velocity = dir * Draw(rng, settings.startSpeed);
  p.position = pos;
  p.size = Draw(rng, settings.startSize);
  p.rotation = Draw(rng, settings.startRotation);
  p.angularVelocity = Draw(rng, settings.angularVelocity);
  p.color = settings.startColorMode == StartColorMode::RandomBetweenTwo
                ? Lerp(settings.startColor, settings.startColor2, rng.Value())
                : settings.startColor;
  p.age = 0;
  p.lifetime = lifetime;
  // World-space particles are converted once, here, and no longer follow the node. Velocity goes
  // through ApplyVector because the node's position must not add to it.
  if (settings.simulationSpace == SimulationSpace::World) {
    p.position = _emitFrame.Apply(p.position);
    p.velocity = _emitFrame.ApplyVector(p.velocity);
    p.size *= _emitScale;
  }
}

void ParticleSystem::EmitWindow(float from, float to, bool inclusive, float cycleLength) {
  Engine* e = Engine::Current();
  if (!e) return;
  Random& rng = e->GetRandom();
  // Each attempt below uses up one, even if EmitOne rejects the particle, so this may run low but
  // never lets the pool overflow.
  int room = int(_pool.size()) - _alive;
  // Rate over time: whole particles, carrying the fraction to the next window.
  _rateCarry += std::max(settings.rateOverTime, 0.0f) * std::max(to - from, 0.0f);
  int byRate = int(_rateCarry);
  _rateCarry -= float(byRate);
  for (int i = 0; i < byRate && room > 0; ++i, --room) EmitOne(rng);
  for (const ParticleBurst& b : settings.bursts) {
    for (int c = 0; c < std::max(b.cycles, 1); ++c) {
      // Time 1, interval 0.5 and 3 cycles fire at 1, 1.5 and 2. With interval 0 all the shots fall
      // in the same window.
      float t = b.time + float(c) * std::max(b.interval, 0.0f);
      if (t > cycleLength) break;
      // Shot times never decrease, so the rest lie beyond this window too; a later window finds
      // them by the same calculation.
      if (t > to) break;
      // A shot exactly at from belonged to the window that ended there; firing it again would
      // double the burst.
      if (t < from || (!inclusive && t == from)) continue;
      for (int i = 0; i < b.count && room > 0; ++i, --room) EmitOne(rng);
    }
  }
}

void ParticleSystem::Simulate(float dt) {
  if (!IsActiveAndEnabled() || IsDestroyed()) return;
  EnsurePool();
  // A negative speed counts as zero, so ages never run backwards.
  float sdt = dt * std::max(settings.simulationSpeed, 0.0f);
  const Affine2D& frame = node()->LocalToWorld();

  // Age and move the live particles, dropping the expired ones; order is kept (oldest first).
  if (_alive > 0) {
    Vec2 g{0, -kGravity * settings.gravity};
    // Local particles keep their velocity in node space, so the world's downward pull is
    // converted; otherwise it would turn with the node.
    if (settings.simulationSpace == SimulationSpace::Local && settings.gravity != 0)
      g = frame.Inverse().ApplyVector(g);
    int w = 0;
    for (int r = 0; r < _alive; ++r) {
      // w never passes r, so survivors can be copied down in place without overwriting an unread
      // particle.
      Particle p = _pool[size_t(r)];
      p.age += sdt;
      if (p.age >= p.lifetime) continue;
      // Velocity changes before position: with gravity 1 and a step of 0.1 s, a particle at rest
      // gains 0.981 downwards and moves 0.0981 in the same step.
      p.velocity += g * sdt;
      p.position += p.velocity * sdt;
      p.rotation += p.angularVelocity * sdt;
      _pool[size_t(w++)] = p;
    }
    _alive = w;
  }

  if (_emitting) {
    _emitFrame = frame;
    _emitScale = std::fabs(node()->LossyScale().x);
    float duration = std::max(settings.duration, 0.0f);
    // The duration may have been shortened mid-cycle: that cycle is over, nothing is owed.
    if (_time > duration) _time = duration;
    float from = _time;
    float to = _time + sdt;
    int cycles = 0;
    // Splits the step at cycle ends. With duration 1, time 0.9 and a step of 0.3, it emits for 0.9
    // to 1, then for 0 to 0.2 of the next cycle.
    while (_emitting) {
      // Landing exactly on the duration ends the cycle; if looping, the next pass then emits the
      // window at time 0, so bursts set there fire now.
      if (to < duration) {
        EmitWindow(from, to, _cycleStart, duration);
        _cycleStart = false;
        _time = to;
        break;
      }
      EmitWindow(from, duration, _cycleStart, duration);
      _cycleStart = true;
      // A zero duration ends emission even when looping, since subtracting it below would never
      // shorten the step and fmod would divide by zero.
      if (!settings.looping || duration <= 0) {
        _emitting = false;
        _time = duration;
        break;
      }
      to -= duration;
      from = 0;
      _time = 0;
      if (++cycles >= kMaxCyclesPerStep) {
        // Drops whole cycles but keeps the phase: from time 0, duration 0.01 and a step of 0.175
        // emit 16 cycles, leave 0.015 and resume at 0.005. _cycleStart is cleared because that
        // point is mid-cycle.
        to = std::fmod(to, duration);
        _time = to;
        _cycleStart = false;
        break;
      }
    }
  }

  // A finished run ends once its last particle is gone.
  if (_playing && !_emitting && _alive == 0) _playing = false;
}

void ParticleSystem::DrawWorld(WorldDrawList& out) {
  if (_alive == 0 || !node()) return;
  const Sprite* sprite = settings.sprite.get();
  // Listed in the same order as the corners below: bottom left, bottom right, top right, top left.
  Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  float aspect = 1;
  if (sprite) {
    uvs[0] = SpriteTexCoord(*sprite, 0, 0);
    uvs[1] = SpriteTexCoord(*sprite, 1, 0);
    uvs[2] = SpriteTexCoord(*sprite, 1, 1);
    uvs[3] = SpriteTexCoord(*sprite, 0, 1);
    // Particle size is the width and the height follows the sprite: a 64 by 32 sprite at size 1
    // draws 1 by 0.5.
    if (sprite->pixelRect.w > 0) aspect = sprite->pixelRect.h / sprite->pixelRect.w;
  }
  bool local = settings.simulationSpace == SimulationSpace::Local;
  const Affine2D& frame = node()->LocalToWorld();
  bool sizeCurve = !settings.sizeOverLifetime.Empty();
  bool gradient = !settings.colorOverLifetime.empty();
  for (int i = 0; i < _alive; ++i) {
    const Particle& p = _pool[size_t(i)];
    float t = p.lifetime > 0 ? p.age / p.lifetime : 1;
    float size = p.size * (sizeCurve ? settings.sizeOverLifetime.Evaluate(t) : 1);
    Color c = gradient ? p.color * EvaluateGradient(settings.colorOverLifetime, t) : p.color;
    float hw = size * 0.5f, hh = size * 0.5f * aspect;
    float r = p.rotation * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
    Vec2 ax{cs * hw, sn * hw}, ay{-sn * hh, cs * hh};
    Vec2 corners[4] = {p.position - ax - ay, p.position + ax - ay, p.position + ax + ay,
                       p.position - ax + ay};
    // Applying the frame at draw time is what makes local particles follow the node's movement,
    // rotation and scale. World-space ones got theirs in EmitOne.
    if (local)
      for (auto& k : corners) k = frame.Apply(k);
    out.AddQuad(sprite, corners, uvs, c);
  }
}

// --- ParticleWorld -------------------------------------------------------------------------------

void ParticleWorld::Register(ParticleSystem* s) {
  if (s->_world == this) return;
  if (s->_world) s->_world->Unregister(s);
  if (_list.capacity() == 0) _list.reserve(64);
  s->_world = this;
  // Remembering the slot lets Unregister find the entry without a search; Compact must keep it
  // current.
  s->_worldIndex = _list.size();
  _list.push_back(s);
  ++_count;
}

void ParticleWorld::Unregister(ParticleSystem* s) {
  if (s->_world != this) return;
  // The slot is emptied, not erased, so a system disabled during a step doesn't shift the entries
  // Step has yet to visit.
  _list[s->_worldIndex] = nullptr;
  s->_world = nullptr;
  --_count;
  _holes = true;
  if (!_stepping) Compact();
}

void ParticleWorld::Compact() {
  size_t w = 0;
  for (size_t r = 0; r < _list.size(); ++r) {
    if (!_list[r]) continue;
    // Survivors keep their order, and each must learn its new slot or a later Unregister would
    // clear another system's entry.
    _list[r]->_worldIndex = w;
    _list[w++] = _list[r];
  }
  _list.resize(w);
  _holes = false;
}

void ParticleWorld::Step(float dt) {
  _stepping = true;
  // The count is fixed up front, so a system registered during the step is first simulated in the
  // next one. Indexing, unlike iterators, survives the list growing meanwhile.
  size_t n = _list.size();
  for (size_t i = 0; i < n; ++i)
    if (ParticleSystem* s = _list[i]) s->Simulate(dt);
  _stepping = false;
  if (_holes) Compact();
}

int ParticleWorld::ParticleCount() const {
  int n = 0;
  for (auto* s : _list)
    if (s) n += s->ParticleCount();
  return n;
}

ENGINE_REGISTER_COMPONENT(ParticleSystem);

}  // namespace engine
