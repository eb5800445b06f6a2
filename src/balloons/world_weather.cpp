/*
 * Turns a world's entry in the weather record into rules for balloons: which weather kinds may
 * rise and whether rain balloons show bubbles. SetWorld copies the entry, Allowed answers from the
 * copy, and DressRain applies or undoes the bubble look. KeepRainLook has to see a rain balloon
 * before DressRain first changes it, otherwise the bubble look would be stored as the authored
 * one.
 */
#include "balloons/world_weather.h"

#include <algorithm>

#include "balloons/item_balloon.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/registry.h"
#include "platform/core/render_types.h"
#include "platform/core/resources.h"

namespace popride {

using SavedConent::BalloonType;

void WorldWeather::Fields(engine::FieldVisitor& f) {
  f("world", world);
  f("arrayAllowed", arrayAllowed);
  f("rainAsBubbles", rainAsBubbles);
  f("bubbleIcon", bubbleIcon);
  f("arrayBubbleVoices", arrayBubbleVoices);
}

void DataWorldWeather::Fields(engine::FieldVisitor& f) { f("arrayWorlds", arrayWorlds); }

const WorldWeather* DataWorldWeather::Find(std::string_view world) const {
  for (const WorldWeather& w : arrayWorlds)
    if (w.world == world) return &w;
  return nullptr;
}

std::shared_ptr<DataWorldWeather> DataWorldWeather::Load() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  return e->GetResources().LoadRecord<DataWorldWeather>(kPath);
}

bool DataWorldWeather::IsWeatherKind(BalloonType t) {
  return t == BalloonType::w_rain || t == BalloonType::w_snow || t == BalloonType::w_candy ||
         t == BalloonType::w_rainbow;
}

// --- WorldWeatherRules -------------------------------------------------------------------------

struct WorldWeatherRules::AuthoredLook {
  engine::Ref<ItemBalloon> balloon;
  std::shared_ptr<engine::Sprite> icon;
  std::vector<std::string> clips;
};

// Defined here, where AuthoredLook is complete, because the vector of looks needs the full type to
// be destroyed.
WorldWeatherRules::WorldWeatherRules() = default;
WorldWeatherRules::~WorldWeatherRules() = default;

void WorldWeatherRules::SetWorld(const std::string& world) {
  // Back to the permissive defaults first, so an unlisted world keeps nothing from the previous
  // one. The kept rain looks stay, since balloons may need them again.
  _allowed.clear();
  _allAllowed = true;
  _rainAsBubbles = false;
  _bubbleIcon.reset();
  _bubbleVoices.clear();
  std::shared_ptr<DataWorldWeather> data = DataWorldWeather::Load();
  const WorldWeather* w = data ? data->Find(world) : nullptr;
  if (!w) return;
  // From here the list decides: an entry with an empty arrayAllowed refuses all four weather
  // kinds.
  _allAllowed = false;
  _allowed = w->arrayAllowed;
  _rainAsBubbles = w->rainAsBubbles;
  _bubbleIcon = w->bubbleIcon;
  _bubbleVoices = w->arrayBubbleVoices;
  if (_rainAsBubbles && !_bubbleIcon)
    engine::LogWarning("World weather of '" + world + "': bubbles without a bubbleIcon");
}

bool WorldWeatherRules::Allowed(BalloonType type) const {
  if (_allAllowed || !DataWorldWeather::IsWeatherKind(type)) return true;
  return std::find(_allowed.begin(), _allowed.end(), type) != _allowed.end();
}

void WorldWeatherRules::KeepRainLook(ItemBalloon* b) {
  if (!b || b->balloonType != BalloonType::w_rain) return;
  // A second call must not record the balloon again, as it may wear bubbles by then.
  const bool known = std::any_of(_rainLooks.begin(), _rainLooks.end(),
                                 [b](const AuthoredLook& l) { return l.balloon.Get() == b; });
  if (!known)
    _rainLooks.push_back({engine::Ref<ItemBalloon>(b), b->IconSprite(), b->arraySoundClips});
}

void WorldWeatherRules::DressRain(ItemBalloon* b) const {
  auto it = std::find_if(_rainLooks.begin(), _rainLooks.end(),
                         [b](const AuthoredLook& l) { return l.balloon.Get() == b; });
  if (_rainAsBubbles) {
    // A missing icon or an empty voice list leaves that part of the balloon as it is.
    if (_bubbleIcon) b->SetBalloonIcon(_bubbleIcon);
    if (!_bubbleVoices.empty()) b->arraySoundClips = _bubbleVoices;
  } else if (it != _rainLooks.end()) {
    b->SetBalloonIcon(it->icon);
    if (b->arraySoundClips != it->clips) b->arraySoundClips = it->clips;
  }
}

}  // namespace popride

ENGINE_REGISTER_RECORD(popride::DataWorldWeather);
