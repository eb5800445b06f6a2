// The authored content as the game loads it: every set listed by the content library, every
// element pictured (where its type shows a picture), voiced and coloured, ids unique, every
// progress bar fitting a 4:3 screen, and every picture drawing something. The pictures are
// also drawn onto one sheet (content_sheet.png in the build folder) for a look by eye.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/data_guid.h"
#include "content/data_level.h"
#include "platform/core/audio.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/render_types.h"
#include "platform/core/resources.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_render_backend.h"
#include "support/game_env.h"

namespace SavedConent {
namespace {

const char* const kMainSets[] = {"letters", "numbers", "colors", "shapes", "pictures"};
const char* const kWorldSets[] = {"Safari", "Jungle", "Dino", "Yard",      "Farm",
                                  "Arctic", "Air",    "Sea",  "UnderWater"};

// The reference screen is 15.36 world units high; at 4:3 it is 20.48 wide. Half a slot of
// margin on either side keeps the first and last pictures off the edge.
constexpr float kScreenWidth43 = 15.36f * 4.0f / 3.0f;

struct ContentCheck : popride::test::GameTest {
  engine::Engine& app = env.Boot(popride::test::Bare());  // the real asset folders
  std::shared_ptr<DataGuid> guid;

  void SetUp() override {
    guid = app.GetResources().Load<DataGuid>(std::string(DataGuid::kPath));
    ASSERT_NE(guid, nullptr);
  }

  std::vector<std::string> ListedIds() const {
    std::vector<std::string> ids;
    for (const auto& l : guid->arrayLevels)
      if (l) ids.push_back(l->levelID);
    return ids;
  }
};

TEST_F(ContentCheck, TheLibraryListsEverySetAndHasItsParts) {
  std::vector<std::string> ids = ListedIds();
  EXPECT_EQ(ids.size(), guid->arrayLevels.size()) << "a set listed by the library did not load";
  for (const char* id : kMainSets)
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is not listed";
  for (const char* id : kWorldSets)
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id << " is not listed";

  EXPECT_EQ(guid->arrayColors.size(), 12u);
  std::set<ColorType> colours;
  for (const DataColor& c : guid->arrayColors) colours.insert(c.colorType);
  EXPECT_EQ(colours.size(), 12u) << "the palette repeats a colour";

  for (ShapeType s : {ShapeType::simple, ShapeType::star, ShapeType::heart, ShapeType::stars,
                      ShapeType::simplenew}) {
    const DataShape* shape = guid->GetDataShape(s);
    ASSERT_NE(shape, nullptr) << "no balloon body " << int(s);
    EXPECT_TRUE(shape->stroke && shape->body && shape->cover)
        << "balloon body " << int(s) << " lacks a layer";
  }
  for (const DataBalloon& b : guid->arrayBalloons)
    EXPECT_FALSE(b.arrayBalloonColors.empty())
        << "balloon kind " << int(b.balloonType) << " has no colours";
  EXPECT_EQ(guid->arrayGifts.size(), 4u);
  EXPECT_EQ(guid->arraySmileFaces.size(), 6u);
  EXPECT_EQ(guid->arraySimplePopSounds.size(), 3u);
  for (const auto& s : guid->arrayGifts) EXPECT_NE(s, nullptr);
  for (const auto& s : guid->arraySmileFaces) EXPECT_NE(s, nullptr);
  for (const auto& c : guid->arraySimplePopSounds) {
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->IsMissing()) << c->Path();
  }
}

TEST_F(ContentCheck, EveryElementIsCompleteAndEveryBarFits) {
  for (const auto& level : guid->arrayLevels) {
    ASSERT_NE(level, nullptr);
    const std::string where = "Data/DataLevel_" + level->levelID;
    EXPECT_FALSE(level->arrayElements.empty()) << where << " has no elements";
    const float bar = float(level->arrayElements.size()) * level->spaceX;
    EXPECT_LE(bar, kScreenWidth43 - level->spaceX)
        << where << ": " << level->arrayElements.size() << " slots of " << level->spaceX
        << " do not fit a 4:3 screen";

    std::set<std::string> ids;
    for (const DataElement& e : level->arrayElements) {
      const std::string what = where + " element '" + e.elementID + "'";
      EXPECT_FALSE(e.elementID.empty()) << where << " has an element without an id";
      EXPECT_TRUE(ids.insert(e.elementID).second) << what << " repeats its id";
      if (level->valueType != ValueType::color) {
        EXPECT_NE(e.sprite, nullptr) << what << " has no picture";
        EXPECT_NE(e.sprite_little, nullptr) << what << " has no slot picture";
      }
      ASSERT_NE(e.sound, nullptr) << what << " has no voice";
      EXPECT_FALSE(e.sound->IsMissing()) << what << ": no file for " << e.sound->Path();
      EXPECT_FALSE(e.arrayBalloonColors.empty()) << what << " has no balloon colours";
    }
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0) << "an asset logged a load error";
}

TEST_F(ContentCheck, TheMainSetsHoldTheirElementsInOrder) {
  struct Case {
    const char* id;
    ValueType type;
    std::vector<std::string> first;  // the first elements, in order
    size_t count;
  };
  const Case cases[] = {
      {"letters", ValueType::numchar, {"A", "B", "C"}, 26},
      {"numbers", ValueType::numchar, {"1", "2", "3"}, 10},
      {"colors", ValueType::color, {}, 12},
      {"shapes", ValueType::pic, {}, 8},
      {"pictures", ValueType::pic, {}, 10},
  };
  for (const Case& c : cases) {
    auto level = DataLevel::Load(c.id);
    ASSERT_NE(level, nullptr) << c.id;
    EXPECT_EQ(level->valueType, c.type) << c.id;
    ASSERT_EQ(level->arrayElements.size(), c.count) << c.id;
    for (size_t i = 0; i < c.first.size(); ++i)
      EXPECT_EQ(level->arrayElements[i].elementID, c.first[i]) << c.id;
  }
  auto colors = DataLevel::Load("colors");
  ASSERT_NE(colors, nullptr);
  std::set<ColorType> firsts;
  for (const DataElement& e : colors->arrayElements)
    if (!e.arrayBalloonColors.empty()) firsts.insert(e.arrayBalloonColors.front());
  EXPECT_EQ(firsts.size(), 12u) << "each colour has its own first balloon colour";
}

// Each alphabet is a "letters" set of its own, played with the same games, and the letters game
// has an outline for every one of its letters (a letter without one shows only faint).
TEST_F(ContentCheck, EveryAlphabetIsALettersSetWithAnOutlineForEachLetter) {
  const std::string file = app.GetResources().Resolve("minigames/Letters", ".json");
  std::ifstream in(file);
  ASSERT_TRUE(in) << "minigames/Letters.json";
  const nlohmann::json letters = nlohmann::json::parse(in);
  std::set<std::string> outlines;
  for (const auto& c : letters["components"])
    if (c.value("type", "") == "Minigame_Letters")
      for (const auto& o : c["_outlineSprites"]) outlines.insert(o.get<std::string>());
  ASSERT_FALSE(outlines.empty());

  struct Case {
    const char* file;
    size_t count;
    std::vector<std::pair<size_t, std::string>> at;  // element ids at some places
  };
  const Case cases[] = {
      {"letters", 26, {{0, "A"}, {25, "Z"}}},
      {"letters_sp", 27, {{13, "N"}, {14, "Ñ"}, {15, "O"}, {26, "Z"}}},
      {"letters_de", 29, {{25, "Z"}, {26, "Ä"}, {27, "Ö"}, {28, "Ü"}}},
      {"letters_ru", 33, {{0, "А"}, {6, "Ё"}, {10, "Й"}, {32, "Я"}}},
  };
  auto english = app.GetResources().LoadRecord<DataLevel>("Data/DataLevel_letters");
  ASSERT_NE(english, nullptr);
  for (const Case& c : cases) {
    auto level = app.GetResources().LoadRecord<DataLevel>(std::string("Data/DataLevel_") + c.file);
    ASSERT_NE(level, nullptr) << c.file;
    EXPECT_EQ(level->levelID, "letters") << c.file;
    EXPECT_EQ(level->minigameCount, english->minigameCount) << c.file;
    EXPECT_EQ(level->dataMiniGames.arrayMiniGames, english->dataMiniGames.arrayMiniGames)
        << c.file;  // the same loaded templates
    ASSERT_EQ(level->arrayElements.size(), c.count) << c.file;
    for (const auto& [i, id] : c.at) EXPECT_EQ(level->arrayElements[i].elementID, id) << c.file;
    for (const DataElement& e : level->arrayElements) {
      ASSERT_NE(e.sprite, nullptr) << c.file << " " << e.elementID;
      const std::string& path = e.sprite->path;
      const std::string outline =
          "sprites/minigames/letters/outline_" + path.substr(path.find_last_of('/') + 1);
      EXPECT_TRUE(outlines.count(outline)) << c.file << " " << e.elementID << ": no " << outline;
    }
  }
}

// Each picture drawn alone on a cell of the sheet must cover a fair part of it: a blank or
// broken image (a rasteriser that dropped its shapes) draws next to nothing.
TEST_F(ContentCheck, EveryPictureDrawsSomething) {
  std::map<std::string, std::string> files;  // image file -> the first element showing it
  for (const auto& level : guid->arrayLevels)
    for (const DataElement& e : level->arrayElements)
      for (const auto& s : {e.sprite, e.sprite_little})
        if (s) files.emplace(s->file, level->levelID + "/" + e.elementID);
  ASSERT_FALSE(files.empty());

  constexpr int kCell = 96;
  const int columns = 12;
  const int rows = int((files.size() + columns - 1) / columns);
  engine::HeadlessPlatform platform(columns * kCell, rows * kCell);
  ASSERT_TRUE(platform.Ok());
  engine::SdlRenderBackend& b = platform.Backend();
  const engine::Color clear{1, 0, 1, 1};  // magenta: no picture uses it as a large fill

  b.BeginFrame(clear);
  int i = 0;
  for (const auto& [file, who] : files) {
    int w = 0, h = 0;
    engine::TextureId t = b.LoadTexture(file, &w, &h);
    ASSERT_NE(t, engine::kNoTexture) << who << ": cannot load " << file;
    const float x0 = float(i % columns * kCell), y0 = float(i / columns * kCell);
    const float x1 = x0 + kCell, y1 = y0 + kCell;
    const engine::Color c = engine::Color::White();
    const engine::Vertex v[4] = {
        {x0, y0, 0, 0, c}, {x1, y0, 1, 0, c}, {x1, y1, 1, 1, c}, {x0, y1, 0, 1, c}};
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    b.DrawTriangles(t, v, 4, idx, 6);
    ++i;
  }
  b.EndFrame();
  std::vector<uint8_t> px;
  int w = 0, h = 0;
  ASSERT_TRUE(b.ReadPixels(px, w, h));
  platform.SavePng("content_sheet.png", px, w, h);

  i = 0;
  for (const auto& [file, who] : files) {
    const int cx = i % columns * kCell, cy = i / columns * kCell;
    int covered = 0;
    for (int y = cy; y < cy + kCell; ++y)
      for (int x = cx; x < cx + kCell; ++x) {
        const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
        if (!(p[0] > 240 && p[1] < 15 && p[2] > 240)) ++covered;
      }
    EXPECT_GT(covered, kCell * kCell / 10) << who << ": " << file << " draws almost nothing";
    ++i;
  }
}

}  // namespace
}  // namespace SavedConent
