// Which weather each world allows, a data asset "Data/DataWorldWeather.json":
//
//   {"arrayWorlds": [{"world": "UnderWater", "arrayAllowed": ["w_rain", "w_rainbow"],
//                     "rainAsBubbles": true, "bubbleIcon": "sprites/emoji/bubbles",
//                     "arrayBubbleVoices": ["fx_tx_wow"]}, ...]}
//
// A world that is not listed allows every weather. A weather balloon (rain, snow, candy or the
// rainbow) of a kind its world does not list never rises there. Under water a rain balloon
// brings bubbles instead: it shows the bubble picture, bubbles rise and its voice says so.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/content_types.h"

namespace engine {
class FieldVisitor;
struct Sprite;
}  // namespace engine

namespace popride {

struct WorldWeather {
  std::string world;  // a landscape id ("Safari", ...)
  std::vector<SavedConent::BalloonType> arrayAllowed;
  bool rainAsBubbles = false;
  std::shared_ptr<engine::Sprite> bubbleIcon;
  std::vector<std::string> arrayBubbleVoices;

  void Fields(engine::FieldVisitor& f);
};

struct DataWorldWeather {
  static constexpr std::string_view kPath = "Data/DataWorldWeather";

  std::vector<WorldWeather> arrayWorlds;

  void Fields(engine::FieldVisitor& f);
  // The entry of that world, or none when the world allows every weather.
  const WorldWeather* Find(std::string_view world) const;

  // The record of the current engine (cached); none when the asset is missing (logged).
  static std::shared_ptr<DataWorldWeather> Load();
  // True for the kinds whose weather a world may refuse.
  static bool IsWeatherKind(SavedConent::BalloonType t);
};

class ItemBalloon;

// The weather rules of the world a ride runs in, as the balloon system applies them: which
// weather balloons may rise, and whether rain balloons wear bubbles (their authored look is kept
// aside for the other worlds).
class WorldWeatherRules {
 public:
  WorldWeatherRules();
  ~WorldWeatherRules();

  // The rules of `world` (every weather when it is not listed or the asset is missing).
  void SetWorld(const std::string& world);
  bool Allowed(SavedConent::BalloonType type) const;
  bool RainAsBubbles() const { return _rainAsBubbles; }
  // Keeps the authored look of a rain balloon (once per balloon; others are left alone).
  void KeepRainLook(ItemBalloon* b);
  // Bubbles in a bubble world, its authored look anywhere else.
  void DressRain(ItemBalloon* b) const;

 private:
  std::vector<SavedConent::BalloonType> _allowed;
  bool _allAllowed = true;
  bool _rainAsBubbles = false;
  std::shared_ptr<engine::Sprite> _bubbleIcon;
  std::vector<std::string> _bubbleVoices;
  struct AuthoredLook;
  std::vector<AuthoredLook> _rainLooks;
};

}  // namespace popride
