// A development helper for looking at popups (the "GrownUpsTest" scene, tools/gallery): shows
// each popup of `arrayPopUps` in turn, `interval` seconds each, without their openers.
#pragma once

#include <vector>

#include "lib/ui/popups.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace WumoLibs {

class PopUpShowcase : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  std::vector<engine::Ref<PopUpBase>> arrayPopUps;
  float interval = 2.0f;

 protected:
  void Start() override;

 private:
  engine::SequenceHandle _run;
};

}  // namespace WumoLibs
