// A balloon set: the content elements its value balloons carry and the minigames that can be
// built from them. A data asset, "Data/DataLevel_<id>.json":
//
//   {"levelID": "letters", "valueType": "numchar", "spaceX": 0.75, "minigameCount": 4,
//    "finishCount": 26, "dataMiniGames": {"arrayMiniGames": []},
//    "arrayElements": [{"elementID": "A", "sprite": "sprites/letters/A",
//                       "sprite_little": "sprites/letters/A", "sound": "sounds/elements_en/el_A",
//                       "colorSprite": "red", "colorBalloonsEditor": 445,
//                       "arrayBalloonColors": ["red", "cyan", ...]}, ...]}
//
// Sets are shared by reference through the resource cache and read-only at run time, except
// DataElement::colorSprite, which the balloon system sets for colour sets.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_types.h"
#include "platform/core/audio.h"
#include "platform/core/render_types.h"
#include "platform/core/template.h"

namespace engine {
class FieldVisitor;
}

namespace SavedConent {

// One content element, owned by the set that lists it.
struct DataElement {
  std::string elementID;  // unique within its set; names its progress-bar slot
  std::shared_ptr<engine::Sprite> sprite;         // on the balloon and in minigames; may be none
  std::shared_ptr<engine::Sprite> sprite_little;  // in the element's progress-bar slot
  std::shared_ptr<engine::AudioClip> sound;       // its spoken name; played by the clip's name
  ColorType colorSprite = ColorType::white;       // the picture's colour (written for colour sets)
  std::vector<ColorType> arrayBalloonColors;      // colours its balloon may take
  ColorTypeBit colorBalloonsEditor = kNoColors;   // authoring form of arrayBalloonColors

  void Fields(engine::FieldVisitor& f);
};

// The minigames of a set.
struct DataMiniGames {
  int numberPerLevel = 0;   // authored; nothing reads it
  int spawnAfterCount = 0;  // authored; nothing reads it
  // Minigame templates ("minigames/..."), cloned at each stop.
  std::vector<std::shared_ptr<engine::Template>> arrayMiniGames;

  void Fields(engine::FieldVisitor& f);
};

// One balloon set.
struct DataLevel {
  static constexpr std::string_view kPathPrefix = "Data/DataLevel_";

  std::string levelID;  // as authored; lookups go by resource path
  ValueType valueType = ValueType::numchar;
  std::vector<DataElement> arrayElements;  // in authored order; one progress slot each
  float spaceX = 1;                         // spacing of the progress-bar slots
  int minigameCount = 0;  // a minigame after every minigameCount-th value pop; 0: only at the end
  int finishCount = 0;    // authored; the finish is counted from the elements
  DataMiniGames dataMiniGames;

  void Fields(engine::FieldVisitor& f);

  // Fills every element's arrayBalloonColors from its colorBalloonsEditor. An authoring step
  // (tools/content runs it over the assets); nothing calls it at run time.
  void InitContent();

  // The set "Data/DataLevel_" + id from the current engine's resources (cached, shared). None
  // without an engine, for an id that is not a plain name, or when the asset is missing or
  // malformed (each with a log line naming it).
  static std::shared_ptr<DataLevel> Load(std::string_view id);
  // True for ids made of letters, digits, '_' and '-' only (at most 64): an id never moves the
  // load to another folder.
  static bool IsPlainId(std::string_view id);
};

}  // namespace SavedConent
