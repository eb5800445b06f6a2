// Popups: dialogs on UI nodes with a dimmed backdrop and a content panel that pops in and out.
//
//   ManagerPopUps   initialises every popup of the scene (arrayPopUps, in list order) at start
//   PopUpBase       the common show / hide animation and the close slot
//   PopUp_Alert     a message box that closes itself after 6 s
//   PopUp_Parental  the gate in front of every grown-up function: three digits are shown and
//                   must be tapped in order on a pad of four shuffled digit buttons. The caller
//                   gets exactly one PopUpAction per opening and acts only on PASSED.
//
// Authored fields of PopUpBase: "popupID", "Image_Back" (the backdrop), "TR_Content" (the
// panel), "showTime", "hideTime". Buttons reach the popups through click calls by name:
// "Trigger_ButtonClick_Close" on any popup; on the gate "Trigger_ButtonClick" (sent by a
// ButtonAnswer) and "Trigger_TouchBack" (the backdrop).
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/time/common.h"
#include "lib/ui/screen_buttons.h"
#include "lib/ui/ui_event.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/ui.h"

namespace engine {
class Sprite;
}

namespace WumoLibs {

class ItemParticleSystem;
class UIBurst;

// The result of the parental gate.
enum class PopUpAction : int {
  NONE = 0,
  PASSED = 1,    // the three digits were tapped in order
  FAILED = 2,    // a wrong digit was tapped
  TIME_OUT = 3,  // no first tap within 8 s, or closed by a touch outside before a result
};

class PopUpBase : public engine::Component, public IClickReceiver {
 public:
  void Fields(engine::FieldVisitor& f) override;

  // Hides the popup's node; records the backdrop's authored opacity and the panel's y scale.
  virtual void Init();
  virtual void Show(bool anim);
  virtual void Hide(bool anim);
  virtual void Trigger_ButtonClick_Close();

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  // Shown: the popup's node and its panel are active.
  bool IsShown() const;

  std::string popupID;
  engine::Ref<engine::UIImage> Image_Back;
  engine::Ref<engine::Node> TR_Content;
  float showTime = 0.1f;
  float hideTime = 0.1f;

 protected:
  float _alphaBackDefault = 0.4f;
  float _scaleDefault = 1.0f;
};

class ManagerPopUps : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;
  static ManagerPopUps* Instance();

  std::vector<engine::Ref<PopUpBase>> arrayPopUps;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  static engine::Ref<ManagerPopUps>& InstanceRef() {
    return engine::SingleInstance<ManagerPopUps>();
  }
};

class PopUp_Alert : public PopUpBase {
 public:
  static constexpr float kAutoCloseTime = 6.0f;

  void Fields(engine::FieldVisitor& f) override;
  static PopUp_Alert* Instance();
  // Shows the alert animated with this message; does nothing without an alert.
  static void Activate(const std::string& message);

  void Init() override;
  // (Re)starts the 6 s auto-close.
  void Show(bool anim) override;
  void Hide(bool anim) override;
  // Plays "fx_page17" and hides without animation.
  void Trigger_ButtonClick_Close() override;
  void SetMessage(const std::string& message);

  engine::Ref<engine::UIText> Text_Message;

 protected:
  void OnDestroy() override;

 private:
  static engine::Ref<PopUp_Alert>& InstanceRef() { return engine::SingleInstance<PopUp_Alert>(); }
  engine::SequenceHandle _autoClose;
};

class PopUp_Parental : public PopUpBase {
 public:
  using CallBack = std::function<void(PopUpAction)>;
  static constexpr float kTimeOut = 8.0f;
  static constexpr float kPassedClose = 0.65f;
  static constexpr float kFailedClose = 0.5f;

  void Fields(engine::FieldVisitor& f) override;
  static PopUp_Parental* Instance();
  // Opens the gate next to the world point `p` (the control that was pressed) and answers
  // `callback` once when it closes. With no gate in the scene the callback gets TIME_OUT at
  // once, so a grown-up function never opens without the gate. `correctArrow` has no effect.
  static void Activate(engine::Vec2 p, CallBack callback, const std::string& correctArrow = {});

  // Only registers the instance: the gate's node is authored inactive and the gate has its own
  // show and hide.
  void Init() override;
  void Show(engine::Vec2 p, const std::string& correctArrow = {});
  // Closes at once and reports the recorded result to the callback.
  void Hide();
  void Show(bool anim) override;
  void Hide(bool anim) override;
  void Trigger_ButtonClick_Close() override { Trigger_TouchBack(); }

  void Trigger_ButtonClick(ButtonAnswer* button);
  void Trigger_TouchBack();
  void EnableButtons(bool bl);

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  // Read by tests and by the arrow placement.
  int Index() const { return _index; }
  PopUpAction PendingAction() const { return _popUpAction; }
  const std::array<int, 3>& Values() const { return arrayValues; }
  // The arrow chosen for a screen point: {row, col} of the 5 x 5 grid (outer ring only).
  static std::array<int, 2> ArrowCell(engine::Vec2 screenPoint, engine::Vec2 screenSize);
  // How far (screen pixels) a box must move to sit inside the screen with `margin` on every side;
  // a box too large for that is centred.
  static engine::Vec2 ShiftInside(engine::Rect box, engine::Vec2 screenSize, float margin);
  // Canvas units kept free between the panel (with its X) and the screen's edges.
  static constexpr float kScreenMargin = 32.0f;

  engine::Ref<ItemParticleSystem> PS;
  // The celebration over the gate itself (world particles draw under the UI).
  engine::Ref<UIBurst> UI_Stars;
  engine::Color Color_Glow1{1.0f, 0.93f, 0.35f, 1};
  engine::Color Color_Glow2{0.55f, 1.0f, 0.45f, 1};
  std::shared_ptr<engine::Sprite> SP_Idle;
  std::shared_ptr<engine::Sprite> SP_Correct;
  std::shared_ptr<engine::Sprite> SP_Wrong;
  engine::Ref<engine::UIImage> Image_Arrow;
  engine::Ref<engine::Node> Back;
  std::vector<engine::Ref<engine::Node>> arrayArrows;
  std::vector<engine::Ref<ButtonAnswer>> arrayAnswers;
  std::array<int, 3> arrayValues{0, 0, 0};
  engine::Ref<engine::UIText> Text_Question;

 protected:
  void OnDestroy() override;

 private:
  void GetArrow(engine::Vec2 p);
  void DelayClose(float time, PopUpAction action);
  void CancelClose();
  void SetFlashColor(engine::Color c);
  static engine::Task CloseAfter(engine::Ref<PopUp_Parental> self, float time);
  static engine::Task Flash(engine::Ref<PopUp_Parental> self);

  int _index = 0;
  CallBack _callBack;
  PopUpAction _popUpAction = PopUpAction::NONE;
  bool _open = false;
  engine::SequenceHandle _closeTimer;
  engine::SequenceHandle _flash;
  // The arrow slid along the panel's edge to keep pointing at the control, and where it was
  // authored.
  engine::Ref<engine::Node> _slidArrow;
  engine::Vec3 _slidHome{};
  static engine::Ref<PopUp_Parental>& InstanceRef() {
    return engine::SingleInstance<PopUp_Parental>();
  }
  static ScopedRng _rng;
};

}  // namespace WumoLibs
