// The content records: colour bit sets, the library's lookups, its single instance and loading
// sets by id.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/content_types.h"
#include "content/data_guid.h"
#include "content/data_level.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "support/game_env.h"

namespace SavedConent {
namespace {

using C = ColorType;

// Checks the content records from plain conversions up to loading sets by id. The colour and enum
// tests call the conversions directly, with no engine of their own. The lookup tests share a small
// library filled by hand in GuidLookups, whose order and duplicates decide the expected answers.
// The instance and loading tests start an Engine from FixtureConfig, with the fixture folder as
// its asset root, because both the current library and loaded sets depend on a living engine.
engine::EngineConfig FixtureConfig() {
  engine::EngineConfig c;
  c.seed = 1;
  c.assetRoots = {POPRIDE_TEST_DATA};
  return c;
}

// Log lines written while it lives.
struct LogLines {
  std::vector<std::string> lines;
  LogLines() {
    // The listener captures this, so the object has to stay where it was built; lines are added to
    // that one only. The defaults given to value() let events without a type or message pass
    // through without throwing.
    engine::Sinks().listeners.push_back([this](const nlohmann::json& e) {
      if (e.value("type", "") == "log") lines.push_back(e.value("message", ""));
    });
  }
  // A substring match, so a case can give just the file name or the quoted id and ignore the
  // wording around it.
  bool Mentions(const std::string& text) const {
    for (const auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::string All() const {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
  }
};

TEST(ContentColors, BitSetsBecomeColourListsInEnumerationOrder) {
  // The order here is the bit order. In the last case 4096 | 2 has one bit past the twelve, which
  // is dropped, and the bit worth 2, which gives red, the second entry.
  const std::vector<C> all = {C::purple, C::red,  C::cyan, C::yellow, C::green, C::orange,
                              C::brown,  C::blue, C::pink, C::grey,   C::white, C::black};
  struct Case {
    const char* what;
    ColorTypeBit bits;
    std::vector<C> colors;
  };
  const Case cases[] = {
      {"two bits", ColorTypeBit::red | ColorTypeBit::blue, {C::red, C::blue}},
      {"authored order does not matter",
       ColorTypeBit::black | ColorTypeBit::purple,
       {C::purple, C::black}},
      {"empty set", kNoColors, {}},
      {"every bit", kAllColors, all},
      {"all twelve bits spelled out", ColorTypeBit(4095), all},
      {"bits beyond the twelve name nothing", ColorTypeBit(4096 | 2), {C::red}},
  };
  for (const Case& c : cases) {
    DataLevel level;
    level.arrayElements.resize(2);
    level.arrayElements[0].colorBalloonsEditor = c.bits;
    level.arrayElements[0].arrayBalloonColors = {C::grey};  // replaced, not appended to
    // A different set on the second element shows that each one expands its own bits, whatever the
    // first one holds.
    level.arrayElements[1].colorBalloonsEditor = ColorTypeBit::green;
    level.InitContent();
    EXPECT_EQ(level.arrayElements[0].arrayBalloonColors, c.colors) << c.what;
    EXPECT_EQ(level.arrayElements[1].arrayBalloonColors, std::vector<C>{C::green}) << c.what;
  }
}

TEST(ContentColors, TableCoversExactlyTheTwelveColours) {
  for (int i = 0; i < kColorTypeCount; ++i) EXPECT_TRUE(ContentColor(C(i)).has_value()) << i;
  // The values just outside either end of the range give an empty optional, not a neighbouring or
  // default colour.
  EXPECT_FALSE(ContentColor(C(-1)).has_value());
  EXPECT_FALSE(ContentColor(C(kColorTypeCount)).has_value());
  // The two entries written as fractions must be the very floats a minigame computes.
  EXPECT_EQ(ContentColor(C::black)->r, 31.0f / 255.0f);
  // Compared exactly, not with EXPECT_FLOAT_EQ, so a difference in the last bit fails.
  EXPECT_EQ(ContentColor(C::yellow)->g, 0.92156863f);
}

TEST(ContentEnums, ParseEnumIgnoresCase) {
  struct Case {
    const char* text;
    std::optional<C> expected;
  };
  // Only case is forgiven. The whole text must match an enumerator, so a trailing space, an empty
  // text or the spelling "gray" gives nullopt.
  const Case cases[] = {
      {"red", C::red},        {"BLACK", C::black}, {"Purple", C::purple},
      {"gray", std::nullopt}, {"", std::nullopt},  {"red ", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(DataGuid::ParseEnum<C>(c.text), c.expected) << c.text;
  EXPECT_EQ(DataGuid::ParseEnum<BalloonType>("V_DANCE"), BalloonType::v_dance);
  EXPECT_EQ(DataGuid::ParseEnum<ShapeType>("SimpleNew"), ShapeType::simplenew);
  EXPECT_EQ(DataGuid::ParseEnum<ValueType>("color"), ValueType::color);
}

// Two sets that share the element id "x" with different colours.
struct GuidLookups : popride::test::GameTest {
  // The fixture folder alone.
  engine::Engine& engine = env.Boot({.seed = 1,
                                     .roots = {POPRIDE_TEST_DATA},
                                     .gameAssets = false,
                                     .scene = "",
                                     .camera = "",
                                     .recordAudio = false,
                                     .store = false,
                                     .capture = false});
  // InitInstance is not called on it: the tests query this object directly, not through
  // DataGuid::Instance().
  DataGuid guid;

  // Keeps the elements in the order given, which the first-match tests rely on. Fields other than
  // the id and the colour stay at their defaults.
  static std::shared_ptr<DataLevel> Set(std::vector<std::pair<std::string, C>> elements) {
    auto l = std::make_shared<DataLevel>();
    for (auto& [id, color] : elements) {
      DataElement e;
      e.elementID = id;
      e.colorSprite = color;
      l->arrayElements.push_back(e);
    }
    return l;
  }
  void SetUp() override {
    // Red is listed twice so that the first entry can be told from a later one; green and pink are
    // left out to reach the white fallback.
    guid.arrayColors = {{C::red, {1, 0, 0, 1}}, {C::blue, {0, 0, 1, 1}}, {C::red, {0, 1, 0, 1}}};
    // The null set in the middle must be skipped by the lookups: "b" can only be found by going
    // past it.
    guid.arrayLevels = {Set({{"a", C::red}, {"x", C::red}}), nullptr,
                        Set({{"x", C::blue}, {"b", C::pink}})};
  }
};

TEST_F(GuidLookups, ColoursComeFromThePaletteOrWhite) {
  struct Case {
    const char* what;
    engine::Color got, expected;
  };
  const engine::Color white = engine::Color::White();
  // An id is resolved in two steps, to its element's colorSprite and then to the palette. "x" is
  // red in the first set and blue in the last, so it gives {0, 0, 1, 1}; "b" is found, but pink
  // has no palette entry, so it ends white just like an unknown id.
  const Case cases[] = {
      {"first palette entry of the type", guid.GetColor(C::red), {1, 0, 0, 1}},
      {"type missing from the palette", guid.GetColor(C::green), white},
      {"id in one set", guid.GetColor("a"), {1, 0, 0, 1}},
      {"id in two sets: the later set decides", guid.GetColor("x"), {0, 0, 1, 1}},
      {"id whose colour is not in the palette", guid.GetColor("b"), white},
      {"unknown id", guid.GetColor("nope"), white},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST_F(GuidLookups, ElementsShapesAndBalloonsAreTheFirstMatch) {
  ASSERT_NE(guid.GetElement("x"), nullptr);
  // The opposite of GetColor("x"), where the later set decides. Comparing addresses also proves
  // that the result points into the library's own storage and is not a copy.
  EXPECT_EQ(guid.GetElement("x"), &guid.arrayLevels[0]->arrayElements[1]) << "first set wins";
  EXPECT_EQ(guid.GetElement("b"), &guid.arrayLevels[2]->arrayElements[1]);
  EXPECT_EQ(guid.GetElement("nope"), nullptr);

  // Sized before any address is taken, since growing the vector later could move the entries.
  guid.arrayShapes.resize(3);
  guid.arrayShapes[0].shapeType = ShapeType::heart;
  guid.arrayShapes[1].shapeType = ShapeType::star;
  guid.arrayShapes[2].shapeType = ShapeType::heart;
  EXPECT_EQ(guid.GetDataShape(ShapeType::heart), &guid.arrayShapes[0]);
  // star is in the list but stars is a separate enumerator, so it finds nothing.
  EXPECT_EQ(guid.GetDataShape(ShapeType::stars), nullptr);

  guid.arrayBalloons.resize(2);
  guid.arrayBalloons[0].balloonType = BalloonType::w_rain;
  guid.arrayBalloons[1].balloonType = BalloonType::w_rain;
  EXPECT_EQ(guid.GetDataBalloon(BalloonType::w_rain), &guid.arrayBalloons[0]);
  EXPECT_EQ(guid.GetDataBalloon(BalloonType::v_flip), nullptr);
}

TEST(GuidInstance, BelongsToOneEngineAndGoesWithItsRecord) {
  std::shared_ptr<DataGuid> survivor;  // outlives the first engine on purpose
  {
    engine::Engine e(FixtureConfig());
    EXPECT_EQ(DataGuid::Instance(), nullptr);
    auto a = std::make_unique<DataGuid>();
    auto b = std::make_unique<DataGuid>();
    a->InitInstance();
    EXPECT_EQ(DataGuid::Instance(), a.get());
    b->InitInstance();
    EXPECT_EQ(DataGuid::Instance(), b.get()) << "the latest InitInstance wins";
    // Destroying a record clears the instance only when that record is the current one; b was
    // registered after a, so it stays.
    a.reset();
    EXPECT_EQ(DataGuid::Instance(), b.get()) << "another record going leaves the instance";
    b.reset();
    EXPECT_EQ(DataGuid::Instance(), nullptr);
    survivor = std::make_shared<DataGuid>();
    survivor->InitInstance();
    EXPECT_EQ(DataGuid::Instance(), survivor.get());
  }
  // survivor is still alive here, so the null below comes from the change of engine and not from
  // the record's destruction.
  engine::Engine next(FixtureConfig());
  EXPECT_EQ(DataGuid::Instance(), nullptr) << "a new app starts without the last one's library";
}

TEST(LevelLoading, LoadsBySetIdAndSharesTheRecord) {
  engine::Engine e(FixtureConfig());
  auto level = DataLevel::Load("two");
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->levelID, "two");
  EXPECT_EQ(level->valueType, ValueType::pic);
  EXPECT_FLOAT_EQ(level->spaceX, 1.5f);
  EXPECT_EQ(level->minigameCount, 2);
  ASSERT_EQ(level->arrayElements.size(), 2u);
  const DataElement& x = level->arrayElements[0];
  EXPECT_EQ(x.colorSprite, C::blue);
  EXPECT_EQ(x.colorBalloonsEditor, ColorTypeBit::red | ColorTypeBit::blue);
  EXPECT_TRUE(x.arrayBalloonColors.empty()) << "nothing expands the authoring form at run time";
  ASSERT_NE(x.sound, nullptr) << "an absent voice file still gives a (silent) clip";
  EXPECT_EQ(x.sound->Name(), "el_x");
  EXPECT_TRUE(x.sound->IsMissing());
  EXPECT_EQ(level->arrayElements[1].sprite, nullptr);
  // Compares the pointers, not the contents. level still holds the record at this point, so this
  // does not show whether a set stays loaded once nobody uses it.
  EXPECT_EQ(DataLevel::Load("two"), level) << "one shared record per set";
}

TEST(LevelLoading, BadSetsYieldNoneWithALogLineNamingTheFile) {
  engine::Engine e(FixtureConfig());
  LogLines log;
  struct Case {
    const char* id;
    const char* logged;
  };
  // The first three ids must be logged with the file's path. The last three, two with path parts
  // and one empty, must be logged as the quoted id.
  const Case cases[] = {
      {"missing", "Data/DataLevel_missing.json"},
      {"broken", "Data/DataLevel_broken.json"},
      {"mistyped", "Data/DataLevel_mistyped.json"},
      {"../two", "'../two'"},
      {"two/../two", "'two/../two'"},
      {"", "''"},
  };
  for (const Case& c : cases) {
    // Emptied for each case so that a line logged for an earlier id cannot satisfy this one.
    log.lines.clear();
    EXPECT_EQ(DataLevel::Load(c.id), nullptr) << c.id;
    EXPECT_TRUE(log.Mentions(c.logged)) << c.id << "\n" << log.All();
  }
}

// "two" loads in the test above, so the null here comes from the absent engine. It relies on no
// other test leaving an engine alive.
TEST(LevelLoading, WithoutAnEngineNothingLoads) { EXPECT_EQ(DataLevel::Load("two"), nullptr); }

}  // namespace
}  // namespace SavedConent
