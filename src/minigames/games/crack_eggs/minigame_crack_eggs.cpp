/*
 * Runs a round of tapping followed by dragging. Init leaves one egg out and rebuilds the base
 * game's place and drag lists from the others, then Activate grows the eggs in one by one. Taps
 * reach an egg through OnTap and RecieveTap; when the shell breaks, onDone leads to OnEggDone,
 * which hides the egg, hatches its baby and counts it. Once the count equals the number of eggs in
 * play, SpawnNests drops the nests and the base class's dragging takes over. A nest that receives
 * its baby celebrates first and reports through CallBack afterwards.
 */
#include "minigames/games/crack_eggs/minigame_crack_eggs.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/utils.h"
#include "minigames/framework/child_helper.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_CrackEggs);
ENGINE_REGISTER_COMPONENT(popride::CrackedEgg);
ENGINE_REGISTER_COMPONENT(popride::CrackEggs_BabyDino);
ENGINE_REGISTER_COMPONENT(popride::CrackEggs_Nest);

namespace {

// Played eggs: one of the authored eggs is always left out.
constexpr size_t kAuthoredEggs = 4;

// Appends to s the return of particles that played detached from owner: back under it, or
// destroyed when the owner is gone by then or s is killed first (a cleared ride), so they are
// never left behind in the scene.
void ReattachLater(engine::Tween& s, Ref<ItemParticleSystem> particles, Ref<engine::Node> owner) {
  // Both callbacks below hold copies of this lambda, so the flag is shared through a pointer:
  // whichever runs first does the work and the other returns at once. A plain bool would be copied
  // and the return could run twice.
  auto done = std::make_shared<bool>(false);
  auto back = [particles, owner, done] {
    if (*done) return;
    *done = true;
    if (!particles) return;
    if (owner)
      particles->node()->SetParent(owner.Get(), true);
    else
      engine::Destroy(particles->node());
  };
  // The particles' own business: it goes on after the egg is gone.
  if (!particles) return;
  s.AppendCallback(particles.Get(), back);
  s.OnKill(particles.Get(), back);
}

// Empty when no game is running, so an egg can still report its taps.
std::string MinigameId() {
  MiniGameBase* g = MiniGameBase::Instance();
  return g ? g->minigameID : std::string();
}

}  // namespace

// --- CrackEggs_BabyDino --------------------------------------------------------------------------

void CrackEggs_BabyDino::Hatch(Vec3 pos, std::string sfx, std::function<void()> onComplete) {
  // Set before anything else, because OnEggDone tests Hatched() to refuse a second hatch. The
  // collider stays off and the state Idle until the hop completes, so the baby cannot be grabbed
  // in mid-air.
  _hatched = true;
  if (colliderProduct) colliderProduct->SetEnabled(false);
  state = Idle;
  // The baby has just been moved out of its egg, so the node gets a known scale of 1; the growing
  // is done on the body alone.
  node()->SetLocalScale(1.0f);
  engine::Node* body = _visualBody.Get();
  // Must be read before the next line zeroes the scale, or the body would grow to nothing. A body
  // authored at 0.5 ends at 0.95.
  const Vec3 target = body ? body->LocalScale() * 1.9f : Vec3{1, 1, 1};
  if (body) body->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  auto& s = engine::tw::Sequence();
  // OnEggDone passes the baby's own position, so this is a hop up and back down on the spot. The
  // body's growth is joined to it and takes the same 0.4 s.
  s.Append(engine::tw::Jump(node(), pos, 1.5f, 1, 0.4f));
  if (body) s.Join(engine::tw::Scale(body, target, 0.4f));
  s.InsertCallback(0.3f, this, [sfx] { ManagerSounds::PlayEffect(sfx); });
  s.SetTarget(node()).OnComplete(this, [this, onComplete] {
    if (onComplete) onComplete();
    if (colliderProduct) colliderProduct->SetEnabled(true);
    state = Ready;
    // The landing spot becomes the baby's default position, read before StartFloating begins to
    // move anything.
    const Vec3 p = node()->Position();
    _defaultPosition = {p.x, p.y};
    StartFloating();
    defaultScale = node()->LocalScale().x;
  });
}

// Changes the first renderer only, and does nothing when there is none.
void CrackEggs_BabyDino::SetSprite(std::shared_ptr<engine::Sprite> sprite) {
  if (!_renderers.empty() && _renderers[0]) _renderers[0]->SetSprite(std::move(sprite));
}

void CrackEggs_BabyDino::OnPlaceEnter() { SinkIntoPlace(); }

void CrackEggs_BabyDino::Cheer() {
  engine::Node* body = _visualBody.Get();
  if (!body) return;
  // Stops whatever still moves the body, so that the position and scale read next hold still. Both
  // are used as the values to return to.
  engine::tw::Kill(body);
  const Vec3 rest = body->LocalPosition();
  const Vec3 scale = body->LocalScale();
  auto& s = engine::tw::Sequence();
  // Two hops that end where they began. With the two scalings after it, 1.9 s pass before the
  // endless breathing starts.
  s.Append(engine::tw::JumpLocal(body, rest, 0.45f, 2, 0.7f));
  // Slower than one beat a second: a breath, not a flicker.
  s.Append(engine::tw::Scale(body, Vec3{scale.x * 1.04f, scale.y * 0.96f, scale.z}, 0.6f)
               .SetEase(engine::Ease::InOutSine));
  s.Append(engine::tw::Scale(body, scale, 0.6f).SetEase(engine::Ease::InOutSine));
  // The second scaling has put the body back at its resting scale, so the breathing swings between
  // that height and 1.04 times it.
  s.SetTarget(body).OnComplete(this, [this] {
    if (engine::Node* b = _visualBody.Get())
      engine::tw::ScaleY(b, b->LocalScale().y * 1.04f, 0.9f)
          .SetEase(engine::Ease::InOutSine)
          .SetLoops(-1, engine::LoopType::Yoyo);
  });
}

// --- CrackEggs_Nest ------------------------------------------------------------------------------

void CrackEggs_Nest::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_shadow", _shadow);
}

void CrackEggs_Nest::Init() {
  ItemPlace::Init();
  if (_shadow && !_shadowDetached) _shadow->SetActive(false);
}

void CrackEggs_Nest::Spawn(Vec3 pos, std::function<void()> onComplete) {
  engine::Node* n = node();
  // Null on airborne levels: then nothing is detached and DropIn gets no shadow to grow.
  engine::Node* shadow = _grounded ? _shadow.Get() : nullptr;
  if (shadow) {
    // Off the nest, on the ground where it lands, so it stays there while the nest falls.
    n->SetLocalPosition(pos);
    DetachShadow(shadow);
  }
  // Grows with the screen, so the nest starts out of sight on tall screens too: a vertical extent
  // of 5 gives a drop of 15.75 units.
  const float drop = 2 * Utils::ScreenBounds2D().extents.y + 5.75f;
  // Taken before the fall, so the squash is measured from the resting height: a nest of height 1
  // squashes to 0.87. FinishSpawn, and with it onComplete, waits for the end of that squash.
  const Vec3 scale = n->LocalScale();
  DropIn(pos, drop, true, shadow, 0.7f, [this, scale, onComplete] {
    ReattachShadow(_shadow.Get());
    Squash(scale.y * 0.87f, [this, onComplete] { FinishSpawn(onComplete); });
  });
}

void CrackEggs_Nest::Take(ItemDrag* product) {
  if (!product) return;
  BeginTake(product);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));
  engine::Node* p = product->node();
  // The drop's own scale-back would fight the shrink into the nest.
  engine::tw::Kill(p);
  // An absolute scale: whatever the drag left on the node, it ends at 0.8. The body keeps its own
  // growth from Hatch underneath.
  engine::tw::Scale(p, 0.8f, 0.1f).SetEase(engine::Ease::OutBounce);
  // The baby may be destroyed during the jump, so the landing tests a Ref instead of using the raw
  // pointer.
  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (item) Landed(item.Get());
  });
}

void CrackEggs_Nest::Landed(ItemDrag* product) {
  if (_takeParticles) _takeParticles->Play();
  if (auto* dino = dynamic_cast<CrackEggs_BabyDino*>(product)) dino->Cheer();

  // Not a timed sequence of the nest: the score must come even if the nest is switched off.
  Ref<CrackEggs_Nest> self(this);
  Ref<ItemParticleSystem> particles(_takeParticles);
  auto& s = CelebrateTake([] { MiniGameBase::PlayGoodJob(); }, 1.0f);
  ReattachParticlesLater(s, particles, Ref<engine::Node>(node()));
  // Appended last, so the score is reported only after the steps queued before it.
  s.AppendCallback(this, [self] {
    if (self) self->CallBack.Invoke("", self.Get());
  });
}

Vec2 CrackEggs_Nest::HelpPoint() const {
  const Vec3 p = TakePoint();
  return {p.x, p.y};
}

void CrackEggs_Nest::OnDestroy() {
  // A nest destroyed while falling would leave its ground shadow behind in the scene.
  DestroyDetachedShadow(_shadow.Get());
  ItemPlace::OnDestroy();
}

// --- CrackedEgg ----------------------------------------------------------------------------------

void CrackedEgg::Fields(engine::FieldVisitor& f) {
  ButtonPhysics::Fields(f);
  f("_collider", _collider);
  f("_visual", _visual);
  f("_crackRenderer", _crackRenderer);
  f("_cracks", _cracks);
  // An egg without its baby or its nest is dropped by Minigame_CrackEggs::Init.
  f("_dino", _dino);
  f("_nest", _nest);
  f("_spawnSfxes", _spawnSfxes);
  f("_hideSfxes", _hideSfxes);
  f("_tapSfxes", _tapSfxes);
  f("_dinoPopSfxes", _dinoPopSfxes);
  f("_hideParticles", _hideParticles);
}

void CrackedEgg::Init(int tapNeedToCrack) {
  // RecieveTap takes the tap count modulo this number, so zero would divide by zero. Values below
  // 1 are logged and replaced by 1.
  if (tapNeedToCrack < 1) {
    engine::LogError("CrackedEgg '" + node()->Name() +
                     "': taps per crack must be at least 1, not " + std::to_string(tapNeedToCrack));
    tapNeedToCrack = 1;
  }
  _tapNeedToCrack = tapNeedToCrack;
  if (_collider) SetCollider(_collider.Get());
  // Stays off until Spawn has finished growing the egg.
  buttonEnabled = false;
  node()->SetActive(false);
  if (_crackRenderer) _crackRenderer->node()->SetActive(false);
  Ref<CrackedEgg> self(this);
  // Each call adds a listener, so Init must run once per egg: after a second call one tap would
  // count twice.
  onClick.AddListener([self] {
    if (self) self->OnTap();
  });
}

void CrackedEgg::OnTap() {
  // _isDone never goes back to false, so comparing it before and after the tap finds the single
  // tap that broke the shell. The tap event goes out before onDone, so listeners hear of the tap
  // before the hatching.
  const bool wasDone = _isDone;
  RecieveTap();
  if (engine::EventsWanted())  // the fields are built only for a listener
    engine::EmitEvent("minigame_tap", {{"minigame", MinigameId()},
                                       {"egg", _dino ? _dino->objectID : node()->Name()},
                                       {"taps", _tapCounter},
                                       {"cracks", _crackCounter},
                                       {"done", _isDone}});
  // The baby comes out once, whatever taps follow.
  if (_isDone && !wasDone) onDone.Invoke(this);
}

void CrackedEgg::Spawn() {
  // Position and scale must be stored before the scale is zeroed below: RecieveTap writes both
  // back on every tap, and a stored zero would make the egg vanish.
  _restPosition = node()->LocalPosition();
  _restScale = node()->LocalScale();
  node()->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  const std::string sfx = Utils::GetRandomElement(_spawnSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Scale(node(), _restScale, 0.15f));
  s.InsertCallback(0, this, [sfx] { ManagerSounds::PlayEffect(sfx); });
  s.SetTarget(node()).OnComplete(this, [this] {
    // Taps are accepted only now because RecieveTap kills the node's tweens, which would cut the
    // growing short. The floating runs on _visual instead of the node, so that kill does not touch
    // it.
    buttonEnabled = true;
    if (_visual) Utils::StartFloatingInTheAir(_visual.Get());
  });
}

void CrackedEgg::RecieveTap() {
  engine::Node* n = node();
  engine::tw::Kill(n);
  n->SetLocalPosition(_restPosition);
  n->SetLocalScale(_restScale);
  engine::tw::Manager().ShakePosition(n, 0.3f, Vec3{0.1f, 0.1f, 0}, 10, 20, true);
  engine::tw::Manager().ShakeScale(n, 0.3f, 0.1f, 10, 20, true);

  ++_tapCounter;
  // Taps inside a step only shake the egg. With 2 taps per step and 3 pictures, taps 2, 4 and 6
  // show pictures 0, 1 and 2, and tap 8 finds the counter at 3 and breaks the shell. In general it
  // takes _tapNeedToCrack * (pictures + 1) taps; without pictures the first full step breaks it.
  if (_tapCounter % _tapNeedToCrack != 0) return;
  const int pictures = int(_cracks.size());
  if (_crackCounter == 0 && _crackRenderer) _crackRenderer->node()->SetActive(true);
  if (_crackCounter < pictures) {
    if (_crackRenderer) _crackRenderer->SetSprite(_cracks[size_t(_crackCounter)]);
    ManagerSounds::PlayEffect(Utils::GetRandomElement(_tapSfxes));
  }
  if (_crackCounter == pictures) _isDone = true;
  ++_crackCounter;
  ChildHelper::Playing();
}

void CrackedEgg::Hide() {
  // Refuses taps at once, and also makes RunHelper pass over this egg.
  buttonEnabled = false;
  Ref<CrackedEgg> self(this);
  Ref<ItemParticleSystem> particles(_hideParticles);
  const std::string sfx = Utils::GetRandomElement(_hideSfxes);
  auto& s = engine::tw::Sequence();
  s.AppendCallback(this, [self, particles, sfx] {
    if (!self) return;
    if (self->_visual) Utils::StopFloatingInAir(self->_visual.Get());
    // Off the egg first, so hiding the egg does not stop the burst.
    if (particles) particles->node()->SetParent(nullptr, true);
    self->node()->SetActive(false);
    ManagerSounds::PlayEffect(sfx);
    if (particles) particles->Play();
  });
  // Leaves the detached burst a second to play before ReattachLater brings the particles back.
  s.AppendInterval(1.0f);
  ReattachLater(s, particles, Ref<engine::Node>(node()));
}

std::string CrackedEgg::DinoPopSfx() const { return Utils::GetRandomElement(_dinoPopSfxes); }

// --- Minigame_CrackEggs --------------------------------------------------------------------------

void Minigame_CrackEggs::Fields(engine::FieldVisitor& f) {
  MiniGameBase::Fields(f);
  f("_tapNeedToCrack", _tapNeedToCrack);
  f("arrayEggs", arrayEggs);
}

void Minigame_CrackEggs::Init(bool levelIsAirborne) {
  // From here on each egg is known to have a baby and a nest, so the code below uses both without
  // testing.
  std::erase_if(arrayEggs, [](const Ref<CrackedEgg>& e) { return !e || !e->Dino() || !e->Nest(); });
  if (arrayEggs.size() != kAuthoredEggs || _places.size() < kAuthoredEggs - 1)
    engine::LogError("CrackEggs: the template needs " + std::to_string(kAuthoredEggs) +
                     " eggs, each with its baby and nest, and at least " +
                     std::to_string(kAuthoredEggs - 1) + " places; it has " +
                     std::to_string(arrayEggs.size()) + " eggs and " +
                     std::to_string(_places.size()) + " places");

  // One spot per played egg and nest, from the authored order.
  const size_t played = arrayEggs.empty() ? 0 : arrayEggs.size() - 1;
  // Spots come from the authored order, before the eggs are shuffled. With four eggs these are the
  // spots of the first three and the fourth is never used; shuffling first would leave a random
  // gap in the layout.
  _arrayEggPositions.clear();
  _arrayNestPositions.clear();
  for (size_t i = 0; i < played; ++i)
    _arrayEggPositions.push_back(arrayEggs[i]->node()->LocalPosition());
  for (size_t i = 0; i < played && i < _places.size(); ++i)
    if (_places[i]) _arrayNestPositions.push_back(_places[i]->node()->LocalPosition());
  // Three separate shuffles: where the eggs stand, where the nests land and which egg is left out
  // do not depend on one another.
  Utils::Shuffle(_arrayEggPositions);
  Utils::Shuffle(_arrayNestPositions);
  Utils::Shuffle(arrayEggs);

  if (!arrayEggs.empty()) {
    _leftOut = arrayEggs.front();
    _leftOut->node()->SetActive(false);
    _leftOut->Nest()->node()->SetActive(false);
    arrayEggs.erase(arrayEggs.begin());
  }

  // Rebuilt so that index k in both lists belongs to the same egg, and the left-out pair is in
  // neither. This happens before MiniGameBase::Init, which therefore meets only the pairs in play.
  _places.clear();
  _dragables.clear();
  for (auto& egg : arrayEggs) {
    _places.emplace_back(egg->Nest());
    _dragables.emplace_back(egg->Dino());
  }

  Ref<Minigame_CrackEggs> self(this);
  for (size_t k = 0; k < arrayEggs.size(); ++k) {
    CrackedEgg* egg = arrayEggs[k].Get();
    egg->Init(_tapNeedToCrack);
    if (k < _arrayEggPositions.size()) egg->node()->SetLocalPosition(_arrayEggPositions[k]);
    Ref<CrackedEgg> eggRef(egg);
    egg->onDone.AddListener([self, eggRef] {
      if (self && eggRef) self->OnEggDone(eggRef.Get());
    });
  }
  for (size_t l = 0; l < _places.size(); ++l) {
    _dragables[l]->Init();
    _places[l]->Init();
    _places[l]->CallBack.Add([](const std::string&, ItemPlace*) { ChildHelper::Playing(); });
    if (auto* nest = dynamic_cast<CrackEggs_Nest*>(_places[l].Get()))
      nest->SetGrounded(!levelIsAirborne);
  }
  MiniGameBase::Init(levelIsAirborne);
}

void Minigame_CrackEggs::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  engine::StartSequence(this, SpawnEggs());
}

engine::Task Minigame_CrackEggs::SpawnEggs() {
  co_await engine::Wait(0.5f);
  // A copy, because the loop is suspended between eggs and a change to arrayEggs meanwhile would
  // invalidate its iterators.
  const std::vector<Ref<CrackedEgg>> eggs = arrayEggs;
  for (auto& egg : eggs) {
    if (egg) egg->Spawn();
    co_await engine::Wait(0.2f);
  }
  co_await engine::Wait(0.8f);
  ManagerSounds::PlayEffect("fx_tap_on_eggs");
  // Hints start only when the eggs are up: with three eggs, 0.5 + 3 * 0.2 + 0.8 = 1.9 s after the
  // start.
  AddCallbackToHelper();
}

void Minigame_CrackEggs::OnEggDone(CrackedEgg* egg) {
  egg->Hide();
  if (CrackEggs_BabyDino* dino = egg->Dino(); dino && !dino->Hatched()) {
    // The baby is a child of the egg, so it has to move under the game node, or it would disappear
    // with the hidden egg.
    dino->node()->SetParent(node(), true);
    dino->Hatch(dino->node()->Position(), egg->DinoPopSfx());
  }
  ++eggCrackDoneCounter;
  ChildHelper::Playing();
  // Every played egg (three with the authored four) must hatch before the nests come.
  if (eggCrackDoneCounter == int(arrayEggs.size())) engine::StartSequence(this, SpawnNests());
}

engine::Task Minigame_CrackEggs::SpawnNests() {
  // Longer than the 0.4 s hop, so the last baby has landed before the first nest falls.
  co_await engine::Wait(1.3f);
  const std::vector<Ref<ItemPlace>> places = _places;
  for (size_t i = 0; i < places.size(); ++i) {
    // A nest without a shuffled spot lands where it already stands.
    if (places[i])
      places[i]->Spawn(i < _arrayNestPositions.size() ? _arrayNestPositions[i]
                                                      : places[i]->node()->LocalPosition(),
                       nullptr);
    co_await engine::Wait(0.5f);
  }
  // Switches RunHelper from tap hints to the base class's drag hints. With three nests this comes
  // 1.3 + 3 * 0.5 = 2.8 s after the last egg broke.
  _nestsAreSpawned = true;
  ChildHelper::Playing();
}

void Minigame_CrackEggs::RunHelper() {
  if (_nestsAreSpawned) {
    MiniGameBase::RunHelper();
    return;
  }
  for (auto& egg : arrayEggs) {
    // Passes over eggs that are still growing or already broken. Between the last shell and the
    // last nest no egg qualifies, and no hint is shown.
    if (!egg || !egg->buttonEnabled || !egg->node()->ActiveInHierarchy()) continue;
    engine::EmitEvent("minigame_hint", {{"minigame", minigameID},
                                        {"egg", egg->Dino() ? egg->Dino()->objectID : ""}});
    const Vec3 p = egg->node()->Position();
    ChildHelper::Activate(Vec2{p.x, p.y});
    return;
  }
}

void Minigame_CrackEggs::Deactivate() {
  // The base part runs right away, so the plan below is told not to run it at the hide step.
  MiniGameBase::Deactivate();
  ClosingPlan plan;
  plan.hideAt = 0.4f;
  plan.celebrateAt = 1.1f;
  plan.talkAt = 1.35f;
  plan.finishAt = 1.85f;
  plan.destroyAt = 2.85f;
  plan.particlesAt = 3.85f;
  plan.baseDeactivateAtHide = false;
  Ref<Minigame_CrackEggs> self(this);
  plan.hide = [self] {
    for (auto& p : self->_places)
      if (p) p->Hide();
  };
  StartClosing(plan);
}

}  // namespace popride
