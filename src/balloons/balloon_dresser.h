// How a balloon looks and sounds when it rises: its body shape and colour, its picture, and its
// tap and voice sounds, all drawn from the content library (DataGuid).
#pragma once

#include "content/content_types.h"
#include "content/data_level.h"

namespace SavedConent {
struct DataShape;
}

namespace popride {

class ItemBalloon;

class BalloonDresser {
 public:
  // A body shape for the special families: a heart 10 %, a star 10 %, else another shape.
  static const SavedConent::DataShape* GetShape();
  // A special balloon: such a shape in one of its kind's colours.
  static void DressSpecial(ItemBalloon* b);
  // A value balloon of `element`: the value shape in a colour its picture reads on (colour sets
  // give the element its first colour and show that one).
  static void DressValue(ItemBalloon* b, SavedConent::DataElement* element,
                         SavedConent::ValueType valueType);
  // A balloon that carries `element`: a plain tap sound and the element's voice, then its value.
  static void GiveElement(ItemBalloon* b, SavedConent::DataElement* element);
  // A smile balloon (after DressSpecial): one of the smile faces and a plain tap sound.
  static void DressSmile(ItemBalloon* b);
  // An element's voice can be played.
  static bool UsableClip(const SavedConent::DataElement* e);
};

}  // namespace popride
