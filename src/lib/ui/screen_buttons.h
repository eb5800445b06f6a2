// Screen buttons: components on UI nodes that react to the UI layer's pointer events. While
// pressed a button grows smoothly by `scaleTotal`; released (or when the finger slides off) it
// shrinks back; a click (released over the button it pressed) runs `onClick`.
//
//   ButtonScale        the general button
//   CheckButtonCustom  with a selected mark (Select)
//   ButtonAnswer       shows a number (SetValue): the digit buttons of the parental gate
//
// The three share ScreenButton's behaviour and none derives from another. A disabled button
// (Enable(false)) turns its image's hit-test flag off, so touches pass to what lies behind it.
//
// Authored fields: "scaleTotal" (0.2), "scaleTime" (0.1 s), "scaleBackTime" (0.1 s),
// "buttonEnabled" (true), "onClick" (a list of calls, ui_event.h); CheckButtonCustom adds
// "checkBoxID", "GO_Idle", "GO_Selected"; ButtonAnswer adds "answerValue", "Image_Back",
// "Text_Answer".
#pragma once

#include <string>

#include "lib/ui/ui_event.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/ui.h"

namespace WumoLibs {

class ScreenButton : public engine::Component,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerExitHandler,
                     public engine::IPointerClickHandler {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Takes the button's own image, sets its hit-test flag to buttonEnabled and records the rest
  // scale (the node's local y scale). Runs when the component starts, or at the first pointer
  // event if that comes first.
  virtual void Init();
  // A disabled button receives no pointer events at all.
  void Enable(bool bl);

  void OnPointerDown(const engine::PointerEvent& e) override;
  void OnPointerUp(const engine::PointerEvent& e) override;
  void OnPointerExit(const engine::PointerEvent& e) override;
  void OnPointerClick(const engine::PointerEvent& e) override;

  float scaleTotal = 0.2f;
  float scaleTime = 0.1f;
  float scaleBackTime = 0.1f;
  ClickEvent onClick;
  bool buttonEnabled = true;

  float ScaleAmount() const { return _scaleAmount; }
  float ScaleFrom() const { return _scaleFrom; }
  bool TouchDown() const { return _touchDown; }

 protected:
  void Start() override;
  // A button hidden while pressed would otherwise come back enlarged and still "down".
  void OnDisable() override;

  engine::Ref<engine::UIImage> _imageInteraction;
  float _scaleAmount = 0;
  float _scaleFrom = 1;
  bool _touchDown = false;
  engine::Node* _tr = nullptr;

 private:
  void EnsureInit();
  void StartAnimation(bool grow);
  void StopAnimation();
  void ApplyScale();
  // One frame of the grow or shrink; true when it has reached its end.
  bool StepAnimation(bool grow, float dt);
  static engine::Task Animate(engine::Ref<ScreenButton> self, bool grow);

  engine::SequenceHandle _animation;
  bool _initialised = false;
};

// Takes the drag events and ignores them, so a drag that starts on the button does not scroll a
// container behind it.
class DragSink : public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
 public:
  void OnBeginDrag(const engine::PointerEvent&) override {}
  void OnDrag(const engine::PointerEvent&) override {}
  void OnEndDrag(const engine::PointerEvent&) override {}
};

class ButtonScale : public ScreenButton, public DragSink {};

class CheckButtonCustom : public ScreenButton, public DragSink {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // Shows (true) or hides (false) the selected mark; the idle look is left as it is.
  void Select(bool bl);

  std::string checkBoxID;
  engine::Ref<engine::Node> GO_Idle;
  engine::Ref<engine::Node> GO_Selected;
};

class ButtonAnswer : public ScreenButton {
 public:
  void Fields(engine::FieldVisitor& f) override;
  // answerValue = value; the text shows it in decimal.
  void SetValue(int value);

  int answerValue = 0;
  engine::Ref<engine::UIImage> Image_Back;
  engine::Ref<engine::UIText> Text_Answer;
};

}  // namespace WumoLibs
