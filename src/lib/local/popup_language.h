// A popup holding the language chooser (templates/ui/LanguagePopup), made the first time it is
// asked for, under the scene's popups canvas.
#pragma once

#include "lib/ui/popups.h"

namespace WumoLibs {

class PopUp_Language : public PopUpBase {
 public:
  static constexpr const char* kTemplate = "templates/ui/LanguagePopup";

  // Shows the popup, making it first when the scene has none; false when it cannot be made
  // (no popups canvas, or the template does not build).
  static bool Activate();
  static PopUp_Language* Instance();

  void Init() override;

 protected:
  void OnDestroy() override;
};

}  // namespace WumoLibs
