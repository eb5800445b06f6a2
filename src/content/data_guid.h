// The content library shared by every balloon set: the palette, the balloon body shapes, the
// colours of the special balloon kinds, gift pictures, smile faces, pop sounds and the list of
// every set. A data asset ("Data/DataGuid"); the balloon system makes the one it references the
// single instance.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_types.h"
#include "content/data_level.h"
#include "platform/core/audio.h"
#include "platform/core/render_types.h"

namespace engine {
class FieldVisitor;
}

namespace SavedConent {

// The on-screen colour of one content colour.
struct DataColor {
  ColorType colorType = ColorType::white;
  engine::Color color;

  void Fields(engine::FieldVisitor& f);
};

// The three layers of one balloon body.
struct DataShape {
  ShapeType shapeType = ShapeType::simple;
  std::shared_ptr<engine::Sprite> stroke;  // outline, tinted
  std::shared_ptr<engine::Sprite> body;    // tinted with the balloon colour
  std::shared_ptr<engine::Sprite> cover;   // highlight drawn untinted over the body

  void Fields(engine::FieldVisitor& f);
};

// How special balloons of one kind are coloured.
struct DataBalloon {
  BalloonType balloonType = BalloonType::none;
  std::vector<ColorType> arrayBalloonColors;   // one is picked at random
  ColorTypeBit colorBalloonEditor = kNoColors;  // authoring form of that list

  void Fields(engine::FieldVisitor& f);
};

class DataGuid {
 public:
  static constexpr std::string_view kPath = "Data/DataGuid";

  DataGuid() = default;
  ~DataGuid();
  DataGuid(const DataGuid&) = delete;
  DataGuid& operator=(const DataGuid&) = delete;

  std::vector<DataColor> arrayColors;
  std::vector<DataShape> arrayShapes;
  std::vector<DataBalloon> arrayBalloons;
  std::vector<std::shared_ptr<engine::Sprite>> arrayGifts;
  std::vector<std::shared_ptr<engine::AudioClip>> arraySimplePopSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> arraySmilePopSounds;
  std::vector<std::shared_ptr<engine::AudioClip>> arrayMusicPopSounds;
  std::vector<std::shared_ptr<engine::Sprite>> arraySmileFaces;
  std::vector<std::shared_ptr<DataLevel>> arrayLevels;  // every set, for lookups by element id

  void Fields(engine::FieldVisitor& f);

  // The single instance of the running app, or nullptr. Cleared when it is destroyed and when a
  // new Engine starts.
  static DataGuid* Instance();
  // Makes this record the single instance. The caller keeps it alive (the balloon system holds
  // the asset).
  void InitInstance();
  // Nothing to prepare: the library holds no authoring form that needs expanding at run time.
  void InitContent() {}

  // The first entry of that kind, or nullptr.
  const DataBalloon* GetDataBalloon(BalloonType balloonType) const;
  const DataShape* GetDataShape(ShapeType shapeType) const;
  // The palette colour of that type; white when the palette has none.
  engine::Color GetColor(ColorType colorType) const;
  // The first element with that id in the sets in order, or nullptr.
  DataElement* GetElement(std::string_view elementId) const;
  // The colour of the element with that id: every set holding it replaces the choice with that
  // element's colorSprite, so the last such set decides; white when no set holds it.
  engine::Color GetColor(std::string_view elementId) const;

  // An enumeration member by name, ignoring case; none for an unknown name.
  template <class T>
  static std::optional<T> ParseEnum(std::string_view value) {
    return ParseEnumName<T>(value);
  }
};

}  // namespace SavedConent
