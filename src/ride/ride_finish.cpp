/*
 * Plays the celebration as a timed sequence over authored nodes. Play starts the driver and the
 * bar at once, derives the total length from the bar's own time and launches Sequence, which
 * brings in the trophy, rays, fireworks and praise at fixed marks and ends in Hide. Hide can also
 * be called early, and a new Play cancels a sequence still under way. Progress is emitted as
 * "ride_celebration" events.
 */
#include "ride/ride_finish.h"

#include <algorithm>

#include "balloons/progress_indicator.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/easing.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"
#include "platform/core/tween.h"
#include "vehicles/item_char.h"
#include "vehicles/vehicle_base.h"

ENGINE_REGISTER_COMPONENT(popride::RideFinish);

namespace popride {

namespace {

void Step(const char* step) { engine::EmitEvent("ride_celebration", {{"step", step}}); }

}  // namespace

void RideFinish::Fields(engine::FieldVisitor& f) {
  f("TR_Trophy", TR_Trophy);
  f("TR_Rays", TR_Rays);
  f("arrayFireworks", arrayFireworks);
  f("arrayPraise", arrayPraise);
  f("fanfareSound", fanfareSound);
  f("fireworkSound", fireworkSound);
  f("trophyScale", trophyScale);
}

void RideFinish::Awake() {
  // Scale zero keeps the trophy unseen until Sequence grows it.
  if (TR_Trophy) TR_Trophy->SetLocalScale(0.0f);
}

float RideFinish::Play(ProgressIndicator* bar, VehicleBase* vehicle) {
  engine::StopAllSequences(this);
  node()->SetActive(true);
  _playing = true;
  Step("start");
  if (vehicle) {
    vehicle->PlayDriverAnimation(ItemChar::CharAnimName::happy);
    Step("cheer");
  }
  float barTime = 0;
  if (bar) {
    barTime = bar->Celebrate();
    Step("bar");
  }
  // The bar gets 0.6 s to settle: a bar time of 3.2 gives 3.8, while 2.0 gives 2.6 and is raised
  // to 3.4.
  const float length = std::max(kMinLength, barTime + 0.6f);
  engine::StartSequence(this, Sequence(length));
  return length;
}

engine::Task RideFinish::Sequence(float length) {
  using WumoLibs::ManagerSounds;
  engine::TweenManager& tw = engine::Engine::Current()->Tweens();
  float t = 0;
  // Marks are seconds from the start, not gaps: after the mark 0.3, waiting until 0.5 waits 0.2. A
  // mark already passed waits 0 and leaves t as it is.
  auto waitUntil = [&t](float at) {
    const float d = std::max(0.0f, at - t);
    t = std::max(t, at);
    return engine::Wait(d);
  };

  co_await waitUntil(0.3f);
  if (engine::Node* trophy = TR_Trophy.Get()) {
    tw.Kill(trophy);
    trophy->SetLocalScale(0.0f);
    tw.Scale(trophy, trophyScale, 0.55f).SetEase(engine::Ease::OutBack);
  }
  if (engine::Node* rays = TR_Rays.Get()) {
    tw.Kill(rays);
    // Loops without end, so the kill in Hide is what stops it.
    tw.RotateLocal(rays, -360, 9.0f, engine::RotateMode::Beyond360)
        .SetEase(engine::Ease::Linear)
        .SetLoops(-1);
  }
  if (!fanfareSound.empty()) ManagerSounds::PlayEffect(fanfareSound);
  Step("trophy");

  // Fireworks go off left, right and high, one after the other.
  const size_t n = arrayFireworks.size();
  // At least three rounds, at 0.5, 1.05 and 1.6 s. Two fireworks play in the order 0, 1, 0, with
  // the sound in rounds 0 and 2. With none, the rounds just pass the time and the praise is
  // skipped too.
  for (size_t i = 0; i < std::max<size_t>(n, 3); ++i) {
    co_await waitUntil(0.5f + 0.55f * float(i));
    if (n == 0) continue;
    if (auto* fw = arrayFireworks[i % n].Get()) fw->Play();
    if (!fireworkSound.empty() && i % 2 == 0) ManagerSounds::PlayEffect(fireworkSound);
    if (i == 0) Step("fireworks");
    if (i == 0 && !arrayPraise.empty()) {
      ManagerSounds::PlayEffect(arrayPraise.front());
      Step("praise");
    }
  }

  // The shrink takes 0.3 s, so it is done 0.05 s before Hide switches the node off.
  co_await waitUntil(length - 0.35f);
  if (engine::Node* trophy = TR_Trophy.Get()) {
    tw.Kill(trophy);
    tw.Scale(trophy, 0.0f, 0.3f).SetEase(engine::Ease::InBack);
  }
  co_await waitUntil(length);
  Hide();
  Step("done");
}

void RideFinish::Hide() {
  engine::StopAllSequences(this);
  if (auto* e = engine::Engine::Current()) {
    if (TR_Trophy) e->Tweens().Kill(TR_Trophy.Get());
    if (TR_Rays) e->Tweens().Kill(TR_Rays.Get());
  }
  for (auto& fw : arrayFireworks)
    if (auto* p = fw.Get()) p->Hide();
  if (TR_Trophy) TR_Trophy->SetLocalScale(0.0f);
  _playing = false;
  node()->SetActive(false);
}

}  // namespace popride
