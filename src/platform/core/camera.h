// The orthographic 2D camera. Screen points are pixels with the origin at the BOTTOM-LEFT corner
// and y up (what touches report and game logic expects); viewport points are 0..1 over the
// screen, also from the bottom-left. The renderer converts to the backend's top-left pixels.
//
// The visible area is 2 * orthographicSize world units high, centred on the camera node's world
// position; its width follows the screen's aspect (Engine::ScreenSize()). The camera node's
// rotation and scale are not applied: the game only ever moves its cameras.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class Renderer;

inline constexpr float kDefaultOrthographicSize = 7.68f;

// The mapping between world and screen for one frame: what Camera computes and what the
// renderer, the UI layer and input conversions share (also usable without a Camera component).
struct CameraView {
  Vec2 center;                                  // world point at the screen centre
  float halfHeight = kDefaultOrthographicSize;  // world units from the centre to the top edge
  Vec2 screen{2048, 1536};                      // pixels

  // Screen pixels per world unit.
  float PixelsPerUnit() const { return halfHeight > 0 ? screen.y / (2 * halfHeight) : 0; }
  float HalfWidth() const { return screen.y > 0 ? halfHeight * screen.x / screen.y : 0; }
  Vec2 WorldToScreen(Vec2 w) const { return (w - center) * PixelsPerUnit() + screen * 0.5f; }
  Vec2 ScreenToWorld(Vec2 s) const {
    float ppu = PixelsPerUnit();
    return ppu > 0 ? (s - screen * 0.5f) / ppu + center : center;
  }
  // The visible world rectangle.
  Rect WorldRect() const {
    float hw = HalfWidth();
    return {center.x - hw, center.y - halfHeight, 2 * hw, 2 * halfHeight};
  }
};

class Camera : public Component {
 public:
  void Fields(FieldVisitor& f) override;

  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float s) { _orthographicSize = s; }
  Color BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color c) { _backgroundColor = c; }
  // A main camera registers itself as the engine's main camera while enabled (the first one
  // enabled wins; when it goes, the next enabled main camera takes over).
  bool IsMain() const { return _isMain; }
  void SetMain(bool main);

  // Screen width / height.
  float Aspect() const;
  Vec2 PixelSize() const;
  CameraView View() const;

  // z is the depth from the camera: world -> screen gives z = world z - camera z; screen -> world
  // gives world z = camera z + screen z.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToViewportPoint(Vec3 world) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  // The visible world rectangle.
  Rect WorldRect() const { return View().WorldRect(); }

  // The engine's main camera (Engine::Current()->MainCamera()), or nullptr.
  static Camera* Main();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  float _orthographicSize = kDefaultOrthographicSize;
  Color _backgroundColor{0.53f, 0.81f, 0.92f, 1};
  bool _isMain = true;
  Renderer* _registeredWith = nullptr;
};

}  // namespace engine
