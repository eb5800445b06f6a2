#include "balloons/world_weather.h"

#include "platform/core/engine.h"
#include "platform/core/fields.h"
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

}  // namespace popride

ENGINE_REGISTER_RECORD(popride::DataWorldWeather);
