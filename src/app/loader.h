// The loading overlay: a panel with the pumping balloon blower, a main line ("LOADING ...") and a
// smaller second line. One instance, reached through the class-level calls, which do nothing while
// there is none. The overlay's panel (TR_Content) is hidden when it is created.
//
// Authored fields: PopUpBase's ("TR_Content", "Image_Back", ...), "SC_ItemBlower",
// "Text_Message", "Text_Error".
#pragma once

#include <string>

#include "lib/ui/popups.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"
#include "platform/core/ui.h"

namespace WumoLibs {
class ItemBlower;
}

namespace app {

class Loader : public WumoLibs::PopUpBase {
 public:
  static constexpr const char* kLoading = "LOADING ...";

  void Fields(engine::FieldVisitor& f) override;

  static Loader* Instance();
  // Shows the panel with the texts and the blower; with time > 0 hides itself after `time`
  // seconds.
  static void Show(const std::string& message, float time = 0, const std::string& error = "");
  // New texts; the blower restarts and a pending self-hide is replaced.
  static void SetMessage(const std::string& message, float time = 0,
                         const std::string& error = "");
  static void Hide();
  static bool IsShowing();

  // Only the panel is hidden: the overlay's own node stays on so its timers can run.
  void Init() override;

  engine::Ref<WumoLibs::ItemBlower> SC_ItemBlower;
  engine::Ref<engine::UIText> Text_Message;
  engine::Ref<engine::UIText> Text_Error;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void SetTexts(const std::string& message, const std::string& error);
  void HideAfter(float time);

  engine::SequenceHandle _timer;
};

}  // namespace app
