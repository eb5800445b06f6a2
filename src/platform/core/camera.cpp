/*
 * Maps points between world, screen pixels and the 0..1 viewport, and enters the camera with the
 * renderer while it is enabled. Each world conversion builds a fresh CameraView from the node's
 * position, the orthographic size and the engine's screen, so a moved camera or resized screen
 * counts at once. The conversions between world and viewport go by way of screen pixels.
 */
#include "platform/core/camera.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/render.h"

namespace engine {

void Camera::Fields(FieldVisitor& f) {
  f("orthographicSize", _orthographicSize);
  f("backgroundColor", _backgroundColor);
  f("isMain", _isMain);
}

void Camera::SetMain(bool main) {
  if (_isMain == main) return;
  _isMain = main;
  if (Renderer* r = _registeredWith) {
    // Re-register so the engine's choice of main camera follows.
    r->RemoveCamera(this);
    r->AddCamera(this);
  }
}

void Camera::OnEnable() {
  if (Engine* e = Engine::Current()) {
    // The renderer is kept so that OnDisable leaves the very one it joined, whatever engine is
    // current by then.
    _registeredWith = &e->GetRenderer();
    _registeredWith->AddCamera(this);
  }
}

void Camera::OnDisable() {
  if (Renderer* r = _registeredWith) r->RemoveCamera(this);
  _registeredWith = nullptr;
}

Camera* Camera::Main() {
  Engine* e = Engine::Current();
  return e ? e->MainCamera() : nullptr;
}

Vec2 Camera::PixelSize() const {
  Engine* e = Engine::Current();
  return e ? e->ScreenSize() : Vec2{2048, 1536};
}

float Camera::Aspect() const {
  Vec2 s = PixelSize();
  return s.y > 0 ? s.x / s.y : 1.0f;
}

CameraView Camera::View() const {
  CameraView v;
  v.center = node() ? node()->Position().xy() : Vec2{};
  v.halfHeight = _orthographicSize;
  v.screen = PixelSize();
  return v;
}

static float CameraZ(const Camera& c) { return c.node() ? c.node()->Position().z : 0.0f; }

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  // With half height 7.68 on a 2048 x 1536 screen a unit is 100 pixels, so for a camera at (1, 0)
  // the world point (2, 0) lands at (1124, 768).
  Vec2 s = View().WorldToScreen(world.xy());
  return {s.x, s.y, world.z - CameraZ(*this)};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  Vec2 w = View().ScreenToWorld(screen.xy());
  return {w.x, w.y, CameraZ(*this) + screen.z};
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  Vec2 s = PixelSize();
  return {s.x > 0 ? screen.x / s.x : 0, s.y > 0 ? screen.y / s.y : 0, screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  Vec2 s = PixelSize();
  return {viewport.x * s.x, viewport.y * s.y, viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  return ScreenToViewportPoint(WorldToScreenPoint(world));
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  return ScreenToWorldPoint(ViewportToScreenPoint(viewport));
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::Camera);
