/*
 * Chooses a balloon's body shape, colour, picture and sounds from the shared DataGuid tables and
 * sets them on the balloon. Special balloons get a random shape and a colour from their type's
 * list, while value balloons get a fixed shape and a colour that depends on the element they
 * carry. Missing tables are tolerated: the colour falls back to white, and without a shape the
 * body is left as it was.
 */
#include "balloons/balloon_dresser.h"

#include <string>

#include "balloons/item_balloon.h"
#include "content/data_guid.h"
#include "lib/time/utils.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace popride {

using SavedConent::DataElement;
using SavedConent::DataGuid;
using SavedConent::DataShape;
using SavedConent::ValueType;

namespace {

// Gives 0 when no engine is running. Callers pass a count above 0.
int RandomIndex(int count) {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->GetRandom().Range(0, count) : 0;
}

engine::Color ColorOf(SavedConent::ColorType c) {
  const DataGuid* g = DataGuid::Instance();
  return g ? g->GetColor(c) : engine::Color::White();
}

}  // namespace

// Accepts null, and turns down an element with no sound as well as one whose sound is missing.
bool BalloonDresser::UsableClip(const DataElement* e) {
  return e && e->sound && !e->sound->IsMissing();
}

const DataShape* BalloonDresser::GetShape() {
  const DataGuid* g = DataGuid::Instance();
  if (!g || g->arrayShapes.empty()) return nullptr;
  int r = WumoLibs::Utils::GetRandomInt(100);
  auto firstOf = [&](SavedConent::ShapeType t) -> const DataShape* {
    for (auto& s : g->arrayShapes)
      if (s.shapeType == t) return &s;
    return nullptr;
  };
  const DataShape* chosen = nullptr;
  // A draw of 7 asks for the heart, 15 for the star, and 20 or more for a plain shape. When the
  // list has no heart or star to give, the draw also falls through to the plain shapes.
  if (r < 10)
    chosen = firstOf(SavedConent::ShapeType::heart);
  else if (r < 20)
    chosen = firstOf(SavedConent::ShapeType::star);
  if (chosen) return chosen;
  int plain = 0;
  for (auto& s : g->arrayShapes)
    if (s.shapeType != SavedConent::ShapeType::star && s.shapeType != SavedConent::ShapeType::heart)
      ++plain;
  if (plain == 0) return &g->arrayShapes.front();
  // The countdown stands last in the condition, so hearts and stars do not use it up. With plain,
  // heart, star, plain and k = 1, the first plain takes k to 0 and the last one is returned.
  int k = RandomIndex(plain);
  for (auto& s : g->arrayShapes)
    if (s.shapeType != SavedConent::ShapeType::star &&
        s.shapeType != SavedConent::ShapeType::heart && k-- == 0)
      return &s;
  return &g->arrayShapes.front();
}

void BalloonDresser::DressSpecial(ItemBalloon* b) {
  const DataGuid* g = DataGuid::Instance();
  const DataShape* shape = GetShape();
  engine::Color c = engine::Color::White();
  // The colour stays white unless the balloon's type has an entry with at least one colour.
  if (g)
    if (const auto* db = g->GetDataBalloon(b->balloonType))
      if (!db->arrayBalloonColors.empty())
        c = ColorOf(WumoLibs::Utils::GetRandomElement(db->arrayBalloonColors));
  if (shape) b->SetBodyData(shape->body, shape->cover, shape->stroke, c);
}

void BalloonDresser::DressValue(ItemBalloon* b, DataElement* element, ValueType valueType) {
  const DataGuid* g = DataGuid::Instance();
  // Uses the fourth shape when there are that many, otherwise the last one. The element must not
  // be null, as it is read without a check.
  const DataShape* shape = (g && g->arrayShapes.size() > 3) ? &g->arrayShapes[3]
                           : (g && !g->arrayShapes.empty()) ? &g->arrayShapes.back()
                                                            : nullptr;
  engine::Color c = engine::Color::White();
  if (!element->arrayBalloonColors.empty()) {
    if (valueType == ValueType::color) {
      // This writes to the element itself, so the chosen colour stays on it after this balloon is
      // dressed.
      element->colorSprite = element->arrayBalloonColors.front();
      c = ColorOf(element->colorSprite);
    } else {
      // The picture must read on its balloon: a red "A" never rides a red balloon when the
      // element allows another colour.
      const auto& colors = element->arrayBalloonColors;
      int others = 0;
      for (auto col : colors) others += col != element->colorSprite;
      SavedConent::ColorType pick = WumoLibs::Utils::GetRandomElement(colors);
      // Redraws only when the list holds both the picture's colour and others. With red, blue and
      // green and a red picture, others is 2, and k = 1 picks green. If every entry matches the
      // picture, or none does, the first draw stands.
      if (others > 0 && others < int(colors.size())) {
        int k = RandomIndex(others);
        for (auto col : colors)
          if (col != element->colorSprite && k-- == 0) {
            pick = col;
            break;
          }
      }
      c = ColorOf(pick);
    }
  }
  if (shape) b->SetBodyData(shape->body, shape->cover, shape->stroke, c);
}

void BalloonDresser::GiveElement(ItemBalloon* b, DataElement* element) {
  const DataGuid* g = DataGuid::Instance();
  std::string tap;
  if (g && !g->arraySimplePopSounds.empty())
    if (auto clip = WumoLibs::Utils::GetRandomElement(g->arraySimplePopSounds)) tap = clip->Name();
  // Clips are passed by name. An element without a usable clip gives an empty name in place of its
  // voice.
  b->SetBalloonPopSounds(tap, UsableClip(element) ? element->sound->Name() : std::string());
  b->SetBalloonValue(element);
}

void BalloonDresser::DressSmile(ItemBalloon* b) {
  if (b->balloonType != SavedConent::BalloonType::p_smile) return;
  const DataGuid* g = DataGuid::Instance();
  if (!g) return;
  // Face and sound are drawn separately, and an empty list leaves that part of the balloon as it
  // was.
  if (!g->arraySmileFaces.empty())
    b->SetBalloonIcon(WumoLibs::Utils::GetRandomElement(g->arraySmileFaces));
  if (!g->arraySimplePopSounds.empty())
    if (auto clip = WumoLibs::Utils::GetRandomElement(g->arraySimplePopSounds))
      b->soundClipTap = clip->Name();
}

}  // namespace popride
