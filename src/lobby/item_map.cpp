/*
 * Shows one item of the strip and tells a tap on it from a drag. Update polls the touches and
 * keeps a two-step state: 0 waits for a touch to begin on the item, 1 follows that finger until it
 * ends or is cancelled. Only a tap runs onClick; either way the state goes back to 0 and, with
 * doScale set, the content to its normal size.
 */
#include "lobby/item_map.h"

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lobby/item_thumb.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"
#include "platform/core/ui.h"

namespace popride {

namespace {
constexpr float kPressScale = 1.1f;
constexpr float kPressTime = 0.1f;
constexpr float kTapReleaseDelay = 0.25f;
}  // namespace

void ItemMap::Fields(engine::FieldVisitor& f) {
  ButtonPhysics::Fields(f);
  f("dataGame", dataGame);
  f("SC_ItemThumb", SC_ItemThumb);
  f("Text_Name", Text_Name);
  f("PS_Unlock", PS_Unlock);
}

void ItemMap::SetName(const std::string& name) {
  engine::Node* n = Text_Name.Get();
  if (!n) return;
  // The name plate is a picture on the strip; a UI text, where one is used, takes the title.
  if (auto* t = n->GetComponent<engine::UIText>()) t->SetText(name);
  n->SetActive(true);
}

void ItemMap::Init() {
  SetName(dataGame.categoryTitle);
  if (PS_Unlock) PS_Unlock->Hide();
  if (SC_ItemThumb && SC_ItemThumb->SR_Thumb)
    SC_ItemThumb->SR_Thumb->SetColor(engine::Color{1, 1, 1, 1});
}

void ItemMap::Show(bool anim) {
  engine::Node* n = node();
  n->SetActive(true);
  engine::Engine* e = engine::Engine::Current();
  // Shared by both branches, so the press state is reset with or without animation. The item may
  // be gone by the time the tween completes, hence the checked reference.
  auto done = [self = engine::Ref<ItemMap>(this)] {
    if (!self) return;
    self->_state = 0;
  };
  if (anim && e) {
    WumoLibs::ManagerSounds::PlayEffect("fx_pop1");
    e->Tweens().Kill(n);
    // Grows from whatever scale the node has now, so a caller that wants a visible pop must shrink
    // it beforehand.
    e->Tweens().Scale(n, 1.0f, 0.25f).SetEase(engine::Ease::OutSine).OnComplete(this, done);
  } else {
    if (e) e->Tweens().Kill(n);
    n->SetLocalScale(1.0f);
    done();
  }
}

void ItemMap::ShowAnim() {
  if (SC_ItemThumb) SC_ItemThumb->Shake();
}

void ItemMap::EnableAnim() { ShowAnim(); }

void ItemMap::DisableAnim() {
  if (SC_ItemThumb) SC_ItemThumb->Stop();
}

void ItemMap::Update() {
  if (!buttonEnabled) return;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::Node* content = Content();
  auto& tw = e->Tweens();
  for (const engine::Touch& t : e->GetInput().Touches()) {
    if (SkipOverUI(t.fingerId)) continue;
    if (_state == 0) {
      // Only a touch that begins here counts; a finger sliding in from outside does not press the
      // item.
      if (t.phase == engine::TouchPhase::Began && IsTouchColliding(t.position)) {
        _touch = t;
        _pointerDownPosition = t.position;
        _state = 1;
        if (doScale && content) {
          tw.Kill(content);
          // The target is computed from _scale, not from the current size, so repeated presses do
          // not add up.
          tw.Scale(content, _scale * kPressScale, kPressTime);
        }
        return;
      }
      continue;
    }
    // Other fingers are ignored until the one that pressed is done.
    if (t.fingerId != _touch.fingerId) continue;
    bool ended = t.phase == engine::TouchPhase::Ended;
    // A cancelled touch (the app lost focus) is no tap, but must not leave the world pressed.
    if (!ended && t.phase != engine::TouchPhase::Canceled) continue;
    engine::Vec2 d = t.position - _pointerDownPosition;
    // Only the start and end points are compared: 30 pixels across and 20 down is about 36, a tap,
    // while 30 and 30 is about 42, a drag.
    bool tap = ended && IsTouchColliding(t.position) && d.Length() < kTapMaxPixels;
    _state = 0;
    if (tap) {
      if (doScale && content) {
        if (PS_Unlock) PS_Unlock->Play();
        tw.Kill(content);
        // The content stays enlarged for 0.25 s after the tap and is back to size 0.1 s later.
        tw.Scale(content, _scale, kPressTime).SetDelay(kTapReleaseDelay);
      }
      onClick.Invoke(this);
    } else if (doScale && content) {
      tw.Kill(content);
      tw.Scale(content, _scale, kPressTime);
    }
    return;
  }
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::ItemMap);
