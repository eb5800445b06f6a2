/*
 * Turns pointer events into a press animation and a click. Press and release flip _touchDown and
 * start a per-frame sequence that moves _scaleAmount between 0 and scaleTotal, and ApplyScale adds
 * that amount to the rest scale recorded by Init. One sequence is held at a time, and a new one
 * continues from the current amount, so a quick release shrinks from wherever the growth had got
 * to. CheckButtonCustom and ButtonAnswer add their own fields and one setter each.
 */
#include "lib/ui/screen_buttons.h"

#include <string>

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

namespace WumoLibs {

// --- ScreenButton --------------------------------------------------------------------------------

void ScreenButton::Fields(engine::FieldVisitor& f) {
  f("scaleTotal", scaleTotal);
  f("scaleTime", scaleTime);
  f("scaleBackTime", scaleBackTime);
  f("onClick", onClick.calls);
  f("buttonEnabled", buttonEnabled);
}

void ScreenButton::Start() { EnsureInit(); }

void ScreenButton::EnsureInit() {
  if (!_initialised) Init();
}

// Records the current scale as the rest scale, so running it again while the button is enlarged
// would make the enlarged size permanent. EnsureInit guards against that with _initialised.
void ScreenButton::Init() {
  _initialised = true;
  _tr = node();
  _imageInteraction = GetComponent<engine::UIImage>();
  if (_imageInteraction) _imageInteraction->SetRaycastTarget(buttonEnabled);
  _scaleFrom = _tr ? _tr->LocalScale().y : 1;
  _scaleAmount = 0;
}

void ScreenButton::Enable(bool bl) {
  buttonEnabled = bl;
  // Enable may be called before Init has looked up the image, so it fetches the image itself.
  if (!_imageInteraction) _imageInteraction = GetComponent<engine::UIImage>();
  if (_imageInteraction) _imageInteraction->SetRaycastTarget(bl);
}

void ScreenButton::OnPointerDown(const engine::PointerEvent&) {
  EnsureInit();
  if (!buttonEnabled || _touchDown) return;
  _touchDown = true;
  StartAnimation(true);
}

void ScreenButton::OnPointerUp(const engine::PointerEvent&) {
  EnsureInit();
  // A finger that slides off and then lifts can bring both an exit and an up; the second finds
  // _touchDown false and does not restart the shrink.
  if (!buttonEnabled || !_touchDown) return;
  _touchDown = false;
  StartAnimation(false);
}

void ScreenButton::OnPointerExit(const engine::PointerEvent& e) { OnPointerUp(e); }

void ScreenButton::OnPointerClick(const engine::PointerEvent&) {
  if (buttonEnabled) onClick.Invoke(this);
}

void ScreenButton::OnDisable() {
  StopAnimation();
  _touchDown = false;
  if (_initialised) {
    _scaleAmount = 0;
    ApplyScale();
  }
}

void ScreenButton::StartAnimation(bool grow) {
  StopAnimation();
  _animation = engine::StartSequence(this, Animate(this, grow));
}

void ScreenButton::StopAnimation() {
  engine::StopSequence(_animation);
  _animation = {};
}

void ScreenButton::ApplyScale() {
  // The growth is added, not multiplied: with scaleTotal 0.2 a button resting at 1 grows to 1.2,
  // and one resting at 0.5 to 0.7.
  if (_tr) _tr->SetLocalScale(_scaleFrom + _scaleAmount);
}

bool ScreenButton::StepAnimation(bool grow, float dt) {
  if (grow) {
    // With 0.2 in 0.1 s, a frame of 0.02 s adds 0.04, about five frames in all. A time of zero or
    // less covers the whole way in one step, which also avoids dividing by zero.
    _scaleAmount += scaleTime > 0 ? scaleTotal * dt / scaleTime : scaleTotal;
    if (_scaleAmount < scaleTotal) {
      ApplyScale();
      return false;
    }
    // A long frame can overshoot, so the end value is set exactly.
    _scaleAmount = scaleTotal;
  } else {
    _scaleAmount -= scaleBackTime > 0 ? scaleTotal * dt / scaleBackTime : scaleTotal;
    if (_scaleAmount > 0) {
      ApplyScale();
      return false;
    }
    _scaleAmount = 0;
  }
  ApplyScale();
  return true;
}

// One step per frame, the first in the frame of the event.
engine::Task ScreenButton::Animate(engine::Ref<ScreenButton> self, bool grow) {
  // The reference is tested again after each frame's wait, because the button may have been
  // destroyed meanwhile.
  while (self) {
    engine::Engine* e = engine::Engine::Current();
    if (!e || self->StepAnimation(grow, e->Time().deltaTime)) co_return;
    co_await engine::NextFrame();
  }
}

// --- CheckButtonCustom ---------------------------------------------------------------------------

void CheckButtonCustom::Fields(engine::FieldVisitor& f) {
  ScreenButton::Fields(f);
  f("checkBoxID", checkBoxID);
  f("GO_Idle", GO_Idle);
  f("GO_Selected", GO_Selected);
}

void CheckButtonCustom::Select(bool bl) {
  if (GO_Selected) GO_Selected->SetActive(bl);
}

// --- ButtonAnswer --------------------------------------------------------------------------------

void ButtonAnswer::Fields(engine::FieldVisitor& f) {
  ScreenButton::Fields(f);
  f("answerValue", answerValue);
  f("Image_Back", Image_Back);
  f("Text_Answer", Text_Answer);
}

void ButtonAnswer::SetValue(int value) {
  answerValue = value;
  if (Text_Answer) Text_Answer->SetText(std::to_string(value));
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonScale);
ENGINE_REGISTER_COMPONENT(WumoLibs::CheckButtonCustom);
ENGINE_REGISTER_COMPONENT(WumoLibs::ButtonAnswer);
