/*
 * Rolls a ball against the movement of the strip. _p and _angle hold the place and roll that the
 * code works from, while the nodes may lag behind them during a tween. Init must come first, since
 * Show and Move do nothing until it sets _active. Show parks the ball off screen and starts a
 * delayed roll-in, after which Move drives it. The ball node carries the travel and the body
 * carries the roll and the jump, so a jump can go on while the ball travels.
 */
#include "lobby/ball_line.h"

#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "lib/time/common.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/node.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

namespace popride {

namespace {
engine::TweenManager* Tw() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Tweens() : nullptr;
}

// World x of the screen's right edge.
float RightEdge() {
  if (engine::Camera* cam = engine::Camera::Main()) return cam->WorldRect().x + cam->WorldRect().w;
  engine::CameraView v;
  if (engine::Engine* e = engine::Engine::Current()) v.screen = e->ScreenSize();
  return v.HalfWidth();
}
}  // namespace

void BallLine::Fields(engine::FieldVisitor& f) {
  f("TR_Ball", TR_Ball);
  f("TR_BallBody", TR_BallBody);
  f("SC_Stars", SC_Stars);
  f("arrayBalls", arrayBalls);
}

void BallLine::Place() {
  if (!TR_Ball) return;
  engine::Vec3 p = TR_Ball->Position();
  TR_Ball->SetPosition(engine::Vec3{_p.x, _p.y, p.z});
}

void BallLine::Init() {
  float c = RightEdge();
  // With a right edge at 10, the ball wraps at 12, out of view, and comes to rest at -7.4 after
  // the roll-in.
  _xEdge = 1.2f * c;
  _xStartValue = 2.6f - c;
  // The body's height is taken as it stands and later used as the ground for jumps, so Init must
  // not run in mid-jump.
  if (TR_BallBody) _yStartValueLocal = TR_BallBody->LocalPosition().y;
  float y = TR_Ball ? TR_Ball->Position().y : 0;
  _p = engine::Vec2{_xStartValue, y};
  _angle = 0;
  if (TR_BallBody) TR_BallBody->SetLocalRotation(0);
  Place();
  if (SC_Stars) SC_Stars->Hide();
  WumoLibs::Common::Shuffle(arrayBalls);
  _active = true;
  node()->SetActive(true);
}

void BallLine::Disable() {
  _active = false;
  node()->SetActive(false);
}

// Show sets the index to -1 so that the first call lands on 0; with three pictures the order is
// then 0, 1, 2, 0. When more are authored, the shuffle in Init decides which three take part.
void BallLine::ShowNextBall() {
  _indexBall = _indexBall + 1;
  // Three pictures take turns (fewer when fewer are authored).
  int count = int(arrayBalls.size()) < 3 ? int(arrayBalls.size()) : 3;
  if (_indexBall >= count) _indexBall = 0;
  for (size_t i = 0; i < arrayBalls.size(); ++i)
    if (arrayBalls[i]) arrayBalls[i]->SetActive(int(i) == _indexBall);
}

void BallLine::Show(float delay) {
  if (!_active) return;
  _indexBall = -1;
  _canMove = false;
  float y = TR_Ball ? TR_Ball->Position().y : _p.y;
  _p = engine::Vec2{_xStartValue, y};
  _angle = 0;
  if (TR_BallBody) TR_BallBody->SetLocalRotation(0);
  Place();
  engine::TweenManager* tw = Tw();
  if (TR_BallBody) {
    if (tw) tw->Kill(TR_BallBody.Get());
    TR_BallBody->SetLocalPosition(engine::Vec3{0, _yStartValueLocal, 0});
  }
  ShowNextBall();
  if (TR_Ball) {
    engine::Vec3 p = TR_Ball->Position();
    // Only the node is parked off screen; _p keeps the resting place, which the roll-in uses as
    // its target.
    TR_Ball->SetPosition(engine::Vec3{-_xEdge, p.y, p.z});
  }
  WumoLibs::ManagerTime::CancelDelay(_c);
  _c = WumoLibs::ManagerTime::Delay(delay, this, [this] {
    // Move reads a set handle as a roll-in still waiting, so it is cleared as soon as the delay
    // has run out.
    _c = {};
    WumoLibs::ManagerSounds::PlayEffect("fx_ballkick");
    engine::TweenManager* tm = Tw();
    if (tm && TR_Ball) {
      tm->Kill(TR_Ball.Get());
      tm->MoveX(TR_Ball.Get(), _p.x, 0.3f).SetEase(engine::Ease::Linear);
    } else if (TR_Ball) {
      Place();
    }
    if (tm && TR_BallBody) {
      tm->RotateLocal(TR_BallBody.Get(), 200, 0.3f, engine::RotateMode::Beyond360)
          .SetEase(engine::Ease::Linear);
    }
    // Set at once to the angle where the spin tween will end, so Move rolls on from there.
    _angle = 200;
    _canMove = true;
  });
}

void BallLine::Hide() {
  _canMove = false;
  if (!_active) return;
  WumoLibs::ManagerTime::CancelDelay(_c);
  _c = {};
  if (engine::TweenManager* tw = Tw()) {
    if (TR_Ball) tw->Kill(TR_Ball.Get());
    if (TR_BallBody) tw->Kill(TR_BallBody.Get());
  }
}

void BallLine::Move(float speedX) {
  if (!_active) return;
  if (_c) {
    // The strip moved before the ball rolled in: it takes its place now instead of staying
    // off screen until the lobby is shown again.
    WumoLibs::ManagerTime::CancelDelay(_c);
    _c = {};
    _canMove = true;
  }
  if (!_canMove) return;
  // The sign is opposite to the strip's: a speedX of 1 moves the ball 0.4 to the left and turns it
  // by 0.4 * 360 / 6.91, about 20.8 degrees.
  speedX *= kRollFactor;
  _p.x -= speedX;
  // The direction is part of the test, so the ball wraps only on the side it is heading for.
  // Overshoot is dropped: with an edge at 12, a ball reaching 12.3 reappears at exactly -12.
  if (_p.x >= _xEdge && speedX < 0) {
    _p = engine::Vec2{-_xEdge, _p.y};
    ShowNextBall();
  } else if (_p.x <= -_xEdge && speedX >= 0) {
    _p = engine::Vec2{_xEdge, _p.y};
    ShowNextBall();
  }
  _angle += speedX * 360.0f / kCircumference;
  // The strip moves the ball from now on: the roll-in gives way.
  if (engine::TweenManager* tw = Tw())
    if (TR_Ball) tw->Kill(TR_Ball.Get());
  if (TR_BallBody) TR_BallBody->SetLocalRotation(_angle);
  Place();
}

void BallLine::Trigger_Tap_Ball() {
  if (SC_Stars) SC_Stars->Play();
  WumoLibs::ManagerSounds::PlayEffect("fx_cartoonjump1");
  engine::TweenManager* tw = Tw();
  engine::Node* body = TR_BallBody.Get();
  if (!body || !tw) return;
  // Killing the tweens can leave the body partway through a spin or jump, so angle and position
  // are set by hand. A second tap in mid-jump therefore starts from the ground instead of adding
  // height.
  tw->Kill(body);
  body->SetLocalRotation(_angle);
  engine::Vec3 rest{0, _yStartValueLocal, 0};
  body->SetLocalPosition(rest);
  float height = engine::Engine::Current()->GetRandom().Range(1.1f, 1.9f);
  tw->JumpLocal(body, rest, height, 1, 0.34f).SetEase(engine::Ease::OutSine);
}

bool BallLine::OnClickMessage(std::string_view method, engine::Component*) {
  if (method == "Trigger_Tap_Ball") {
    Trigger_Tap_Ball();
    return true;
  }
  return false;
}

}  // namespace popride

ENGINE_REGISTER_COMPONENT(popride::BallLine);
