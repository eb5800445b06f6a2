/*
 * Works out which rising balloons a frame's touches hit, and runs the trail and its sound behind
 * one dragging finger. PopTouches takes each touch through ScreenToWorld into HitPoint, which
 * bursts at most one balloon and hands it to the callback. UpdateSparkle reads the same touch list
 * independently and keeps the finger, last position and dragged distance between frames.
 */
#include "balloons/balloon_hit_tester.h"

#include "balloons/item_balloon.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/physics.h"

namespace popride {

void BalloonHitTester::SetCamera(engine::Camera* camera) { _camera = camera; }

engine::Vec2 BalloonHitTester::ScreenToWorld(engine::Vec2 screen) const {
  engine::Camera* cam = _camera.Get();
  if (!cam) cam = engine::Camera::Main();
  if (!cam) return screen;
  return cam->ScreenToWorldPoint({screen.x, screen.y, 0}).xy();
}

// The collider may sit on a child node, so the balloon is looked up through the parents. Balloons
// in another state are passed over, so one that is no longer rising neither bursts again nor
// shields a rising one at the same point.
ItemBalloon* BalloonHitTester::HitPoint(engine::Vec2 p) {
  engine::Engine* eng = engine::Engine::Current();
  if (!eng) return nullptr;
  constexpr int kCap = 16;
  engine::Collider2D* hits[kCap];
  int n = eng->Physics().OverlapPoint(p, kBalloonLayerMask, hits, kCap);
  for (int i = 0; i < n; ++i) {
    ItemBalloon* b = hits[i]->node()->GetComponentInParent<ItemBalloon>();
    if (b && b->State() == ItemBalloon::kRising) {
      b->Blow();
      return b;
    }
  }
  return nullptr;
}

bool BalloonHitTester::PopTouches(engine::Input& input,
                                  const std::function<void(ItemBalloon*)>& popped) {
  bool touched = false;
  for (int i = input.TouchCount() - 1; i >= 0; --i) {
    const engine::Touch& t = input.GetTouch(i);
    if (t.phase != engine::TouchPhase::Began && t.phase != engine::TouchPhase::Moved) continue;
    touched = true;
    // Each touch bursts one balloon per frame at most; overlapping ones need further touch events.
    if (ItemBalloon* b = HitPoint(ScreenToWorld(t.position))) popped(b);
  }
  return touched;
}

void BalloonHitTester::UpdateSparkle(engine::Input& input, WumoLibs::ItemParticleSystem* ps) {
  for (int i = input.TouchCount() - 1; i >= 0; --i) {
    const engine::Touch& t = input.GetTouch(i);
    if (t.phase == engine::TouchPhase::Began) {
      _isTouchDown = true;
      // A new finger takes the trail over even while the previous one is still down; later moves
      // of the old finger no longer match the id.
      _activeFingerID = t.fingerId;
      _wpPrev = ScreenToWorld(t.position);
      if (ps) ps->node()->SetPosition({_wpPrev.x, _wpPrev.y, ps->node()->Position().z});
      _sparkleTimer = 0;
      _sparkleSoundIsOn = false;
      if (ps) ps->Stop(true);
      WumoLibs::ManagerSounds::StopSound(kSparkleSfx, 0);
    } else if ((t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) &&
               t.fingerId == _activeFingerID) {
      _activeFingerID = -1;
      _sparkleSoundIsOn = false;
      _isTouchDown = false;
      if (ps) ps->Stop(true);
      WumoLibs::ManagerSounds::StopSound(kSparkleSfx, 0);
    } else if (t.phase == engine::TouchPhase::Moved && t.fingerId == _activeFingerID &&
               _isTouchDown) {
      engine::Vec2 wp = ScreenToWorld(t.position);
      // Sums the path length, not the distance from the start: three moves of 0.2 give 0.6, which
      // passes 0.5 and starts the trail on the third.
      _sparkleTimer += engine::Vec2::Distance(_wpPrev, wp);
      _wpPrev = wp;
      if (ps) ps->node()->SetPosition({wp.x, wp.y, ps->node()->Position().z});
      if (_sparkleTimer >= kSparkleDistance && !_sparkleSoundIsOn) {
        WumoLibs::ManagerSounds::PlayBackground(kSparkleSfx, 0, 0, 1);
        if (ps) ps->Play();
        _sparkleSoundIsOn = true;
      }
    }
  }
}

void BalloonHitTester::DisableSparkle(WumoLibs::ItemParticleSystem* ps) {
  WumoLibs::ManagerSounds::StopSound(kSparkleSfx, 0);
  if (ps) ps->Stop(false);
  _canDoSparkle = false;
  _sparkleSoundIsOn = false;
  _sparkleTimer = 0;
}

void BalloonHitTester::ResetTouch() {
  _activeFingerID = -1;
  _isTouchDown = false;
}

}  // namespace popride
