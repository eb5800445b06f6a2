/*
 * Lets one finger pick up an item, drag it and drop it on a matching place, or sends it back to
 * where it started. The state field drives everything: Init leaves the item Idle and hidden,
 * GrowIn makes it Ready once it has grown, and Update turns a touch into Dragging and its end into
 * Released. CheckConditions then either hands the item to a place or sets Returning, and
 * FinishReturn makes it Ready again after the jump. Init has to run first, because it records the
 * scale and colours that later steps restore. Pick-up raises the sorting order, and landing or
 * returning has to lower it once.
 */
#include "minigames/framework/item_drag.h"

#include <algorithm>

#include "lib/audio/manager_sounds.h"
#include "lib/time/utils.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"

namespace popride {

using engine::Ref;
using engine::Vec2;
using engine::Vec3;
using WumoLibs::ManagerSounds;

ENGINE_REGISTER_COMPONENT(popride::ItemDrag);

namespace {
// The try-again alternation, in the running engine's context: each app starts with the voice.
struct TryAgainState {
  int count = 0;
};
// Sorting order added while an item is dragged, so it draws above everything of the minigame.
constexpr int kDragSortingBoost = 200;
// Result buffer of the drop query: a drop rarely overlaps more than a few places.
constexpr int kDropQueryCapacity = 16;
}  // namespace

void ItemDrag::Fields(engine::FieldVisitor& f) {
  f("objectID", objectID);
  f("_renderers", _renderers);
  f("_visualBody", _visualBody);
  f("_spawnSfxes", _spawnSfxes);
  f("colliderProduct", colliderProduct);
  f("_autoScaleTime", _autoScaleTime);
  f("_autoScaleValue", _autoScaleValue);
}

void ItemDrag::Init() {
  // Only x is kept, and TouchDown and CheckConditions scale the node from this one number, so the
  // item is expected to have a uniform scale.
  defaultScale = node()->LocalScale().x;
  state = Idle;
  _rendererDefaultColors.assign(_renderers.size(), engine::Color::White());
  SetRendererDefaultColors();
  node()->SetActive(false);
}

// Records the colours that ShakeAndBack restores after its red flash. Call it again after
// recolouring an item, but not during the flash, or red becomes the default.
void ItemDrag::SetRendererDefaultColors() {
  _rendererDefaultColors.resize(_renderers.size(), engine::Color::White());
  for (size_t i = 0; i < _renderers.size(); ++i)
    if (_renderers[i]) _rendererDefaultColors[i] = _renderers[i]->GetColor();
}

// Scales so that the longer side equals `fit`: a 4 by 2 sprite with fit 3 gets scale 0.75 and
// shows as 3 by 1.5. The owner's own node is skipped because its scale belongs to the grow and
// pick-up tweens.
void FitToSquare(engine::SpriteRenderer* r, const std::shared_ptr<engine::Sprite>& sprite,
                 float fit, const engine::Node* owner) {
  if (!r || !sprite) return;
  const engine::Vec2 size = sprite->SizeUnits();
  const float longest = std::max(size.x, size.y);
  if (longest > 0 && fit > 0 && r->node() != owner) r->node()->SetLocalScale(fit / longest);
}

void ItemDrag::Spawn() { GrowIn(nullptr); }

// The node must already stand at its rest position with its full scale, as both are read here
// before the scale is set to zero. The item becomes Ready only when growth ends, so touches before
// that are ignored.
void ItemDrag::GrowIn(std::function<void()> spawned) {
  const Vec3 p = node()->Position();
  _defaultPosition = {p.x, p.y};
  const Vec3 scale = node()->LocalScale();
  node()->SetLocalScale(Vec3{0, 0, 0});
  node()->SetActive(true);
  const std::string sfx = WumoLibs::Utils::GetRandomElement(_spawnSfxes);
  auto& s = engine::tw::Sequence();
  s.Append(engine::tw::Scale(node(), scale, 0.15f));
  s.InsertCallback(0, this, [sfx] { ManagerSounds::PlayEffect(sfx); });
  s.SetTarget(node()).OnComplete(this, [this, spawned] {
    StartFloating();
    state = Ready;
    if (spawned) spawned();
  });
  _scaleTween = s;
}

void ItemDrag::Hide() {
  StopFloating();
  node()->SetActive(false);
  state = Idle;
}

void ItemDrag::KillScaleTween() {
  // Two scale tweens on one node would pull against each other, so the running one is ended before
  // TouchDown or CheckConditions starts the next.
  if (auto* e = engine::Engine::Current()) e->Tweens().Kill(_scaleTween);
  _scaleTween = {};
}

void ItemDrag::TouchDown() {
  KillScaleTween();
  _scaleTween = engine::tw::Scale(node(), defaultScale * _autoScaleValue, _autoScaleTime);
  IncreaseSortingOrder();
  StopFloating();
}

void ItemDrag::IncreaseSortingOrder() {
  for (auto& r : _renderers)
    if (r) r->SetSortingOrder(r->SortingOrder() + kDragSortingBoost);
}

void ItemDrag::DecreaseSortingOrder() {
  for (auto& r : _renderers)
    if (r) r->SetSortingOrder(r->SortingOrder() - kDragSortingBoost);
}

void ItemDrag::OnPlaceEnter() {
  DecreaseSortingOrder();
  StopFloating();
}

void ItemDrag::SinkIntoPlace() {
  // The qualified name picks this class's version, so a subclass's OnPlaceEnter can call
  // SinkIntoPlace without recursing.
  ItemDrag::OnPlaceEnter();
  for (auto& r : _renderers)
    if (r) r->SetMaskInteraction(engine::MaskInteraction::VisibleOutsideMask);
}

void ItemDrag::StartFloating() {
  if (_visualBody) WumoLibs::Utils::StartFloatingInTheAir(_visualBody.Get());
}

void ItemDrag::StopFloating() {
  if (_visualBody) WumoLibs::Utils::StopFloatingInAir(_visualBody.Get());
}

void ItemDrag::PlayTryAgain() {
  // The count flips between 0 and 1, so the voice plays on the first, third and fifth call. It is
  // shared by all items rather than kept per item.
  int& count = engine::Context<TryAgainState>().count;
  if (count == 0) ManagerSounds::PlayEffect("fx_tx_try_again");
  ++count;
  if (count > 1) count = 0;
}

void ItemDrag::FinishReturn() {
  // Ready is set only after the jump has landed, so an item cannot be grabbed in flight, when its
  // sorting order is still raised.
  state = Ready;
  DecreaseSortingOrder();
  StartFloating();
}

void ItemDrag::ToBack() {
  engine::tw::Jump(node(), DefaultPosition(), 2, 1, 0.35f)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete(this, [this] { FinishReturn(); });
}

void ItemDrag::ShakeAndBack() {
  PlayTryAgain();
  // Red, shake for 0.22 s, hold for 0.1 s, original colours, then the 0.35 s jump: about 0.67 s in
  // which the state stays Returning and touches are ignored.
  auto& s = engine::tw::Sequence();
  s.AppendCallback(this, [this] {
    for (auto& r : _renderers)
      if (r) r->SetColor({1, 0, 0, 1});
  });
  s.Append(engine::tw::Manager().ShakeRotation(node(), 0.22f, 50, 0, 1, true));
  s.AppendInterval(0.1f);
  s.AppendCallback(this, [this] {
    for (size_t i = 0; i < _renderers.size() && i < _rendererDefaultColors.size(); ++i)
      if (_renderers[i]) _renderers[i]->SetColor(_rendererDefaultColors[i]);
  });
  s.Append(engine::tw::Jump(node(), DefaultPosition(), 2, 1, 0.35f).SetEase(engine::Ease::OutQuad));
  s.SetTarget(node()).OnComplete(this, [this] { FinishReturn(); });
}

Vec2 ItemDrag::HelpPoint() const {
  const Vec3 p = node()->Position();
  return {p.x, p.y};
}

// Half the width: a box 3 wide gives 1.5, a circle gives its radius. No node scale is applied
// here. A missing collider fails both casts, so it logs the error and gives 0 like an unknown
// shape.
float ItemDrag::ObjectWidthExtents() const {
  const engine::Collider2D* c = colliderProduct.Get();
  if (auto* box = dynamic_cast<const engine::BoxCollider2D*>(c)) return box->Size().x / 2;
  if (auto* circle = dynamic_cast<const engine::CircleCollider2D*>(c)) return circle->Radius();
  engine::LogError("collider has undefined shape");
  return 0;
}

void ItemDrag::Update() {
  if (state != Dragging && state != Ready) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  MiniGameBase* game = MiniGameBase::Instance();
  // The minigame's own camera comes first, since touches must be converted with the view the item
  // is seen through.
  engine::Camera* cam = game && game->GameCamera() ? game->GameCamera() : e->MainCamera();
  if (!cam) return;
  engine::Input& input = e->GetInput();
  for (const engine::Touch& t : input.Touches()) {
    if (input.IsTouchOverUI(t.fingerId)) continue;
    const Vec3 w = cam->ScreenToWorldPoint({t.position.x, t.position.y, 0});
    if (state == Dragging) {
      // Only the finger that picked the item up can move or drop it; others are ignored until
      // release.
      if (t.fingerId != _touch.fingerId) continue;
      if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
        _touch.fingerId = -1;
        state = Released;
        CheckConditions();
      } else {
        // Moves by the finger's change rather than to the finger, so the item does not jump to its
        // centre on pick-up: held at x 1.0 with the item at 0.8, a finger at 3.0 puts it at 2.8.
        const Vec3 p = node()->Position();
        node()->SetPosition(
            {p.x + (w.x - _previousMousePos.x), p.y + (w.y - _previousMousePos.y), p.z});
        _previousMousePos = w;
        const Vec3 q = node()->Position();
        MiniGameBase::TouchMoveProduct({q.x, q.y}, this);
      }
    } else if (state == Ready && t.phase == engine::TouchPhase::Began && colliderProduct &&
               colliderProduct->OverlapPoint({w.x, w.y})) {
      _touch = t;
      const Vec3 p = node()->Position();
      MiniGameBase::TouchDownProduct({p.x, p.y});
      state = Dragging;
      TouchDown();
      _previousMousePos = w;
    }
  }
}

void ItemDrag::CheckConditions() {
  KillScaleTween();
  _scaleTween = engine::tw::Scale(node(), defaultScale, _autoScaleTime);
  MiniGameBase::TouchUpSimpleProduct();

  int wrong = 0;
  ItemPlace* firstWrong = nullptr;
  if (auto* e = engine::Engine::Current(); e && colliderProduct) {
    const engine::Bounds b = colliderProduct->GetBounds();
    engine::Collider2D* hits[kDropQueryCapacity];
    const int n =
        e->Physics().OverlapArea({b.Min().x, b.Min().y}, {b.Max().x, b.Max().y},
                                 engine::ContactFilter::NoFilter(), hits, kDropQueryCapacity);
    // One matching place is enough, even after wrong ones: for item "a" over places "b" and "a",
    // wrong reaches 1 and the drop is still accepted. Colliders without an ItemPlace are not
    // counted.
    for (int i = 0; i < n; ++i) {
      auto* place = hits[i]->node()->GetComponent<ItemPlace>();
      if (!place) continue;
      if (place->placeID == objectID) {
        ManagerSounds::PlayEffect("fx_drop2");
        MiniGameBase::TouchUpSimpleProduct();
        if (engine::EventsWanted())  // the fields are built only for a listener
          engine::EmitEvent("minigame_drop",
                            {{"item", objectID}, {"place", place->placeID}, {"accepted", true}});
        place->Take(this);
        return;
      }
      if (!firstWrong) firstWrong = place;
      ++wrong;
    }
  }

  // Set before the game is asked, so a state the game sets during the call is not overwritten.
  state = Returning;
  const int r = MiniGameBase::TouchUpProduct(this);
  // A negative answer ends the handling here: no event and no jump, with the sorting order not
  // lowered by this method.
  if (r < 0) return;
  if (engine::EventsWanted())
    engine::EmitEvent("minigame_drop", {{"item", objectID},
                                        {"place", firstWrong ? firstWrong->placeID : ""},
                                        {"accepted", false}});
  // Shaking needs both an answer of 1 and at least one wrong place under the item; a drop on empty
  // ground has wrong at 0 and just jumps back.
  if (r == 1 && wrong >= 1) {
    ManagerSounds::PlayEffect("fx_wrong7");
    ShakeAndBack();
  } else {
    ToBack();
  }
}

}  // namespace popride
