// The ride's exit control: an X button that leaves the ride only on a double tap, so a young
// child's single accidental touch does nothing. A first tap lights the button up and shows an
// instruction for the grown-up; a second touch that begins on the button and is released within
// one second of the first touch's beginning raises CallBackExit.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/physics.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/ui.h"

namespace popride {

class ExitSystem2 : public engine::Component {
 public:
  // The longest time from the first touch's beginning to the second touch's end that still exits.
  static constexpr double kDoubleTapMilliseconds = 1000.0;

  // The single instance once it has started, or nullptr.
  static ExitSystem2* Instance();
  // The control reacts to touches only while set. Held in the engine's context, so each app
  // starts without it even if no control is ever made.
  static bool IsInteractive();

  // Raised on a completed double tap; the ride controller listens.
  std::vector<std::function<void()>> CallBackExit;

  void Fields(engine::FieldVisitor& f) override;

  // Activates the control and resets it to its resting look.
  void Show();
  void Hide();
  // Draws attention to the control: pulses it and shows the instruction.
  static void Blink();

  // --- State, read by tests --------------------------------------------------------------------
  int State() const { return _state; }
  int FadeState() const { return _fadeState; }

  // Authored.
  engine::Ref<engine::SpriteRenderer> SR_Back;
  engine::Ref<engine::UIText> Text_Instruction;
  engine::Ref<engine::Node> TR_X;
  engine::Ref<engine::Collider2D> buttonCollider2D;

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool IsOnButton(const engine::Touch& touch) const;
  void PressX();
  void ReleaseX();
  void FadeInstruction(float alpha);
  void Exit();

  // Keeps the control at a fixed offset from the screen's top-left corner on any aspect.
  void PlaceOnScreen();

  float _defaultAlpha = 0.5f;
  bool _anchorTopLeft = false;
  engine::Vec2 _screenOffset;  // world units from the top-left corner
  int _state = 0;              // 0 idle, 1 first touch down, 2 first tap done, 3 second touch down
  int _fadeState = 0;          // 1 while the instruction is shown
  double _milliseconds = 0;
  engine::Touch _touch;
};

}  // namespace popride
