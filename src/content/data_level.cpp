/*
 * Describes how a balloon set is read from its asset and decides which asset that is. Load vets
 * the id, swaps the letters set for the current language's own when that asset exists, and leaves
 * reading and caching to the engine's resources. The Fields methods pair each key of the record
 * with its member, so a key and its string must change together. InitContent stands apart from
 * loading and only rewrites balloon colours.
 */
#include "content/data_level.h"

#include <string>

#include "lib/local/local_letters.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace SavedConent {

void DataElement::Fields(engine::FieldVisitor& f) {
  f("elementID", elementID);
  f("sprite", sprite);
  f("sprite_little", sprite_little);
  f("sound", sound);
  f("colorSprite", colorSprite);
  f("arrayBalloonColors", arrayBalloonColors);
  f("colorBalloonsEditor", colorBalloonsEditor);
}

void DataMiniGames::Fields(engine::FieldVisitor& f) {
  f("numberPerLevel", numberPerLevel);
  f("spawnAfterCount", spawnAfterCount);
  f("arrayMiniGames", arrayMiniGames);
}

void DataLevel::Fields(engine::FieldVisitor& f) {
  f("levelID", levelID);
  f("valueType", valueType);
  f("arrayElements", arrayElements);
  f("spaceX", spaceX);
  f("minigameCount", minigameCount);
  f("finishCount", finishCount);
  f("dataMiniGames", dataMiniGames);
}

void DataLevel::InitContent() {
  // The list is assigned, not extended, so colours written by hand into arrayBalloonColors are
  // lost when this runs.
  for (DataElement& e : arrayElements) e.arrayBalloonColors = ColorsFromBits(e.colorBalloonsEditor);
}

bool DataLevel::IsPlainId(std::string_view id) {
  if (id.empty() || id.size() > 64) return false;
  for (char c : id) {
    // Neither '/' nor '.' passes, so "../x" fails at its first character.
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

std::shared_ptr<DataLevel> DataLevel::Load(std::string_view id) {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (!IsPlainId(id)) {
    engine::LogError("DataLevel: refused set id '" + std::string(id) + "'");
    return nullptr;
  }
  // The letters are those of the current language's alphabet; English's when that set is missing.
  if (id == WumoLibs::kLettersSetID) {
    std::string local = WumoLibs::LettersSetID();
    if (local != id) {
      std::string path = std::string(kPathPrefix) + local;
      // Only an absent file leads to the fallback. A language set that exists but fails to load is
      // returned as that failure, without trying the requested id.
      if (e->GetResources().FileExists(path, ".json"))
        return e->GetResources().LoadRecord<DataLevel>(path);
      engine::LogWarning("DataLevel: no set '" + local + "' for the language; using '" +
                         std::string(id) + "'");
    }
  }
  std::string path = std::string(kPathPrefix) + std::string(id);
  // A missing or malformed asset is logged by the load, naming the file.
  return e->GetResources().LoadRecord<DataLevel>(path);
}

}  // namespace SavedConent

ENGINE_REGISTER_RECORD(SavedConent::DataLevel);
