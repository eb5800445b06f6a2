/*
 * Plays a shape-sorting round in which one basket at a time stands on a fixed spot while the
 * chosen shapes wait on screen. Init picks shapes that have a basket, gathers their baskets in
 * _spawningBaskets and lowers the score if there are too few shapes. Activate stores the spot in
 * _basketPos and brings in the first basket, whose completion callback starts the shapes. A landed
 * shape fires CallBack, which starts NextBasket on the game while the basket celebrates and hides
 * by itself. A basket that flies in has its shadow detached until the landing is finished.
 */
#include "minigames/games/shapes/minigame_shapes.h"

#include <algorithm>
#include <stdexcept>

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
using engine::Vec3;
using WumoLibs::ItemParticleSystem;
using WumoLibs::ManagerSounds;
using WumoLibs::Utils;

ENGINE_REGISTER_COMPONENT(popride::Minigame_Shapes);
ENGINE_REGISTER_COMPONENT(popride::ItemDragableShape);
ENGINE_REGISTER_COMPONENT(popride::ItemShapePlace);

namespace {
// Sorting order added to a basket while it flies in, so it passes in front of everything.
constexpr int kFlightSortingBoost = 500;
}  // namespace

// --- ItemDragableShape ---------------------------------------------------------------------------

void ItemDragableShape::OnPlaceEnter() { SinkIntoPlace(); }

// --- ItemShapePlace ------------------------------------------------------------------------------

void ItemShapePlace::Fields(engine::FieldVisitor& f) {
  ItemPlace::Fields(f);
  f("_recievedShape", _recievedShape);
  f("_shadow", _shadow);
  f("_onShapeRecievedParticles", _onShapeRecievedParticles);
  f("_renderers", _renderers);
  f("_iconNameSfx", _iconNameSfx);
}

void ItemShapePlace::Init() {
  ItemPlace::Init();
  if (_shadow) _shadow->SetActive(false);
  // The filled picture waits for its shape.
  if (_recievedShape) _recievedShape->node()->SetActive(false);
}

void ItemShapePlace::SetRenderersRaised(bool raised) {
  // A repeated call with the same state does nothing, so the boost cannot pile up: order 3 goes to
  // 503 and back to 3. Adding to the current order keeps the renderers sorted among themselves.
  if (raised == _raised) return;
  _raised = raised;
  const int delta = raised ? kFlightSortingBoost : -kFlightSortingBoost;
  for (auto& r : _renderers)
    if (r) r->SetSortingOrder(r->SortingOrder() + delta);
}

void ItemShapePlace::Spawn(Vec3 pos, std::function<void()> onComplete) {
  SetRenderersRaised(true);
  engine::Node* shadow = _shadow.Get();
  Vec3 shadowScale{1, 1, 1};
  if (shadow) {
    // The shadow waits on the spot where the basket lands, growing as the basket comes near.
    node()->SetPosition(pos);
    // The basket stands on pos at this moment, so detaching here leaves the shadow on the landing
    // spot. Its world scale is read while it still hangs under the basket, as the size to grow
    // back to.
    shadowScale = shadow->LossyScale();
    DetachShadow(shadow);
    shadow->SetLocalScale(Vec3{0, 0, 0});
    shadow->SetActive(true);
  }
  // The basket goes to the start of its flight before it is activated, so it is not seen standing
  // on pos.
  node()->SetPosition(_outScreenPos);
  node()->SetActive(true);
  const std::string startSfx = _spawnStartSfx;
  const std::string endSfx = Utils::GetRandomElement(_spawnEndSfxes);
  auto& s = engine::tw::Sequence();
  // The jump lasts 0.7 s. The shadow grows from 0.2 to 0.65 s, and the landing sound comes at 0.65
  // s, just ahead of touchdown.
  s.Append(engine::tw::Jump(node(), pos, 4.5f, 1, 0.7f));
  s.InsertCallback(0.2f, this, [startSfx] { ManagerSounds::PlayEffect(startSfx); });
  if (shadow) s.Insert(0.2f, engine::tw::Scale(shadow, shadowScale, 0.45f));
  s.InsertCallback(0.65f, this, [endSfx] { ManagerSounds::PlayEffect(endSfx); });
  s.SetTarget(node()).OnComplete(this, [this, onComplete] {
    // The spawn counts as finished only after the squash: then the sorting boost comes off and the
    // shadow returns to its old parent, or is destroyed if that parent is gone.
    Squash(node()->LocalScale().y * 0.9f, [this, onComplete] {
      SetRenderersRaised(false);
      FinishSpawn(onComplete);
      if (_shadow && _shadowDetached) {
        if (_shadowParent)
          _shadow->SetParent(_shadowParent.Get(), true);
        else
          engine::Destroy(_shadow.Get());
      }
      _shadowDetached = false;
    });
  });
}

void ItemShapePlace::SpawnAir(Vec3 pos, std::function<void()> onComplete) {
  // There is no flight here: the basket grows to its current scale right on pos, so it needs
  // neither a shadow nor the sorting boost.
  HideShadowInAir(_shadow.Get());
  node()->SetPosition(pos);
  GrowIn(node()->LocalScale(), true, std::move(onComplete));
}

void ItemShapePlace::Take(ItemDrag* product) {
  if (!product) return;
  if (_visualBody) {
    Utils::StopFloatingInAir(_visualBody.Get(), _visualBody->LocalPosition());
    // That kills every tween of the body, the hover highlight's way back to its size among them.
    engine::tw::Scale(_visualBody.Get(), _startScale, 0.1f);
  }
  _itemDrag = product;
  // The idle state and the disabled colliders keep a touch from grabbing the shape or filling the
  // basket again during the flight.
  product->SetState(ItemDrag::Idle);
  if (colliderBox) colliderBox->SetEnabled(false);
  if (product->Collider()) product->Collider()->SetEnabled(false);
  ManagerSounds::PlayEffect(Utils::GetRandomElement(_takeSfxes));

  Ref<ItemDrag> item(product);
  JumpToTakePoint(product, [this, item] {
    if (_takeParticles) _takeParticles->Play();
    CallBack.Invoke("", this);
    RecieveShape();

    // A tween sequence, not one of the basket's own: it goes on after the basket has hidden.
    Ref<ItemShapePlace> self(this);
    Ref<ItemParticleSystem> particles(_takeParticles);
    const std::string name = _iconNameSfx;
    const std::string sfx = Utils::GetRandomElement(_takeCelebrationSfxes);
    // Counted from the landing, the name sounds at 0 s, the celebration at 0.5 s, the basket hides
    // at 2 s, and the particles' return is queued after 3 s. NextBasket waits 3.5 s and so comes
    // after these steps.
    auto& c = engine::tw::Sequence();
    c.AppendCallback(this, [self, name] {
      if (self) ManagerSounds::PlayEffect(name);
    });
    c.AppendInterval(0.5f);
    c.AppendCallback(this, [self, particles, sfx] {
      if (!self) return;
      ManagerSounds::PlayEffect(sfx);
      // The particles leave the basket so that hiding it 1.5 s later does not take them along.
      if (particles) particles->node()->SetParent(nullptr, true);
    });
    c.AppendInterval(1.5f);
    c.AppendCallback(this, [self, item] {
      if (!self) return;
      self->ItemPlace::Hide();
      if (item) item->node()->SetActive(false);
    });
    c.AppendInterval(1.0f);
    ReattachParticlesLater(c, particles, Ref<engine::Node>(node()));
  });
}

void ItemShapePlace::RecieveShape() {
  if (_recievedShape) _recievedShape->node()->SetActive(true);
  if (_onShapeRecievedParticles) _onShapeRecievedParticles->Play();
}

engine::Vec2 ItemShapePlace::HelpPoint() const {
  if (colliderBox) {
    const Vec3 c = colliderBox->GetBounds().center;
    return {c.x, c.y};
  }
  return ItemPlace::HelpPoint();
}

void ItemShapePlace::OnDestroy() {
  // A basket destroyed while flying in would leave its shadow behind on the ground.
  DestroyDetachedShadow(_shadow.Get());
  ItemPlace::OnDestroy();
}

// --- Minigame_Shapes -----------------------------------------------------------------------------

void Minigame_Shapes::Init(bool levelIsAirborne) {
  MiniGameBase::Init(levelIsAirborne);
  Utils::Shuffle(_places);

  auto basketOf = [this](const std::string& id) -> ItemPlace* {
    for (auto& p : _places)
      if (p && p->placeID == id) return p.Get();
    return nullptr;
  };
  // A shape without a basket could never be dropped and the game would never end: only shapes
  // that have one are chosen.
  std::vector<Ref<ItemDrag>> candidates;
  for (auto& d : _dragables) {
    if (!d) continue;
    if (basketOf(d->objectID))
      candidates.push_back(d);
    else
      engine::LogError("Shapes: the shape '" + d->objectID + "' has no basket");
  }
  try {
    // A failed draw does not stop the game: on runtime_error the candidates found so far play in
    // shuffled order instead.
    _spawningShapes = Utils::GetElementsDistinctRandomly(candidates, kShapesPerGame);
  } catch (const std::runtime_error& e) {
    engine::LogError(std::string("Shapes: ") + e.what());
    _spawningShapes = candidates;
    Utils::Shuffle(_spawningShapes);
  }
  _spawnedShapeTypes.clear();
  for (auto& d : _spawningShapes) _spawnedShapeTypes.push_back(d->objectID);
  // Only baskets whose id was chosen come on stage, so each one shown has a shape to take.
  _spawningBaskets.clear();
  for (auto& p : _places)
    if (p && std::find(_spawnedShapeTypes.begin(), _spawnedShapeTypes.end(), p->placeID) !=
                 _spawnedShapeTypes.end())
      _spawningBaskets.push_back(p);
  if (int(_spawningShapes.size()) < _scoreCount) {
    // Fewer shapes than drops to win would leave the game without an end.
    engine::LogError("Shapes: " + std::to_string(_spawningShapes.size()) +
                     " shapes for a score of " + std::to_string(_scoreCount));
    _scoreCount = int(_spawningShapes.size());
  }

  // The chosen shapes take the first authored spots, in a random order.
  Utils::Shuffle(_spawningShapes);
  std::vector<Vec3> spots;
  // Equal authored positions count once, so two chosen shapes are not given the same spot: x of
  // -2, 0, 2 and -2 makes three spots. Shapes beyond the number of spots keep their own position.
  for (auto& d : _dragables) {
    if (!d) continue;
    const Vec3 p = d->node()->LocalPosition();
    if (std::find(spots.begin(), spots.end(), p) == spots.end()) spots.push_back(p);
  }
  Utils::Shuffle(_spawningShapes);
  for (size_t k = 0; k < _spawningShapes.size() && k < spots.size(); ++k)
    _spawningShapes[k]->node()->SetLocalPosition(spots[k]);

  Ref<Minigame_Shapes> self(this);
  // The sequence runs on the game, not on the basket, because the basket hides before NextBasket's
  // wait is over.
  for (auto& p : _places) {
    if (!p) continue;
    Ref<ItemPlace> basket(p);
    p->CallBack.Add([self, basket](const std::string&, ItemPlace*) {
      if (self) engine::StartSequence(self.Get(), self->NextBasket(basket));
    });
  }
  _spawnedBasket = Utils::GetRandomElement(_spawningBaskets);
}

void Minigame_Shapes::SpawnBasket(ItemPlace* basket, std::function<void()> onComplete) {
  if (!basket) return;
  // SpawnAir belongs to ItemShapePlace; another kind of place uses its normal Spawn even in the
  // air.
  auto* shaped = dynamic_cast<ItemShapePlace*>(basket);
  if (_levelIsAirborne && shaped)
    shaped->SpawnAir(_basketPos, std::move(onComplete));
  else
    basket->Spawn(_basketPos, std::move(onComplete));
}

void Minigame_Shapes::Activate(engine::Bounds bounds, std::function<void()> onActivate) {
  MiniGameBase::Activate(bounds, std::move(onActivate));
  if (!_spawnedBasket) {
    engine::LogError("Shapes: no basket to show");
    return;
  }
  // Taken before spawning moves the basket away; the later baskets land on the same spot.
  _basketPos = _spawnedBasket->node()->Position();
  Ref<Minigame_Shapes> self(this);
  const float delay = _levelIsAirborne ? 0.5f : 1.25f;
  SpawnBasket(_spawnedBasket.Get(), [self, delay] {
    if (self) engine::StartSequence(self.Get(), self->SpawnDragables(delay));
  });
}

engine::Task Minigame_Shapes::SpawnDragables(float delay) {
  co_await engine::Wait(delay);
  // The loop works on a copy, as the task sleeps between spawns. With a delay of 1.25 s, three
  // shapes come at 1.25, 1.45 and 1.65 s, and the introduction plays at 1.85 s.
  const std::vector<Ref<ItemDrag>> shapes = _spawningShapes;
  for (size_t k = 0; k < shapes.size(); ++k) {
    if (k) co_await engine::Wait(0.2f);
    if (shapes[k]) shapes[k]->Spawn();
  }
  co_await engine::Wait(0.2f);
  PlayIntroduction();
  AddCallbackToHelper();
}

engine::Task Minigame_Shapes::NextBasket(Ref<ItemPlace> done) {
  co_await engine::Wait(3.5f);
  // The used basket leaves the list before the draw, so it cannot come again; with none left the
  // task ends without spawning.
  std::erase(_spawningBaskets, done);
  if (_spawningBaskets.empty()) co_return;
  _spawnedBasket = Utils::GetRandomElement(_spawningBaskets);
  SpawnBasket(_spawnedBasket.Get(), [] { ChildHelper::Playing(); });
}

void Minigame_Shapes::Deactivate() {
  // Hiding and celebration share the 2.1 s mark, with the hide animation switched off; the
  // particle step comes 2 s after the destruction.
  ClosingPlan plan;
  plan.hideAt = 2.1f;
  plan.celebrateAt = plan.hideAt;
  plan.talkAt = 2.35f;
  plan.finishAt = 2.85f;
  plan.destroyAt = 3.85f;
  plan.particlesAt = 5.85f;
  plan.animateHide = false;
  StartClosing(plan);
}

}  // namespace popride
