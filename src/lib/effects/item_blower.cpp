/*
 * Runs a looping pump animation from tweens. Play resets the parts, starts the endless handle
 * movement and calls Pump, which builds one stroke and ends it with a callback to itself. This
 * chain goes on until Stop clears _playing and kills the tweens; disabling the component does the
 * same.
 */
#include "lib/effects/item_blower.h"

#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::ItemBlower);

namespace WumoLibs {

void ItemBlower::Fields(engine::FieldVisitor& f) {
  f("TR_Mover", TR_Mover);
  f("TR_Balloon", TR_Balloon);
  f("TR_AirLine", TR_AirLine);
}

void ItemBlower::Play() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::TweenManager& tw = e->Tweens();
  // Ends an earlier run so that two Pump chains never overlap. It clears _playing, so the flag is
  // set after it.
  Stop();
  _playing = true;
  if (engine::Node* mover = TR_Mover.Get()) {
    mover->SetLocalPosition({0, 1, 0});
    tw.MoveLocalY(mover, 2, kStroke)
        .SetEase(engine::Ease::OutSine)
        .SetLoops(-1, engine::LoopType::Yoyo);
  }
  if (engine::Node* hose = TR_AirLine.Get()) hose->SetLocalRotation(0);
  _balloonTarget = kStartScale;
  if (engine::Node* balloon = TR_Balloon.Get()) balloon->SetLocalScale(kStartScale);
  Pump();
}

// One stroke: the hose rests, then twitches while the balloon takes in a little air; the next
// stroke follows when this one ends, so the balloon keeps growing stroke by stroke.
void ItemBlower::Pump() {
  engine::Engine* e = engine::Engine::Current();
  if (!e || !_playing) return;
  engine::TweenManager& tw = e->Tweens();
  engine::Tween& seq = tw.Sequence();
  // The id lets Stop kill the whole sequence, closing callback included.
  seq.SetId(this);
  if (engine::Node* hose = TR_AirLine.Get())
    seq.Append(tw.RotateLocal(hose, 0, kStroke).SetEase(engine::Ease::Linear));
  else
    seq.AppendInterval(kStroke);
  // Three parts of 0.5 s make a stroke of 1.5 s; without a hose, intervals keep that timing.
  seq.AppendInterval(kStroke);
  if (engine::Node* hose = TR_AirLine.Get())
    seq.Append(tw.RotateLocal(hose, -2, kStroke).SetEase(engine::Ease::Linear));
  else
    seq.AppendInterval(kStroke);
  if (engine::Node* balloon = TR_Balloon.Get()) {
    _balloonTarget += kGrowPerStroke;
    // From 0.5 the seventh stroke reaches 1.34; the eighth would give 1.46, so the balloon jumps
    // back to 0.5 and grows to 0.62.
    if (_balloonTarget > kMaxScale) {
      _balloonTarget = kStartScale + kGrowPerStroke;
      balloon->SetLocalScale(kStartScale);
    }
    seq.Join(tw.Scale(balloon, _balloonTarget, kStroke).SetEase(engine::Ease::Linear));
  }
  seq.AppendCallback(this, [this] { Pump(); });
}

void ItemBlower::Stop() {
  _playing = false;
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  engine::TweenManager& tw = e->Tweens();
  tw.KillId(this);
  tw.Kill(node());
  if (engine::Node* n = TR_Mover.Get()) tw.Kill(n);
  if (engine::Node* n = TR_AirLine.Get()) tw.Kill(n);
  if (engine::Node* n = TR_Balloon.Get()) tw.Kill(n);
}

void ItemBlower::OnDisable() { Stop(); }

}  // namespace WumoLibs
