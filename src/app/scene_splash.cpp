/*
 * Turns the animation's named events into particle bursts and a single end report. Start also arms
 * a time limit that ends the splash through the same method as the animation's last event, so
 * whichever comes first counts and the other changes nothing.
 */
#include "app/scene_splash.h"

#include "app/app_controller.h"
#include "lib/audio/manager_sounds.h"
#include "lib/effects/item_particle_system.h"
#include "platform/core/camera.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/registry.h"

ENGINE_REGISTER_COMPONENT(app::SceneSplash);

namespace app {

void SceneSplash::Fields(engine::FieldVisitor& f) {
  SceneBase::Fields(f);
  f("arrayParticles", arrayParticles);
}

namespace {
engine::Task FinishLate(engine::Ref<SceneSplash> self) {
  co_await engine::Wait(SceneSplash::kFinishTimeout);
  if (!self || self->Finished()) co_return;
  engine::LogError("splash: the animation did not reach its end; going on to the lobby");
  self->Trigger_Animation_Finish();
}
}  // namespace

void SceneSplash::Start() {
  // Armed before the camera check, so the time limit holds even when there is no camera to scale
  // by.
  _timeout = engine::StartSequence(this, FinishLate(this));
  engine::Camera* cam = AppController::MainCamera();
  if (!cam) return;
  const engine::Vec3 corner = cam->ViewportToWorldPoint({1, 1, 0});
  // A corner at world x 10.24 gives a scale of 0.62227. The corner's x is half the visible width
  // only while the camera is centred on x 0.
  node()->SetLocalScale(ScaleFor(corner.x));
}

void SceneSplash::Trigger_Animation_BalloonTap(engine::Node* tr) {
  if (_indexParticle >= int(arrayParticles.size())) {
    engine::LogWarning("splash: more balloon bursts than particle effects");
    return;
  }
  // The index moves on even when this slot is empty, so later balloons keep their own effects.
  WumoLibs::ItemParticleSystem* ps = arrayParticles[size_t(_indexParticle++)].Get();
  if (!ps) return;
  // The burst goes off where the balloon is at that moment of its rise.
  if (tr) {
    engine::Vec3 p = tr->Position();
    // Only x and y follow the balloon; the effect keeps its own depth.
    p.z = ps->node()->Position().z;
    ps->node()->SetPosition(p);
  }
  ps->Play();
}

void SceneSplash::Trigger_Animation_Finish() {
  if (_finished) return;
  // Set before the voice and the report, so a repeated or late end event cannot send "Finish"
  // twice.
  _finished = true;
  engine::StopSequence(_timeout);
  WumoLibs::ManagerSounds::PlayEffect("fx_tx_welcome");
  Report("Finish");
}

bool SceneSplash::OnAnimationEvent(std::string_view function, const engine::AnimEventArg& arg) {
  if (function == "Trigger_Animation_BalloonTap") {
    Trigger_Animation_BalloonTap(arg.node);
    return true;
  }
  if (function == "Trigger_Animation_Finish") {
    Trigger_Animation_Finish();
    return true;
  }
  return false;
}

}  // namespace app
