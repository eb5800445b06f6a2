// Keeps a UI panel inside the screen's safe area (clear of notches and rounded corners): when the
// safe area or the orientation changes, only the edge where the cut-out lies is inset.
//
// The platform reports the safe area through SafeArea::SetScreenInfo (a desktop window has none:
// the whole screen, in the orientation its shape gives).
//
// Authored field: "safeAreaPanel" (the UI rectangle to fit).
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace WumoLibs {

enum class ScreenOrientation : int {
  Unknown = 0,
  Portrait = 1,
  PortraitUpsideDown = 2,
  LandscapeLeft = 3,
  LandscapeRight = 4,
};

class SafeArea : public engine::Component {
 public:
  struct ScreenInfo {
    engine::Rect safeArea;  // pixels, origin bottom-left
    ScreenOrientation orientation = ScreenOrientation::Unknown;
  };

  void Fields(engine::FieldVisitor& f) override { f("safeAreaPanel", safeAreaPanel); }

  // What the platform reports for the running app; until it reports, the whole screen.
  static ScreenInfo CurrentScreen();
  static void SetScreenInfo(const ScreenInfo& info);

  // The panel's anchors for a safe area on a W x H screen; false for an orientation that leaves
  // them unchanged.
  static bool AnchorsFor(const engine::Rect& safe, ScreenOrientation o, engine::Vec2 screen,
                         engine::Vec2& anchorMin, engine::Vec2& anchorMax);

  engine::Ref<engine::UIRect> safeAreaPanel;

 protected:
  void Awake() override { Refresh(); }
  void Update() override { Refresh(); }

 private:
  void Refresh();

  engine::Rect _lastSafeArea{-1, -1, -1, -1};
  ScreenOrientation _lastScreenOrientation = ScreenOrientation::Unknown;
  bool _seen = false;
};

}  // namespace WumoLibs
