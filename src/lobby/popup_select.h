// The balloon set selection: after a world has loaded, the child picks what the balloons teach.
// One toggle per main set (its checkBoxID is the set's id, "Data/DataLevel_" + id), the set
// chosen last time marked, a play button and a close button.
//
// Answers to the callback (balloonID, startType):
//   (set id, "c")  a set's button was tapped
//   (set id, "p")  play was tapped; the id is the marked set
//   ("c", "")      closed without a choice
// One answer per showing: after the first tap on a set or on play further taps are ignored
// (close still answers until the 0.3 s hand-over has run). The choice is remembered in
// DataLocalParams.contentID and stored at once under "ContentID".
//
// Click calls by name: "Trigger_ButtonClick_Select" (sent by a CheckButtonCustom),
// "Trigger_ButtonClick_Play", "Trigger_ButtonClick_Close".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/ui/popups.h"
#include "lib/ui/screen_buttons.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"

namespace WumoLibs {
class ItemParticleSystem;
class UIBurst;
}  // namespace WumoLibs

namespace popride {

class PopUp_Select : public WumoLibs::PopUpBase {
 public:
  using CallBack = std::function<void(const std::string& balloonID, const std::string& startType)>;
  static constexpr float kHandOverDelay = 0.3f;

  void Fields(engine::FieldVisitor& f) override;
  static PopUp_Select* Instance();
  // Shows the selection and answers `callback` once. Without an instance the callback gets
  // ("c", "") at once so the caller never waits for an answer that cannot come.
  static void Activate(CallBack callback);

  void Init() override;
  void Show(bool anim) override;
  void Hide(bool anim) override;
  void Trigger_ButtonClick_Select(WumoLibs::CheckButtonCustom* button);
  void Trigger_ButtonClick_Play();
  void Trigger_ButtonClick_Close() override;

  bool OnClickMessage(std::string_view method, engine::Component* sender) override;

  WumoLibs::CheckButtonCustom* SelectedButton() const { return _selectedButton.Get(); }
  bool CanTouch() const { return _canTouch; }

  std::vector<engine::Ref<WumoLibs::CheckButtonCustom>> arrayButtons;
  engine::Ref<WumoLibs::ItemParticleSystem> PS_Canfeti;
  // The confetti as the child sees it: UI pieces over the popup (world particles draw under it).
  engine::Ref<WumoLibs::UIBurst> UI_Canfeti;

 protected:
  void OnDestroy() override;

 private:
  void PlaceConfetti(WumoLibs::CheckButtonCustom* button);
  void PlayConfetti();
  // Runs the answer once and hides; cancels a pending hand-over.
  void Answer(const std::string& balloonID, const std::string& startType);

  CallBack _callBack;
  engine::Ref<WumoLibs::CheckButtonCustom> _selectedButton;
  bool _canTouch = false;
  engine::SequenceHandle _handOver;
  static engine::Ref<PopUp_Select>& InstanceRef() { return engine::SingleInstance<PopUp_Select>(); }
};

}  // namespace popride
