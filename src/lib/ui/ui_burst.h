// A burst of little pictures on the UI layer (confetti, stars), for the moments a popup
// celebrates: world particles draw under the UI canvas, so a popup's own celebration is made of
// UI images. Play() throws every piece out from the node's position, spinning, and fades it.
//
// Authored fields: "arrayPieces" (UI images, children of the node), "distance" ([min, max]
// canvas units), "time" (seconds of flight, 0.7).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/ui.h"

namespace WumoLibs {

class UIBurst : public engine::Component {
 public:
  void Fields(engine::FieldVisitor& f) override;

  void Play();
  // Pieces back at the centre, invisible.
  void Hide();
  // Moves the burst's centre to a world point (keeping its depth).
  void PlaceAt(engine::Vec3 world);

  std::vector<engine::Ref<engine::UIImage>> arrayPieces;
  engine::Vec2 distance{180, 360};
  float time = 0.7f;

 protected:
  void Awake() override;
};

}  // namespace WumoLibs
