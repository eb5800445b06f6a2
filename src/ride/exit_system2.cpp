/*
 * Runs a button that needs two taps to fire, as a small state machine over raw touches. Show arms
 * it and resets the look; from then on Update moves _state from 0 to 3, and a second tap that ends
 * in time goes to Exit, which tidies the look and calls the CallBackExit listeners. Hide disarms
 * it. The instance pointer and the interactive flag are shared by the class through the engine's
 * context.
 */
#include "ride/exit_system2.h"

#include "lib/time/common.h"
#include "lib/time/utils.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace popride {

ENGINE_REGISTER_COMPONENT(ExitSystem2);

namespace {

// The control's class-wide values, in the running engine's context.
struct ExitState {
  engine::Ref<ExitSystem2> instance;
  bool interactive = false;
};
ExitState& ExitClass() { return engine::Context<ExitState>(); }

constexpr float kPressedScale = 1.2f;
constexpr float kPressTime = 0.1f;
constexpr float kFadeTime = 0.05f;

engine::TweenManager* Tweens() {
  auto* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}

// Works for anything with GetColor and SetColor, here the sprite and the text. The colour is read
// first so that red, green and blue survive; a null target is skipped.
template <class C>
void SetAlpha(C* c, float alpha) {
  if (!c) return;
  engine::Color col = c->GetColor();
  col.a = alpha;
  c->SetColor(col);
}

}  // namespace

ExitSystem2* ExitSystem2::Instance() { return ExitClass().instance.Get(); }
bool ExitSystem2::IsInteractive() { return ExitClass().interactive; }

void ExitSystem2::Fields(engine::FieldVisitor& f) {
  f("SR_Back", SR_Back);
  f("Text_Instruction", Text_Instruction);
  f("TR_X", TR_X);
  f("buttonCollider2D", buttonCollider2D);
  f("_defaultAlpha", _defaultAlpha);
  f("_anchorTopLeft", _anchorTopLeft);
  f("_screenOffset", _screenOffset);
}

// Uses half-extents only, so it takes the view to be centred on the origin. With extents 8 by 5
// and an offset of (1, -1) the control lands at (-7, 4); z is kept. A screen without width leaves
// the position alone.
void ExitSystem2::PlaceOnScreen() {
  if (!_anchorTopLeft) return;
  engine::Bounds screen = WumoLibs::Utils::ScreenBounds2D();
  if (screen.extents.x <= 0) return;
  engine::Vec3 p = node()->Position();
  node()->SetPosition(
      {-screen.extents.x + _screenOffset.x, screen.extents.y + _screenOffset.y, p.z});
}

void ExitSystem2::Start() {
  _state = 0;
  SetAlpha(Text_Instruction.Get(), 0);
  if (SR_Back) SR_Back->SetColor({1, 1, 1, _defaultAlpha});
  ExitClass().instance.Reset(this);
  PlaceOnScreen();
}

void ExitSystem2::OnDestroy() {
  // An older control that goes away must not clear the registration of a newer one.
  if (ExitClass().instance.Raw() == this) ExitClass().instance.Reset();
  // The flag is class-wide: a destroyed control must not leave the next one's touches enabled.
  ExitClass().interactive = false;
}

void ExitSystem2::Show() {
  node()->SetActive(true);
  ExitClass().interactive = true;
  PlaceOnScreen();
  if (TR_X) {
    if (auto* t = Tweens()) t->Kill(TR_X.Get());
    TR_X->SetLocalScale(1.0f);
  }
  SetAlpha(SR_Back.Get(), 0);
  SetAlpha(Text_Instruction.Get(), 0);
  _fadeState = 0;
  _state = 0;
}

void ExitSystem2::Hide() {
  node()->SetActive(false);
  ExitClass().interactive = false;
}

void ExitSystem2::Blink() {
  ExitSystem2* self = Instance();
  auto* t = Tweens();
  if (!self || !t) return;
  // Four yoyo legs make two pulses, up to 1.16 and back twice; an odd count would leave the
  // control enlarged.
  t->Scale(self->node(), 1.16f, 0.3f).SetLoops(4, engine::LoopType::Yoyo);
  SetAlpha(self->Text_Instruction.Get(), 1);
}

bool ExitSystem2::IsOnButton(const engine::Touch& touch) const {
  engine::Camera* cam = engine::Camera::Main();
  if (!cam || !buttonCollider2D) return false;
  engine::Vec3 w = cam->ScreenToWorldPoint({touch.position.x, touch.position.y, 0});
  return buttonCollider2D->OverlapPoint({w.x, w.y});
}

void ExitSystem2::PressX() {
  auto* t = Tweens();
  if (!TR_X || !t) return;
  // The release tween of the tap before may still be running and would pull against the press.
  t->Kill(TR_X.Get());
  t->Scale(TR_X.Get(), kPressedScale, kPressTime);
}

void ExitSystem2::ReleaseX() {
  auto* t = Tweens();
  if (!TR_X || !t) return;
  t->Scale(TR_X.Get(), 1.0f, kPressTime);
}

void ExitSystem2::FadeInstruction(float alpha) {
  auto* t = Tweens();
  if (!Text_Instruction || !t) return;
  t->Fade(Text_Instruction.Get(), alpha, kFadeTime);
}

// Trace of an exit: finger down at 0 ms sets state 1, up at 200 sets 2, down at 600 sets 3, up at
// 850 returns to 0 and, as 850 is within 1000, calls Exit. The clock starts at the first touch
// down and is not restarted by the second.
void ExitSystem2::Update() {
  if (!ExitClass().interactive) return;
  auto* e = engine::Engine::Current();
  if (!e) return;
  engine::Input& input = e->GetInput();
  for (int i = 0; i < input.TouchCount(); ++i) {
    const engine::Touch& touch = input.GetTouch(i);
    if (input.IsTouchOverUI(touch.fingerId)) continue;
    _touch = touch;
    if (touch.phase == engine::TouchPhase::Began) {
      bool on = IsOnButton(touch);
      if (_state == 2 && on) {
        PressX();
        _state = 3;
      } else if (_state == 0 && on) {
        PressX();
        _milliseconds = WumoLibs::Common::TimeNow_Milliseconds();
        if (auto* t = Tweens()) {
          if (SR_Back) t->Fade(SR_Back.Get(), 1, kFadeTime);
        }
        FadeInstruction(1);
        _fadeState = 1;
        _state = 1;
      } else if (_state == 1 || _state == 3) {
        // Another finger while the button is held: ignored.
      } else {
        if (_fadeState == 1) {
          FadeInstruction(0);
          _fadeState = 0;
        }
        // A touch elsewhere after the first tap cancels it, so the next one on the button counts
        // as a first tap again.
        _state = 0;
      }
    } else if (touch.phase == engine::TouchPhase::Ended) {
      if (_state == 3) {
        // Cleared before the time check: a second tap that comes too late is used up, not taken as
        // a new first tap.
        _state = 0;
        if (WumoLibs::Common::TimeNow_Milliseconds() - _milliseconds <= kDoubleTapMilliseconds) {
          Exit();
          return;
        }
        FadeInstruction(0);
        _fadeState = 0;
        ReleaseX();
      } else if (_state == 1) {
        ReleaseX();
        _state = 2;
      }
    } else if (touch.phase == engine::TouchPhase::Canceled && (_state == 1 || _state == 3)) {
      // The system took the touch away: without this the control would wait for an end that
      // never comes and ignore every later tap.
      ReleaseX();
      FadeInstruction(0);
      _fadeState = 0;
      _state = 0;
    }
  }
}

void ExitSystem2::Exit() {
  _state = 0;
  if (auto* t = Tweens()) {
    // A fade still running would overwrite the alpha set below. The scale of TR_X and _fadeState
    // are left for the next Show to reset.
    if (TR_X) t->Kill(TR_X.Get());
    if (Text_Instruction) t->Kill(Text_Instruction.Get());
  }
  SetAlpha(Text_Instruction.Get(), 0);
  if (SR_Back) SR_Back->SetColor({1, 1, 1, _defaultAlpha});
  if (TR_X) TR_X->SetLocalPosition({0, 0, 0});
  engine::EmitEvent("ride_exit_tap", {{"control", node()->Name()}});
  // A copy: a listener may change the list (the ride's exit returns to the lobby inside it).
  auto listeners = CallBackExit;
  for (auto& cb : listeners)
    if (cb) cb();
}

}  // namespace popride
