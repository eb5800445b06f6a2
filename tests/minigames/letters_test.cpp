// The letters minigame on its real template: outlines and letters from the popped elements, all on
// screen at once; a right drop fills its outline and says the letter, a wrong one goes back; the
// last outline filled ends the game. Fewer distinct letters than places play with fewer places.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/letters/minigame_letters.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;

// Builds the Letters template through the shared fixture and plays it with a simulated finger. A
// test pops elements, builds the game, waits until the pieces are in, then drops letters on
// outlines and reads the result from node state and from the fixture's sound and event logs. Time
// moves when a test steps frames, so each wait is chosen to land just before or just after a step
// of the game. The WaitUntilReady here hides the fixture's longer one, which is timed for boxes
// and balloons.
class LettersTest : public MinigameTest {
 protected:
  Minigame_Letters* BuildLetters(const MinigameManager::Elements& elements) {
    return Build<Minigame_Letters>("minigames/Letters", elements);
  }
  // Four places 0.25 s apart, then 0.75 s, then four letters 0.2 s apart: ready by 2.3 s.
  void WaitUntilReady() { StepSeconds(2.5f); }

  // Aims at the place's own position, not one unit above it as the fixture's DragTo does. A failed
  // ASSERT leaves this helper and not the calling test, so the test runs on with the drop not
  // made.
  void DropOn(ItemDrag* item, ItemPlace* place) {
    ASSERT_NE(item, nullptr);
    ASSERT_NE(place, nullptr);
    Drag(item->node()->Position(), place->node()->Position());
  }
  // Null when no place has the id and also when the place found is not a LetterPlace.
  static LetterPlace* Place(MiniGameBase* g, const std::string& id) {
    return dynamic_cast<LetterPlace*>(PlaceOf(g, id));
  }
  // Asks ActiveInHierarchy, so a place under a hidden parent counts as hidden too.
  static int Shown(const std::vector<engine::Ref<ItemPlace>>& places) {
    int n = 0;
    for (auto& p : places) n += p->node()->ActiveInHierarchy() ? 1 : 0;
    return n;
  }
};

TEST_F(LettersTest, PlacesAndLettersShowThePoppedLetters) {
  const auto elements = SetElements("letters", 4, 3);  // D, E, F, G
  ASSERT_EQ(elements.size(), 4u);
  Minigame_Letters* g = BuildLetters(elements);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "Letters");
  EXPECT_EQ(g->ElementsNeeded(), int(g->Places().size()));
  ASSERT_EQ(g->Places().size(), 4u);
  std::set<std::string> shown;
  for (auto& p : g->Places()) {
    auto* place = dynamic_cast<LetterPlace*>(p.Get());
    ASSERT_NE(place, nullptr);
    // The picture is the link from a place back to its popped element; that element then gives the
    // voice and outline name to expect.
    const auto e = std::find_if(elements.begin(), elements.end(), [&](auto& el) {
      return el.sprite == place->RecievedSprite()->GetSprite();
    });
    ASSERT_NE(e, elements.end()) << "the filled letter is a popped one";
    shown.insert(e->elementID);
    EXPECT_EQ(place->NameSfx(), e->sound->Name()) << "its own voice";
    ASSERT_NE(place->ShapeSprite()->GetSprite(), nullptr);
    // Checks the path because a place may also show the letter's own picture as its outline, and a
    // test for non-null alone would accept that.
    EXPECT_EQ(place->ShapeSprite()->GetSprite()->path,
              "sprites/minigames/letters/outline_" + e->elementID);
    // ActiveSelf reads the node's own flag. ActiveInHierarchy would also be false just because a
    // parent is still hidden.
    EXPECT_FALSE(place->RecievedSprite()->node()->ActiveSelf()) << "filled only when it lands";
    auto* item = dynamic_cast<LetterDragable*>(Item(g, place->placeID));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->LetterSprite(), e->sprite) << "its letter waits below";
  }
  // Four places and four different ids: no popped letter was used twice.
  EXPECT_EQ(shown.size(), 4u);

  // Everything is on screen at once, outlines above, letters below.
  WaitUntilReady();
  EXPECT_EQ(Shown(g->Places()), 4);
  for (auto& p : g->Places()) EXPECT_EQ(p->state, 1);
  for (auto& d : g->Dragables()) {
    EXPECT_EQ(d->state, ItemDrag::Ready);
    EXPECT_LT(d->node()->Position().y, g->Places()[0]->node()->Position().y);
  }
  EXPECT_EQ(Count("fx_pop1"), 4);
  EXPECT_EQ(Count("fx_tx_match_the_silhouettes"), 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  // A letter without an outline picture logs a warning, so zero here also means that every outline
  // was found.
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 0);
}

TEST_F(LettersTest, RightLetterFillsItsOutlineAndSaysItself) {
  Minigame_Letters* g = BuildLetters(SetElements("letters", 4));
  WaitUntilReady();
  LetterPlace* place = Place(g, "letter2");
  ItemDrag* letter = Item(g, "letter2");
  DropOn(letter, place);
  // Taken after the frame that handles the lift; the 0.04 s tolerances below leave about two
  // frames of 1/64 s for that.
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(Count("fx_cartoonslip"), 1);
  EXPECT_EQ(letter->node()->Parent(), place->node());
  // A filled outline stops taking part in drops; after a wrong drop the collider has to stay on.
  EXPECT_FALSE(place->Collider()->Enabled());
  StepSeconds(0.5f);
  EXPECT_NEAR(letter->node()->LocalScale().x, place->ShapeSprite()->node()->LocalScale().x, 1e-3)
      << "shrunk to the outline's size";
  EXPECT_FALSE(place->RecievedSprite()->node()->ActiveInHierarchy());
  // 0.5 + 0.55 = 1.05 s after the drop, just past the 1.0 s at which the letter gives way to the
  // filled outline and is spoken.
  StepSeconds(0.55f);
  EXPECT_TRUE(place->RecievedSprite()->node()->ActiveInHierarchy()) << "the outline is filled";
  EXPECT_FALSE(letter->node()->ActiveInHierarchy());
  EXPECT_EQ(g->ScoreReached(), 1);
  ASSERT_EQ(Count(place->NameSfx()), 1);
  EXPECT_NEAR(Times(place->NameSfx())[0] - drop, 1.0, 0.04);
  StepSeconds(0.5f);
  ASSERT_EQ(Count("fx_successhigh1"), 1);
  EXPECT_NEAR(Times("fx_successhigh1")[0] - drop, 1.5, 0.04);
  StepSeconds(5);
  EXPECT_TRUE(place->RecievedSprite()->node()->ActiveInHierarchy()) << "it stays filled";
  EXPECT_FALSE(g->IsClosing());
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  // The default is the opposite of what is expected, so an event without the field fails.
  EXPECT_EQ(drops[0].value("accepted", false), true);
  EXPECT_EQ(drops[0].value("place", ""), "letter2");
}

TEST_F(LettersTest, WrongLetterGoesBackWithTheShake) {
  Minigame_Letters* g = BuildLetters(SetElements("letters", 4));
  WaitUntilReady();
  ItemDrag* letter = Item(g, "letter1");
  // Read before the drag, as the point the letter has to come back to.
  const Vec3 home = letter->DefaultPosition();
  DropOn(letter, Place(g, "letter3"));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_tx_try_again"), 1);
  EXPECT_EQ(letter->state, ItemDrag::Returning);
  StepSeconds(1.0f);
  EXPECT_EQ(letter->state, ItemDrag::Ready);
  EXPECT_NEAR(letter->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(letter->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(g->ScoreReached(), 0);
  EXPECT_TRUE(Place(g, "letter3")->Collider()->Enabled());
  ASSERT_EQ(Events("minigame_drop").size(), 1u);
  EXPECT_EQ(Events("minigame_drop")[0].value("accepted", true), false);
  EXPECT_EQ(Events("minigame_drop")[0].value("place", ""), "letter3");
}

TEST_F(LettersTest, EveryOutlineFilledEndsTheGameAndNotBefore) {
  Minigame_Letters* g = BuildLetters(SetElements("letters", 4, 10));
  // The Ref turns false once the node is destroyed, which a raw pointer could not show at the end
  // of the test.
  engine::Ref<engine::Node> gameNode(g->node());
  WaitUntilReady();
  // Out of order and without letter2, so the win has to come from the count and not from a
  // particular letter.
  for (const char* id : {"letter4", "letter1", "letter3"}) {
    DropOn(Item(g, id), Place(g, id));
    StepSeconds(1.2f);
  }
  StepSeconds(5);
  EXPECT_EQ(g->ScoreReached(), 3);
  EXPECT_FALSE(g->IsClosing()) << "one outline is still empty";
  EXPECT_EQ(finished, 0);
  DropOn(Item(g, "letter2"), Place(g, "letter2"));
  StepSeconds(1.05f);
  EXPECT_TRUE(g->IsClosing());
  // The last letter scores 1.0 s after its drop and 1.05 s were stepped, so the win lies 0.05 s
  // back.
  const double won = Now() - 0.05;
  // Now 1.95 s after the win; the next 0.2 s lead to 2.15 s, so the outlines have to vanish
  // between the two.
  StepSeconds(1.9f);
  EXPECT_EQ(Shown(g->Places()), 4) << "the filled outlines stay until the closing hides them";
  StepSeconds(0.2f);
  EXPECT_EQ(Shown(g->Places()), 0);
  // Reaches 4.15 s after the win, past the finish expected at 3.75 s.
  StepSeconds(2);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(finishedAt - won, 3.75, 0.05);
  EXPECT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_EQ(Count("fx_tx_you_did_it"), 1);
  StepSeconds(4);
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// With fewer distinct letters than places the game plays with as many places as letters: no
// empty outline, no letter without its place, and the rows stay centred.
TEST_F(LettersTest, FewerDistinctLettersPlayWithFewerPlaces) {
  const auto two = SetElements("letters", 2, 7);  // H, I
  struct Case {
    const char* what;
    MinigameManager::Elements pops;
  };
  // The second case has three pops but two distinct letters; a game that counted pops would lay
  // out three places.
  const Case cases[] = {{"two elements", two}, {"one popped twice", {two[0], two[1], two[0]}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Start(2048, 1536);
    // Start clears the sound and event logs but not this counter, which would carry over from the
    // case before.
    finished = 0;
    Minigame_Letters* g = BuildLetters(c.pops);
    ASSERT_EQ(g->Places().size(), 2u);
    ASSERT_EQ(g->Dragables().size(), 2u);
    EXPECT_EQ(g->ScoreCount(), 2);
    std::set<const engine::Sprite*> letters;
    float placesX = 0;
    for (auto& p : g->Places()) {
      auto* place = dynamic_cast<LetterPlace*>(p.Get());
      letters.insert(place->RecievedSprite()->GetSprite().get());
      EXPECT_NE(Item(g, p->placeID), nullptr) << "every place keeps its letter";
      placesX += p->node()->LocalPosition().x;
    }
    EXPECT_EQ(letters.size(), 2u);
    // A null sprite would count as one of the two entries, so it is ruled out separately.
    EXPECT_EQ(letters.count(nullptr), 0u);
    // Places at, say, -1.5 and 1.5 add up to 0; a row that merely lost its last places would lean
    // to one side.
    EXPECT_NEAR(placesX, 0, 1e-4) << "centred like the authored row";
    WaitUntilReady();
    // Only the two pairs in play come on screen.
    std::vector<LetterDragable*> all;
    // Searches the whole template, since Dragables() lists just the pairs in play and could not
    // reveal a leftover letter on screen.
    g->node()->GetComponentsInChildren(all, true);
    int shownItems = 0;
    for (auto* d : all) shownItems += d->node()->ActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(shownItems, 2);
    std::vector<LetterPlace*> allPlaces;
    g->node()->GetComponentsInChildren(allPlaces, true);
    int shownPlaces = 0;
    for (auto* p : allPlaces) shownPlaces += p->node()->ActiveInHierarchy() ? 1 : 0;
    EXPECT_EQ(shownPlaces, 2);
    // Loops over a copy, so the loop does not depend on the game's own list while frames are
    // stepped inside it.
    for (auto& p : std::vector<engine::Ref<ItemPlace>>(g->Places())) {
      DropOn(Item(g, p->placeID), p.Get());
      StepSeconds(1.2f);
    }
    EXPECT_TRUE(g->IsClosing()) << "two drops win";
    // The win came about 0.2 s ago, so this reaches 4.2 s, past the 3.75 s the finish takes.
    StepSeconds(4);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
  }
}

// A letter picture without an outline picture still gets a place: its own letter, faint.
TEST_F(LettersTest, LetterWithoutOutlinePictureShowsItselfFaint) {
  Minigame_Letters* g = BuildLetters(SetElements("numbers", 4));
  WaitUntilReady();
  for (auto& p : g->Places()) {
    auto* place = dynamic_cast<LetterPlace*>(p.Get());
    // Both renderers share one picture here, so the silhouette colour is what tells the empty
    // place from the filled one.
    EXPECT_EQ(place->ShapeSprite()->GetSprite(), place->RecievedSprite()->GetSprite());
    EXPECT_EQ(place->ShapeSprite()->GetColor(), LetterPlace::kSilhouette);
  }
  // One warning for each of the four places.
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Warning), 4);
}

}  // namespace
}  // namespace popride::testing
