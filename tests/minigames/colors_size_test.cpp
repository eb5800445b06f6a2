// The colours-by-size minigame on its real template: pairs built from the popped colours, two
// boxes and two balloons a turn, the colour's voice after a landing, three turns and one finish,
// wrong drops sent back, ground and airborne spawns, and popped content that cannot make pairs.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/colors_size/minigame_colors_size.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Color;
using engine::Vec3;
using Pair = Minigame_ColorsSize::Pair;

// Shared fixture for the tests below. Its helpers build popped colours, reach the game's balloons
// and boxes by id, and step time until a turn or score arrives. It also keeps the log lines of the
// current run, so a test can check a warning or error by its text.
class ColorsSizeTest : public MinigameTest {
 protected:
  void SetUp() override {
    MinigameTest::SetUp();
    WatchLog();
  }
  // Lets one test play several games, each with its own seed. The finish counters are cleared by
  // hand, since a count left from the round before would upset the next round's checks; -1 stands
  // for no finish yet.
  void Restart(uint64_t seed) {
    Start(2048, 1536, seed);
    WatchLog();
    finished = 0;
    finishedAt = -1;
  }
  // Each call adds one more listener and empties the lines kept so far. The listener holds this
  // fixture by pointer, so it must not be called after the fixture is gone. Logged only asks
  // whether a line exists, so a line recorded twice would not change its answer.
  void WatchLog() {
    logLines.clear();
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      if (ev.value("type", "") == "log")
        logLines.push_back(ev.value("level", "") + ": " + ev.value("message", ""));
    });
  }
  bool Logged(const std::string& level, const std::string& part) const {
    return std::any_of(logLines.begin(), logLines.end(), [&](const std::string& l) {
      // Searching backwards from position 0 can match only at the very start, so this tests the
      // level prefix. "error: x" passes for level "error", while a warning that merely mentions
      // "error:" in its message does not.
      return l.rfind(level + ":", 0) == 0 && l.find(part) != std::string::npos;
    });
  }

  // Elements of the colours set by their ids, in this order.
  static MinigameManager::Elements Colours(std::initializer_list<std::string> ids) {
    // The position in this table is used as the offset into the "colors" set, so the two must stay
    // in the same order. Red, for example, is taken from offset 1.
    static const std::vector<std::string> order = {"purple", "red",  "cyan", "yellow",
                                                   "green",  "orange", "brown", "blue",
                                                   "pink",   "grey", "white", "black"};
    MinigameManager::Elements out;
    for (const auto& id : ids) {
      // An id that is not in the table gives 12, one past the last entry, so the size check below
      // is what reports a mistyped id.
      const size_t i = size_t(std::find(order.begin(), order.end(), id) - order.begin());
      auto one = SetElements("colors", 1, i);
      EXPECT_EQ(one.size(), 1u) << id;
      // EXPECT_EQ records a failure but carries on, so the guard is needed to keep from indexing
      // an empty result.
      if (!one.empty()) out.push_back(one[0]);
    }
    return out;
  }
  static Color ColourOf(const SavedConent::DataElement& e) {
    return MiniGameBase::GetFromColorType(e.colorSprite);
  }
  // Returns the voice of the first element with this colour, which is what the repeated colours
  // test relies on. An element without a sound gives an empty string, and a colour that was never
  // popped gives "?", so the two cases stay apart in a failed comparison.
  static std::string VoiceOf(const MinigameManager::Elements& els, Color c) {
    for (auto& e : els)
      if (ColourOf(e) == c) return e.sound ? e.sound->Name() : "";
    return "?";
  }

  Minigame_ColorsSize* BuildGame(const MinigameManager::Elements& elements, bool airborne = false) {
    return Build<Minigame_ColorsSize>("minigames/ColorsSize", elements, airborne);
  }
  // Gives null when the item found is not a ColorsSize_Drag. The tests use the result directly, so
  // the id must be one the template has, "first" or "second".
  static ColorsSize_Drag* Drag(Minigame_ColorsSize* g, const std::string& id) {
    return dynamic_cast<ColorsSize_Drag*>(Item(g, id));
  }
  static ColorsSize_Place* Box(Minigame_ColorsSize* g, const std::string& id) {
    return dynamic_cast<ColorsSize_Place*>(PlaceOf(g, id));
  }
  static bool BothReady(Minigame_ColorsSize* g) {
    // On an empty list all_of is true, so a game without balloons would count as ready. A null
    // entry counts as not ready.
    return std::all_of(g->Dragables().begin(), g->Dragables().end(),
                       [](auto& d) { return d && d->state == ItemDrag::Ready; });
  }
  // Steps until both balloons of the turn can be grabbed; false after `limit` seconds.
  bool WaitForTurn(Minigame_ColorsSize* g, float limit = 8) {
    // The limit is turned into a whole number of frames, and the loop ends early as soon as both
    // balloons are ready.
    for (int i = 0; i < int(limit / kDt) && !BothReady(g); ++i) Step();
    // Asked again after the loop, so a turn that becomes ready on the very last frame still
    // counts.
    return BothReady(g);
  }
  // Steps until the score reaches `score`; returns the time it did.
  double WaitForScore(Minigame_ColorsSize* g, int score) {
    // Gives up after 400 frames without reporting it, and the current time is returned all the
    // same. A caller has to notice a missed score through its own checks on the time or state.
    for (int i = 0; i < 400 && g->ScoreReached() < score; ++i) Step();
    return Now();
  }

  // One entry per log event, in the form "level: message", which is the form Logged searches.
  std::vector<std::string> logLines;
};

TEST_F(ColorsSizeTest, TemplateAsksForThreeDistinctColours) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "ColorsSize");
  EXPECT_EQ(g->ElementsNeeded(), 3);
  EXPECT_TRUE(g->ElementsDistinctColors());
  // Three pairs with two drops each make 6.
  EXPECT_EQ(g->ScoreCount(), 6);
  ASSERT_EQ(g->Places().size(), 2u);
  ASSERT_EQ(g->Dragables().size(), 2u);
  // Item k matches place k.
  for (size_t k = 0; k < 2; ++k)
    EXPECT_EQ(g->Dragables()[k]->objectID, g->Places()[k]->placeID);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Red, blue, green: two pairs of two different colours, then the colour left with the first
// colour of pair 0. Every pair carries the voices of its own colours.
TEST_F(ColorsSizeTest, PairsUseEveryColourAndTheLastBorrowsFromTheFirst) {
  // Collects the order of first colours from each seed, to show at the end that the seeds do not
  // all give the same one.
  std::set<std::vector<int>> orders;
  for (uint64_t seed = 1; seed <= 8; ++seed) {
    Restart(seed);
    const auto els = Colours({"red", "blue", "green"});
    Minigame_ColorsSize* g = BuildGame(els);
    ASSERT_EQ(g->BalloonsData().size(), 3u);
    g->SetData();  // again, without the shuffle Init adds, to see the building order
    const auto& p = g->BalloonsData();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_NE(p[0].Color1(), p[0].Color2());
    EXPECT_NE(p[1].Color1(), p[1].Color2());
    // A std::set needs an ordering, which a vector of floats has, so each colour is stored as its
    // three channels.
    std::set<std::vector<float>> firsts;
    for (auto& pair : p) firsts.insert({pair.Color1().r, pair.Color1().g, pair.Color1().b});
    EXPECT_EQ(firsts.size(), 3u) << "each colour is a first colour once";
    EXPECT_NE(p[1].Color1(), p[0].Color1());
    EXPECT_EQ(p[1].Color2(), p[2].Color1()) << "pair 1's second colour is the one left";
    // Closes the chain. If the first colours are red, blue, green in turn, pair 1 must be blue
    // with green and pair 2 green with red, while pair 0 may join red with either of the others.
    EXPECT_EQ(p[2].Color2(), p[0].Color1());
    for (auto& pair : p) {
      EXPECT_EQ(pair.TakeSfx1(), VoiceOf(els, pair.Color1()));
      EXPECT_EQ(pair.TakeSfx2(), VoiceOf(els, pair.Color2()));
      EXPECT_EQ(pair.Icon(), nullptr) << "the colours set has no pictures";
    }
    std::vector<int> order;
    // Packs a colour into a small number that tells the three apart. With pure channels red gives
    // 4, green 2 and blue 0, so red, blue, green becomes 4, 0, 2.
    for (auto& pair : p) order.push_back(int(pair.Color1().r * 4 + pair.Color1().g * 2));
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u) << "the colours are drawn at random";
}

TEST_F(ColorsSizeTest, ColourBalloonsShowTheirColourAlone) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
  ASSERT_TRUE(WaitForTurn(g));
  const Pair& pair = g->BalloonsData()[0];
  // The index points at the next pair to play, so it is already 1 while pair 0 is on show.
  EXPECT_EQ(g->NextBalloonDataIndex(), 1);
  EXPECT_EQ(Box(g, "first")->GetColor(), pair.Color1());
  EXPECT_EQ(Box(g, "second")->GetColor(), pair.Color2());
  EXPECT_EQ(Drag(g, "first")->BodyColor(), pair.Color1());
  EXPECT_EQ(Drag(g, "second")->BodyColor(), pair.Color2());
  EXPECT_FALSE(Drag(g, "first")->IconShown()) << "no empty disc";
  EXPECT_FALSE(Drag(g, "second")->IconShown());
  EXPECT_EQ(Count("fx_tx_sort_by_color"), 1);
}

// With pictures (letters here: each has a colour of its own), both balloons of a turn show one
// picture of the popped ones.
TEST_F(ColorsSizeTest, PictureBalloonsShowOnePoppedPicture) {
  const auto els = SetElements("letters", 3);  // A red, B orange, C yellow
  Minigame_ColorsSize* g = BuildGame(els);
  ASSERT_EQ(g->BalloonsData().size(), 3u);
  ASSERT_TRUE(WaitForTurn(g));
  auto* a = Drag(g, "first");
  auto* b = Drag(g, "second");
  EXPECT_TRUE(a->IconShown());
  EXPECT_EQ(a->IconSprite(), b->IconSprite());
  EXPECT_TRUE(std::any_of(els.begin(), els.end(),
                          [&](auto& e) { return e.sprite_little == a->IconSprite(); }));
  std::set<const engine::Sprite*> icons;
  // Compares pictures by pointer, so three entries mean three different sprites and not just three
  // pairs.
  for (auto& pair : g->BalloonsData()) icons.insert(pair.Icon().get());
  EXPECT_EQ(icons.size(), 3u) << "each turn its own picture";
}

TEST_F(ColorsSizeTest, RightDropSaysTheColourHalfASecondAfterLanding) {
  const auto els = Colours({"red", "blue", "green"});
  Minigame_ColorsSize* g = BuildGame(els);
  ASSERT_TRUE(WaitForTurn(g));
  ColorsSize_Place* box = Box(g, "first");
  const std::string voice = VoiceOf(els, box->GetColor());
  ASSERT_FALSE(voice.empty());
  EXPECT_EQ(box->TakeSfx(), voice);

  DragTo(Drag(g, "first"), box);
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(Drag(g, "first")->state, ItemDrag::Idle);
  const double landed = WaitForScore(g, 1);
  // The score counts at the landing, about 1 s after the drop, so this gap is the flight into the
  // box. The voice is timed from the landing, not from the release.
  EXPECT_NEAR(landed - drop, 1.0, 0.05);
  StepSeconds(0.7f);
  // An ASSERT, because the next line reads the first recorded time and must not run on an empty
  // list.
  ASSERT_EQ(Count(voice), 1);
  EXPECT_NEAR(Times(voice)[0] - landed, 0.5, 0.05);
  EXPECT_EQ(Count(VoiceOf(els, Box(g, "second")->GetColor())), 0);
  EXPECT_EQ(Count("fx_tx_good_job"), 0) << "no praise from the rotation here";

  // After the first drop of a turn nothing else happens.
  StepSeconds(3);
  EXPECT_TRUE(box->node()->ActiveInHierarchy());
  EXPECT_EQ(Count("fx_hide_pop"), 0);
  EXPECT_EQ(Drag(g, "first")->node()->Parent(), box->node()) << "kept in the box";
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  // The default is the opposite of the expected value, so an event without the field fails too.
  EXPECT_TRUE(drops[0].value("accepted", false));
  EXPECT_EQ(drops[0].value("item", ""), "first");
}

TEST_F(ColorsSizeTest, WrongDropGoesBack) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
  ASSERT_TRUE(WaitForTurn(g));
  ColorsSize_Drag* item = Drag(g, "first");
  // Home and colour are read before the drag, because the wrong drop moves and tints the balloon.
  const Vec3 home = item->DefaultPosition();
  const Color body = item->BodyColor();
  DragTo(item, Box(g, "second"));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  EXPECT_EQ(item->state, ItemDrag::Returning);
  StepSeconds(1.2f);
  EXPECT_EQ(item->state, ItemDrag::Ready);
  EXPECT_NEAR(item->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(item->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(item->BodyColor(), body) << "back to its own colour after the red tint";
  EXPECT_EQ(g->ScoreReached(), 0);
  ASSERT_EQ(Events("minigame_drop").size(), 1u);
  EXPECT_FALSE(Events("minigame_drop")[0].value("accepted", true));
  EXPECT_EQ(Events("minigame_drop")[0].value("place", ""), "second");
}

// Six drops: three turns of the shuffled pairs, the 1.6 s pause and the 1.5 s hide between
// them, the closing with the sixth drop and one finish; nothing is left in the scene.
TEST_F(ColorsSizeTest, SixDropsPlayThreeTurnsAndFinishOnce) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
  // The Ref turns false once the node is destroyed, which lets the test ask about the game after
  // its end without touching the raw pointer g.
  engine::Ref<engine::Node> gameNode(g->node());
  // A copy of the shuffled pairs, so every turn is compared with the order fixed at the start.
  const std::vector<Pair> pairs = g->BalloonsData();
  for (int turn = 0; turn < 3; ++turn) {
    SCOPED_TRACE("turn " + std::to_string(turn));
    ASSERT_TRUE(WaitForTurn(g));
    EXPECT_EQ(g->NextBalloonDataIndex(), turn + 1);
    EXPECT_EQ(Box(g, "first")->GetColor(), pairs[size_t(turn)].Color1());
    EXPECT_EQ(Box(g, "second")->GetColor(), pairs[size_t(turn)].Color2());
    EXPECT_TRUE(Box(g, "first")->RenderersEnabled());
    EXPECT_TRUE(Box(g, "first")->Shadow()->ActiveInHierarchy());
    const int hides = Count("fx_hide_pop");
    DragTo(Drag(g, "second"), Box(g, "second"));
    // Shorter than the 1 s flight, so the second drop comes while the first balloon is still on
    // its way.
    StepSeconds(0.3f);
    DragTo(Drag(g, "first"), Box(g, "first"));
    // Two points a turn: the score to wait for is 2, then 4, then 6.
    const double landed = WaitForScore(g, 2 * turn + 2);
    if (turn == 2) {
      EXPECT_TRUE(g->IsClosing()) << "the sixth drop starts the closing";
      break;
    }
    EXPECT_FALSE(g->IsClosing());
    // Just past the 1.6 s pause and well inside the 1.5 s hide, so the boxes have begun to vanish
    // but the next turn has not started.
    StepSeconds(1.7f);
    ASSERT_EQ(Count("fx_hide_pop"), hides + 2);
    EXPECT_NEAR(Times("fx_hide_pop").back() - landed, 1.6, 0.05);
    EXPECT_FALSE(Box(g, "first")->RenderersEnabled()) << "puffing away";
    EXPECT_FALSE(Drag(g, "first")->node()->ActiveInHierarchy());
  }
  const double closing = Now();
  StepSeconds(4.2f);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - closing, 3.75, 0.1);
  EXPECT_EQ(g->NextBalloonDataIndex(), 3) << "no fourth turn";
  EXPECT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_EQ(Count("fx_tx_sort_by_color"), 1);
  EXPECT_EQ(Events("minigame_drop").size(), 6u);
  StepSeconds(4);
  // By now the game has destroyed itself, so g must not be used from here on.
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(ColorsSizeTest, GroundBoxesFallWithAGrowingShadow) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
  ColorsSize_Place* box = dynamic_cast<ColorsSize_Place*>(g->Places()[0].Get());
  const float ground = g->node()->Position().y;  // the boxes stand on the minigame's base
  EXPECT_NEAR(box->node()->Position().y, ground + 15, 1e-4) << "starts 15 units up";
  // The three waits sample one fall at about 0.25 s, 0.9 s and 1.4 s: still high with no shadow
  // size, lower with the shadow growing, then landed.
  StepSeconds(0.25f);
  EXPECT_GT(box->node()->Position().y, ground + 10) << "still high up";
  engine::Node* shadow = box->Shadow();
  EXPECT_TRUE(shadow->ActiveInHierarchy());
  EXPECT_NE(shadow->Parent(), box->node()) << "the shadow waits on the ground";
  // The shadow's height of 0.04 is scaled by the box's full size of 1.15, which puts it 0.046
  // above the base.
  EXPECT_NEAR(shadow->Position().y, ground + 0.04f * 1.15f, 1e-3);
  EXPECT_EQ(shadow->LocalScale().x, 0);
  StepSeconds(0.65f);
  EXPECT_GT(shadow->LocalScale().x, 0);
  EXPECT_LT(box->node()->Position().y, ground + 10);
  StepSeconds(0.5f);
  EXPECT_NEAR(box->node()->Position().y, ground, 1e-4);
  EXPECT_EQ(box->state, 1);
  EXPECT_EQ(shadow->Parent(), box->node());
  // Either of the two thud sounds may play, so they are added together.
  EXPECT_EQ(Count("fx_land_thud1") + Count("fx_land_thud2"), 1);
}

TEST_F(ColorsSizeTest, AirborneBoxesGrowInPlaceAndFloat) {
  Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}), /*airborne=*/true);
  ColorsSize_Place* box = dynamic_cast<ColorsSize_Place*>(g->Places()[0].Get());
  const float ground = box->node()->Position().y;
  // A few frames catch the box part-way through growing, between nothing and its full 1.15.
  Step(4);
  EXPECT_NEAR(box->node()->Position().y, ground, 1e-4) << "no fall";
  EXPECT_GT(box->node()->LocalScale().x, 0);
  EXPECT_LT(box->node()->LocalScale().x, 1.15f);
  StepSeconds(0.15f);
  EXPECT_EQ(box->state, 1);
  EXPECT_NEAR(box->node()->LocalScale().x, 1.15f, 1e-4);
  EXPECT_FALSE(box->Shadow()->ActiveInHierarchy());
  // The floating is looked for on the Body child, whose local position moves on its own inside the
  // box.
  engine::Node* body = box->node()->FindChild("Body");
  const Vec3 before = body->LocalPosition();
  StepSeconds(1.0f);
  const Vec3 after = body->LocalPosition();
  EXPECT_TRUE(after.x != before.x || after.y != before.y) << "floats";
  ASSERT_TRUE(WaitForTurn(g));
  EXPECT_NEAR(Box(g, "second")->StartPos().y, ground, 1e-4);
}

// Two colours still make a game: the second pair borrows from the first; the game is two
// turns long, as many as there are pairs.
TEST_F(ColorsSizeTest, TwoColoursMakeTwoTurns) {
  const auto els = Colours({"red", "blue"});
  Minigame_ColorsSize* g = BuildGame(els);
  ASSERT_EQ(g->BalloonsData().size(), 2u);
  for (auto& p : g->BalloonsData()) EXPECT_NE(p.Color1(), p.Color2());
  EXPECT_NE(g->BalloonsData()[0].Color1(), g->BalloonsData()[1].Color1());
  // Two pairs with two drops each; red with blue and blue with red are the only pairs two colours
  // allow.
  EXPECT_EQ(g->ScoreCount(), 4);
  EXPECT_TRUE(Logged("warning", "ColorsSize"));
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_TRUE(WaitForTurn(g)) << "turn " << turn;
    DragTo(Drag(g, "first"), Box(g, "first"));
    DragTo(Drag(g, "second"), Box(g, "second"));
    WaitForScore(g, 2 * turn + 2);
  }
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Repeated colours: one pair per distinct colour, each with the voice of its first pop.
TEST_F(ColorsSizeTest, RepeatedColoursCountOnce) {
  // Five pops but three distinct colours, so three pairs and a score of 6, not five pairs.
  auto els = Colours({"red", "blue", "red", "green", "blue"});
  Minigame_ColorsSize* g = BuildGame(els);
  ASSERT_EQ(g->BalloonsData().size(), 3u);
  EXPECT_EQ(g->ScoreCount(), 6);
  for (auto& p : g->BalloonsData()) {
    EXPECT_NE(p.Color1(), p.Color2());
    EXPECT_EQ(p.TakeSfx1(), VoiceOf(els, p.Color1()));
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  ASSERT_TRUE(WaitForTurn(g));
}

// Content that cannot make two colours: an error naming the game and the count, nothing shown,
// and the finish on the next frame (the ride sets its callback after Activate) so the ride goes
// on.
TEST_F(ColorsSizeTest, FewerThanTwoColoursSkipTheGame) {
  struct Case {
    const char* what;
    MinigameManager::Elements elements;
    const char* count;
  };
  const std::vector<Case> cases = {
      {"nothing popped", {}, "0 distinct"},
      {"one colour", Colours({"red"}), "1 distinct"},
      {"one colour thrice", Colours({"red", "red", "red"}), "1 distinct"},
      {"pictures, all white", Pictures(3), "1 distinct"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Restart(7);
    Minigame_ColorsSize* g = BuildGame(c.elements);
    ASSERT_NE(g, nullptr);
    engine::Ref<engine::Node> gameNode(g->node());
    EXPECT_TRUE(g->Skipped());
    EXPECT_TRUE(Logged("error", "ColorsSize: " + std::string(c.count)));
    // BuildGame has returned, so a finish here would have come too early; it must arrive with the
    // single step that follows.
    EXPECT_EQ(finished, 0) << "not from inside Activate";
    Step();
    EXPECT_EQ(finished, 1);
    Step(2);
    EXPECT_FALSE(gameNode);
    StepSeconds(5);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(sounds.empty()) << "nothing heard";
    EXPECT_EQ(root->ChildCount(), 4u);
  }
}

TEST_F(ColorsSizeTest, OddColourNeverLoops) {
  Step();
  const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  // No pair holds anything but red, so a search that kept drawing until it met another colour
  // would never end. The expected result is the colour passed in, plus a logged error.
  const std::vector<Pair> same = {Pair(red, red, nullptr, "", ""), Pair(red, red, nullptr, "", "")};
  EXPECT_EQ(Minigame_ColorsSize::GetOddColor(same, red), red);
  EXPECT_TRUE(Logged("error", "no other colour"));
  EXPECT_EQ(Minigame_ColorsSize::GetOddColor({}, red), red);
  const std::vector<Pair> mixed = {Pair(red, red, nullptr, "", ""),
                                   Pair(red, blue, nullptr, "", "")};
  // Three of the four colours in the list are red, so a random pick that failed to leave red out
  // would very likely show within ten tries.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Minigame_ColorsSize::GetOddColor(mixed, red), blue);
}

// Leaving while the boxes fall or puff away leaves nothing behind.
TEST_F(ColorsSizeTest, LeavingMidGameLeavesNothingBehind) {
  for (bool afterATurn : {false, true}) {
    SCOPED_TRACE(afterATurn ? "while the boxes puff away" : "while the boxes fall");
    Restart(3);
    Minigame_ColorsSize* g = BuildGame(Colours({"red", "blue", "green"}));
    if (afterATurn) {
      ASSERT_TRUE(WaitForTurn(g));
      DragTo(Drag(g, "first"), Box(g, "first"));
      DragTo(Drag(g, "second"), Box(g, "second"));
      WaitForScore(g, 2);
      // Counted from the second landing: after the 1.6 s pause, with the hide running until about
      // 3.1 s.
      StepSeconds(1.9f);
      ASSERT_EQ(Count("fx_hide_pop"), 2);
    } else {
      StepSeconds(0.5f);
    }
    ASSERT_GT(root->ChildCount(), 4u) << "something of the game waits outside it";
    g->Hide();
    engine::Destroy(g->node());
    // Long enough for the falls, pauses and hides seen in the other tests to run out, so late work
    // that outlived the game would show as an extra child or a finish.
    StepSeconds(5);
    EXPECT_EQ(root->ChildCount(), 4u);
    EXPECT_EQ(finished, 0);
  }
}

}  // namespace
}  // namespace popride::testing
