// The splash: balloons rise over the title and burst one after another, each with a particle
// burst; when the authored animation ends, the welcome voice plays and the splash reports
// "Finish" (the app controller then removes it for good and shows the lobby).
//
// The authored animation calls "Trigger_Animation_BalloonTap" (with the bursting balloon's node)
// once per burst and "Trigger_Animation_Finish" once at its end. The art is authored 10.24 units
// wide at scale 1; at start the splash scales itself to fill the same share of any screen width.
//
// Authored fields: SceneBase's, "arrayParticles" (one burst per balloon, in burst order).
#pragma once

#include <string_view>
#include <vector>

#include "lib/ui/scene_base.h"
#include "platform/core/animation.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {
class Node;
}

namespace WumoLibs {
class ItemParticleSystem;
}

namespace app {

class SceneSplash : public SceneBase, public engine::IAnimationEventReceiver {
 public:
  static constexpr float kArtWidth = 10.24f;
  static constexpr float kScreenShare = 0.62227f;
  // An animation that never reaches its end (a broken clip) must not keep the child on the splash.
  static constexpr float kFinishTimeout = 10.0f;

  void Fields(engine::FieldVisitor& f) override;

  void Trigger_Animation_BalloonTap(engine::Node* tr);
  void Trigger_Animation_Finish();
  bool OnAnimationEvent(std::string_view function, const engine::AnimEventArg& arg) override;

  // The uniform scale for a screen whose top-right corner is at world x `cornerX`.
  static float ScaleFor(float cornerX) { return cornerX * kScreenShare / kArtWidth; }

  int IndexParticle() const { return _indexParticle; }
  bool Finished() const { return _finished; }

  std::vector<engine::Ref<WumoLibs::ItemParticleSystem>> arrayParticles;

 protected:
  void Start() override;

 private:
  int _indexParticle = 0;
  bool _finished = false;
  engine::SequenceHandle _timeout;
};

}  // namespace app
