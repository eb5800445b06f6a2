/*
 * Holds the content library's lookups and the pointer to the one library in use. That pointer sits
 * in per-engine state and does not own the record: InitInstance sets it and the record's
 * destructor clears it. The lookups are linear scans, and those that return pointers point into
 * vectors held by the record or its sets, so a result is valid only while those vectors live
 * unchanged.
 */
#include "content/data_guid.h"

#include <cstdint>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/registry.h"
#include "platform/core/resources.h"

namespace SavedConent {

namespace {

// The instance belongs to one Engine: a new Engine (a new app, a new test) starts without one.
struct InstanceState {
  DataGuid* instance = nullptr;
};

InstanceState& State() { return engine::Context<InstanceState>(); }

}  // namespace

void DataColor::Fields(engine::FieldVisitor& f) {
  f("colorType", colorType);
  f("color", color);
}

void DataShape::Fields(engine::FieldVisitor& f) {
  f("shapeType", shapeType);
  f("stroke", stroke);
  f("body", body);
  f("cover", cover);
}

void DataBalloon::Fields(engine::FieldVisitor& f) {
  f("balloonType", balloonType);
  f("arrayBalloonColors", arrayBalloonColors);
  f("colorBalloonEditor", colorBalloonEditor);
}

void DataGuid::Fields(engine::FieldVisitor& f) {
  f("arrayColors", arrayColors);
  f("arrayShapes", arrayShapes);
  f("arrayBalloons", arrayBalloons);
  f("arrayGifts", arrayGifts);
  f("arraySimplePopSounds", arraySimplePopSounds);
  f("arraySmilePopSounds", arraySmilePopSounds);
  f("arrayMusicPopSounds", arrayMusicPopSounds);
  f("arraySmileFaces", arraySmileFaces);
  f("arrayLevels", arrayLevels);
}

DataGuid::~DataGuid() {
  InstanceState& s = State();
  // A record that was replaced by a later InitInstance must not clear its successor's pointer.
  if (s.instance == this) s.instance = nullptr;
}

DataGuid* DataGuid::Instance() { return State().instance; }

void DataGuid::InitInstance() { State().instance = this; }

const DataBalloon* DataGuid::GetDataBalloon(BalloonType balloonType) const {
  for (const DataBalloon& b : arrayBalloons)
    if (b.balloonType == balloonType) return &b;
  return nullptr;
}

const DataShape* DataGuid::GetDataShape(ShapeType shapeType) const {
  for (const DataShape& s : arrayShapes)
    if (s.shapeType == shapeType) return &s;
  return nullptr;
}

engine::Color DataGuid::GetColor(ColorType colorType) const {
  for (const DataColor& c : arrayColors)
    if (c.colorType == colorType) return c.color;
  return engine::Color::White();
}

DataElement* DataGuid::GetElement(std::string_view elementId) const {
  for (const auto& level : arrayLevels) {
    if (!level) continue;
    for (DataElement& e : level->arrayElements)
      if (e.elementID == elementId) return &e;
  }
  return nullptr;
}

engine::Color DataGuid::GetColor(std::string_view elementId) const {
  // If no set has the id, white still goes through the palette, so an arrayColors entry for white
  // sets the final colour.
  ColorType type = ColorType::white;
  for (const auto& level : arrayLevels) {
    if (!level) continue;
    for (const DataElement& e : level->arrayElements) {
      if (e.elementID == elementId) {
        type = e.colorSprite;
        // This leaves only the inner loop, so later sets are still searched: red in the first set
        // and blue in the third gives blue, while GetElement returns the first set's element.
        break;
      }
    }
  }
  return GetColor(type);
}

}  // namespace SavedConent

ENGINE_REGISTER_RECORD(SavedConent::DataGuid);
