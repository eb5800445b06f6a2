// The finish of a ride: the bar is full, so the vehicle stands, the driver cheers, the bar glows
// and its pictures jump one by one, a big trophy with fireworks fills the middle and a voice
// praises the child; about four seconds, then the ride reports its end. Authored in the template
// "templates/ride/Finish" (tools/art/ride_art.py), placed once in the game scene.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace engine {
class Node;
}
namespace WumoLibs {
class ItemParticleSystem;
}

namespace popride {

class ProgressIndicator;
class VehicleBase;

class RideFinish : public engine::Component {
 public:
  // The celebration never runs shorter than this, so the praise is heard to its end.
  static constexpr float kMinLength = 3.4f;

  void Fields(engine::FieldVisitor& f) override;

  // Starts the celebration (the bar and the vehicle may be missing: the classic world has no
  // vehicle). Returns its length in seconds.
  float Play(ProgressIndicator* bar, VehicleBase* vehicle);
  bool IsPlaying() const { return _playing; }
  // Takes it off screen at once.
  void Hide();

  // --- Authored ----------------------------------------------------------------------------------
  engine::Ref<engine::Node> TR_Trophy;  // the trophy, grown from nothing
  engine::Ref<engine::Node> TR_Rays;    // light rays behind it, turning
  std::vector<engine::Ref<WumoLibs::ItemParticleSystem>> arrayFireworks;
  // The first one is spoken; the others are there for a future choice.
  std::vector<std::string> arrayPraise{"fx_tx_well_done"};
  std::string fanfareSound = "fx_leveldone1";
  std::string fireworkSound = "fx_party1";
  float trophyScale = 1;

 protected:
  void Awake() override;

 private:
  engine::Task Sequence(float length);

  bool _playing = false;
};

}  // namespace popride
