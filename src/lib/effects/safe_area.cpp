/*
 * Fits a panel to the safe area by setting its anchors as fractions of the screen. Each update
 * compares the current area and orientation with the last ones seen and goes on only when they
 * differ. The platform's report is kept in the running engine's context.
 */
#include "lib/effects/safe_area.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::SafeArea);

namespace WumoLibs {
namespace {
// What the platform reported for the running app; unset until it reports.
struct Reported {
  bool set = false;
  SafeArea::ScreenInfo info;
};
}  // namespace

SafeArea::ScreenInfo SafeArea::CurrentScreen() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return {};
  if (const Reported& r = e->Context<Reported>(); r.set) return r.info;
  const engine::Vec2 s = e->ScreenSize();
  // A square or wider screen counts as landscape: 1920 x 1080 gives LandscapeLeft, 1080 x 1920
  // gives Portrait.
  return {{0, 0, s.x, s.y},
          s.x >= s.y ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait};
}

void SafeArea::SetScreenInfo(const ScreenInfo& info) {
  engine::Engine* e = engine::Engine::Current();
  if (e) e->Context<Reported>() = {true, info};
}

bool SafeArea::AnchorsFor(const engine::Rect& r, ScreenOrientation o, engine::Vec2 screen,
                          engine::Vec2& anchorMin, engine::Vec2& anchorMax) {
  // Guards the divisions below; on false the output anchors are left untouched.
  if (screen.x <= 0 || screen.y <= 0) return false;
  const float W = screen.x, H = screen.y;
  switch (o) {
    case ScreenOrientation::Portrait:
      anchorMin = {0, 0};
      // With y = 100 and h = 2200 on a screen 2400 high, the top anchor is 2300 / 2400, about
      // 0.958, while the bottom stays at 0.
      anchorMax = {1, (r.y + r.h) / H};
      return true;
    case ScreenOrientation::PortraitUpsideDown:
      anchorMin = {0, r.y / H};
      anchorMax = {1, 1};
      return true;
    case ScreenOrientation::LandscapeLeft:
      // With x = 100 on a screen 2000 wide, the left anchor is 0.05 and the right one stays at 1.
      anchorMin = {r.x / W, 0};
      anchorMax = {1, 1};
      return true;
    case ScreenOrientation::LandscapeRight:
      anchorMin = {0, 0};
      anchorMax = {(r.x + r.w) / W, 1};
      return true;
    default:
      return false;
  }
}

void SafeArea::Refresh() {
  const ScreenInfo now = CurrentScreen();
  const engine::Rect& r = now.safeArea;
  // _seen lets the first call through whatever values it meets.
  const bool same = _seen && r.x == _lastSafeArea.x && r.y == _lastSafeArea.y &&
                    r.w == _lastSafeArea.w && r.h == _lastSafeArea.h &&
                    now.orientation == _lastScreenOrientation;
  if (same) return;
  _seen = true;
  _lastSafeArea = r;
  _lastScreenOrientation = now.orientation;
  engine::UIRect* panel = safeAreaPanel.Get();
  engine::Engine* e = engine::Engine::Current();
  if (!panel || !e) return;
  engine::Vec2 mn, mx;
  if (AnchorsFor(r, now.orientation, e->ScreenSize(), mn, mx)) {
    panel->SetAnchorMin(mn);
    panel->SetAnchorMax(mx);
  }
}

}  // namespace WumoLibs
