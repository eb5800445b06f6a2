// The colour-silhouettes minigame on its real template: shape i and silhouette i share colour i
// of the popped elements, a filled silhouette becomes the coloured shape and says its colour,
// every filled silhouette ends the game, fewer elements play fewer pairs, repeated colours are
// dealt last, and a wrong drop goes back.
#include <algorithm>
#include <set>

#include "minigame_fixture.h"
#include "minigames/games/colors_silhouette/minigame_colors_silhouette.h"
#include "platform/core/sprite_renderer.h"

namespace popride::testing {
namespace {

using engine::Vec3;
using Game = Minigame_ColorsSilhouette;

// Plays the silhouettes minigame with chosen lists of popped elements and checks how colours are
// dealt, matched and scored. A test that drags waits until the shapes are up, drops a shape on a
// silhouette and steps past the landing. That comes 1 s after the drop and brings the score, the
// change to the coloured shape and the spoken colour. A pair shares its ID and its index in
// Dragables and Places, although the shapes stand at shuffled spots.
class ColorsSilhouetteTest : public MinigameTest {
 protected:
  Game* BuildGame(const MinigameManager::Elements& elements) {
    return Build<Game>("minigames/ColorsSilhouette", elements);
  }
  // Silhouettes grow in 0.25 s apart, then half a second, then the shapes 0.2 s apart.
  void WaitUntilShapesAreUp() { StepSeconds(2.6f); }

  // The cast gives null if the template holds another type at that index, and i must lie within
  // the list. The first test checks both the sizes and the casts.
  static ColorsSilhouette_Place* Silhouette(Game* g, size_t i) {
    return dynamic_cast<ColorsSilhouette_Place*>(g->Places()[i].Get());
  }
  static ColorsSilhouette_Drag* Shape(Game* g, size_t i) {
    return dynamic_cast<ColorsSilhouette_Drag*>(g->Dragables()[i].Get());
  }
  // Starts from where the item stands at the moment of the call, so the item must be up and at
  // rest before it is dragged.
  void DropOn(ItemDrag* item, ItemPlace* place) {
    Drag(item->node()->Position(), place->node()->Position());
  }
  // Turns each element's colour sprite into a plain colour and returns the voice of the first
  // match, so repeated colours give the earliest element's voice. An empty string means that no
  // element has the colour.
  static std::string VoiceOf(const MinigameManager::Elements& elements, engine::Color c) {
    for (auto& e : elements)
      if (MiniGameBase::GetFromColorType(e.colorSprite) == c) return e.sound->Name();
    return "";
  }
};

TEST_F(ColorsSilhouetteTest, ShapeAndSilhouetteShareTheirElementsColour) {
  const auto elements = SetElements("colors", 4, 3);
  Game* g = BuildGame(elements);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->minigameID, "ColorsSilhouette");
  EXPECT_EQ(g->ElementsNeeded(), 4);
  EXPECT_TRUE(g->ElementsDistinctColors());
  // Asserted rather than expected, because the loop below indexes four entries of both lists.
  ASSERT_EQ(g->Places().size(), 4u);
  ASSERT_EQ(g->Dragables().size(), 4u);

  std::set<std::string> voices;
  for (size_t i = 0; i < 4; ++i) {
    ColorsSilhouette_Place* place = Silhouette(g, i);
    ColorsSilhouette_Drag* shape = Shape(g, i);
    ASSERT_NE(place, nullptr);
    ASSERT_NE(shape, nullptr);
    // The shared ID makes the pair; the colour only shows it to the player.
    EXPECT_EQ(shape->objectID, place->placeID);
    const engine::Color c = shape->GetColor();
    EXPECT_EQ(place->Outline()->GetColor(), c);
    EXPECT_EQ(place->FinalShape()->GetColor(), c);
    // The voice is looked up by colour and not by index, so the check holds in whatever order the
    // elements were dealt.
    const std::string voice = VoiceOf(elements, c);
    ASSERT_FALSE(voice.empty()) << "shape " << i << " has a colour of the popped elements";
    EXPECT_EQ(place->ColorName(), voice) << "the element's own voice for that colour";
    voices.insert(voice);
  }
  // Four different voices for four pairs mean that no element was used twice and none was left
  // out.
  EXPECT_EQ(voices.size(), 4u) << "four elements, four colours";

  WaitUntilShapesAreUp();
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(Silhouette(g, i)->state, 1);
    EXPECT_TRUE(Silhouette(g, i)->Outline()->node()->ActiveInHierarchy());
    // The coloured shape is already part of the silhouette but stays hidden until the right shape
    // has landed.
    EXPECT_FALSE(Silhouette(g, i)->FinalShape()->node()->ActiveInHierarchy());
    EXPECT_EQ(Shape(g, i)->state, ItemDrag::Ready);
  }
  EXPECT_EQ(Count("fx_tx_match_the_silhouettes"), 0) << "this game has no introduction voice";
  EXPECT_TRUE(bool(ChildHelper::CallBackHelpNeeded())) << "the hint is armed once all are up";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(ColorsSilhouetteTest, ShapesComeUpAtShuffledSpotsUnderFixedSilhouettes) {
  std::set<std::vector<std::string>> orders;
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    Start(2048, 1536, seed);
    Game* g = BuildGame(SetElements("colors", 4));
    std::vector<float> placeXs;
    // Read before any time passes and kept in list order. The comparisons below therefore also
    // need the silhouettes to be listed from left to right.
    for (auto& p : g->Places()) placeXs.push_back(p->node()->Position().x);
    WaitUntilShapesAreUp();
    std::vector<std::pair<float, std::string>> byX;
    for (auto& d : g->Dragables()) byX.push_back({d->node()->Position().x, d->objectID});
    // Sorting by x turns the shapes into a left-to-right row, so the i-th shape can be held
    // against the i-th authored spot whichever shape stands there.
    std::sort(byX.begin(), byX.end());
    std::vector<std::string> order;
    for (size_t i = 0; i < byX.size(); ++i) {
      order.push_back(byX[i].second);
      EXPECT_NEAR(byX[i].first, placeXs[i], 1e-4) << "the shapes swap the authored spots";
    }
    for (size_t i = 0; i < g->Places().size(); ++i)
      EXPECT_NEAR(g->Places()[i]->node()->Position().x, placeXs[i], 1e-6);
    // The IDs from left to right identify one shuffle. Four shapes allow 24 of them, and six seeds
    // must give at least two.
    orders.insert(order);
  }
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(ColorsSilhouetteTest, AFilledSilhouetteBecomesTheShapeAndSaysItsColour) {
  Game* g = BuildGame(SetElements("colors", 4));
  WaitUntilShapesAreUp();
  ColorsSilhouette_Place* place = Silhouette(g, 1);
  ColorsSilhouette_Drag* shape = Shape(g, 1);
  DropOn(shape, place);
  const double drop = Now();
  EXPECT_EQ(Count("fx_drop2"), 1);
  EXPECT_EQ(shape->state, ItemDrag::Idle);
  EXPECT_FALSE(place->Collider()->Enabled());
  // Still 0.1 s short of the landing: the drop has been accepted, but the score and the
  // silhouette's look must not have changed yet.
  StepSeconds(0.9f);
  EXPECT_EQ(g->ScoreReached(), 0) << "scored when the shape has landed";
  EXPECT_TRUE(place->Outline()->node()->ActiveInHierarchy());
  StepSeconds(0.2f);
  EXPECT_EQ(g->ScoreReached(), 1);
  EXPECT_FALSE(shape->node()->ActiveInHierarchy());
  EXPECT_FALSE(place->Outline()->node()->ActiveInHierarchy());
  // Outline and body both disappear along with the dragged shape, leaving the final shape as the
  // one visible picture in its place.
  EXPECT_FALSE(place->BodyRenderer()->node()->ActiveInHierarchy());
  EXPECT_TRUE(place->FinalShape()->node()->ActiveInHierarchy());
  EXPECT_EQ(place->FinalShape()->GetColor(), shape->GetColor());
  // The colour name doubles as the name of the sound, so it can be counted and timed like any
  // other.
  ASSERT_EQ(Count(place->ColorName()), 1);
  EXPECT_NEAR(Times(place->ColorName())[0] - drop, 1.0, 0.05);

  // Long enough for a late praise or a second colour voice to show up, which the counts below rule
  // out.
  StepSeconds(3);
  const auto celebrations = Times("fx_take_celebrate1").size() + Times("fx_take_celebrate2").size();
  EXPECT_EQ(celebrations, 1u);
  for (const auto& praise : MiniGameBase::GoodJobSounds()) EXPECT_EQ(Count(praise), 0);
  EXPECT_TRUE(place->node()->ActiveInHierarchy()) << "the finished shape stays until the end";
  EXPECT_EQ(Count(place->ColorName()), 1);
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", false), true);
  EXPECT_EQ(drops[0].value("place", ""), place->placeID);
}

TEST_F(ColorsSilhouetteTest, EveryFilledSilhouetteEndsTheGameOnce) {
  Game* g = BuildGame(SetElements("colors", 4, 6));
  engine::Ref<engine::Node> gameNode(g->node());
  WaitUntilShapesAreUp();
  // The pairs are filled out of list order, so the end of the game cannot depend on filling them
  // in sequence.
  for (size_t i : {3u, 0u, 2u, 1u}) {
    DropOn(Shape(g, i), Silhouette(g, i));
    // Shorter than the 1 s landing, so up to four shapes are on their way at once and each must
    // still score once.
    StepSeconds(0.3f);
  }
  // The loop stepped 0.3 s after the last drop, so that much is taken off again.
  const double lastDrop = Now() - 0.3;
  StepSeconds(1.0f);
  ASSERT_EQ(g->ScoreReached(), 4);
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  // The win falls on the last landing, 1.0 s after the last drop, and the finish follows 3.75 s
  // later, so 4.75 s after that drop.
  EXPECT_NEAR(finishedAt - (lastDrop + 1.0), 3.75, 0.05);
  EXPECT_EQ(Count("fx_leveldone1"), 1);
  EXPECT_EQ(Count("fx_tx_you_did_it"), 1);
  // Keeps stepping well past the finish to show that the game is removed and does not report its
  // finish a second time.
  StepSeconds(4);
  EXPECT_FALSE(gameNode);
  EXPECT_EQ(finished, 1);
  Step(2);
  EXPECT_EQ(root->ChildCount(), 4u) << "camera, delays, sounds and the hint hand only";
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Two elements for four pairs: two silhouettes and two shapes, in the middle, and two drops win.
TEST_F(ColorsSilhouetteTest, FewerElementsPlayFewerPairs) {
  const auto elements = SetElements("colors", 2, 1);
  Game* g = BuildGame(elements);
  ASSERT_EQ(g->Places().size(), 2u);
  ASSERT_EQ(g->Dragables().size(), 2u);
  EXPECT_EQ(g->ScoreCount(), 2);
  WaitUntilShapesAreUp();

  // The lists hold just the pairs in play, so the template's containers are counted instead: a
  // spare silhouette or shape left visible would show up here.
  engine::Node* places = g->node()->FindChild("Places");
  engine::Node* items = g->node()->FindChild("Items");
  int shownPlaces = 0, shownItems = 0;
  for (auto& c : places->Children()) shownPlaces += c->ActiveInHierarchy();
  for (auto& c : items->Children()) shownItems += c->ActiveInHierarchy();
  EXPECT_EQ(shownPlaces, 2);
  EXPECT_EQ(shownItems, 2);
  std::set<std::string> voices;
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(Shape(g, i)->objectID, Silhouette(g, i)->placeID);
    voices.insert(Silhouette(g, i)->ColorName());
    // A colour without a voice among the two elements would mean that a pair was coloured with
    // something that was not popped.
    EXPECT_FALSE(VoiceOf(elements, Shape(g, i)->GetColor()).empty());
  }
  EXPECT_EQ(voices.size(), 2u);
  // The rows close up around the middle of the game, not on its left half.
  const float mid = g->node()->Position().x;
  const float p0 = g->Places()[0]->node()->Position().x, p1 = g->Places()[1]->node()->Position().x;
  EXPECT_NEAR((p0 + p1) / 2, mid, 1e-3);
  // The home position is used, since that is where a shape returns to and where the closed-up row
  // has to be centred.
  const float i0 = g->Dragables()[0]->DefaultPosition().x;
  const float i1 = g->Dragables()[1]->DefaultPosition().x;
  EXPECT_NEAR((i0 + i1) / 2, mid, 1e-3);

  DropOn(Shape(g, 0), Silhouette(g, 0));
  StepSeconds(0.3f);
  DropOn(Shape(g, 1), Silhouette(g, 1));
  // The second shape lands 1.0 s after its drop, so both have scored by now and the game is
  // closing.
  StepSeconds(1.2f);
  EXPECT_TRUE(g->IsClosing());
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

// Repeats in the pops are dealt after every distinct colour; when they must be dealt, each
// same-coloured shape still fits only its own silhouette.
TEST_F(ColorsSilhouetteTest, RepeatedColoursComeLastAndStayApart) {
  const auto colors = SetElements("colors", 12);
  const auto& red = colors[1];
  const auto& cyan = colors[2];
  const auto& yellow = colors[3];
  const auto& green = colors[4];
  {
    // Taking the first four elements as they come would deal just red and cyan. Passing over the
    // repeats gives red, cyan, yellow and green.
    Game* g = BuildGame({red, red, cyan, red, yellow, green});
    // The colour is split into a tuple because a set needs an ordering; alpha is left out of the
    // comparison.
    std::set<std::tuple<float, float, float>> dealt;
    for (size_t i = 0; i < 4; ++i) {
      const engine::Color c = Shape(g, i)->GetColor();
      dealt.insert({c.r, c.g, c.b});
    }
    EXPECT_EQ(dealt.size(), 4u) << "four distinct colours while the pops hold four";
    // The first game is removed and a step taken before the next one is built, so the two do not
    // share the scene.
    engine::Destroy(g->node());
    Step();
  }
  // Three elements with two colours: red and cyan fill the first two pairs in either order, and
  // the repeated red has to be the third.
  Game* g = BuildGame({red, cyan, red});
  ASSERT_EQ(g->Dragables().size(), 3u);
  EXPECT_NE(Shape(g, 0)->GetColor(), Shape(g, 1)->GetColor()) << "distinct colours first";
  EXPECT_EQ(Shape(g, 2)->GetColor(), MiniGameBase::GetFromColorType(red.colorSprite));
  WaitUntilShapesAreUp();
  // The two red shapes: each one goes back from the other's silhouette.
  const size_t other = Shape(g, 0)->GetColor() == Shape(g, 2)->GetColor() ? 0 : 1;
  ItemDrag* shape = Shape(g, 2);
  // The colours are equal here, yet the drop must be refused, which shows that the match goes by
  // ID and not by colour.
  DropOn(shape, Silhouette(g, other));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  // The shape must be back and ready before it can be picked up again for the right silhouette.
  StepSeconds(1);
  EXPECT_EQ(shape->state, ItemDrag::Ready);
  DropOn(shape, Silhouette(g, 2));
  EXPECT_EQ(Count("fx_drop2"), 1);
}

TEST_F(ColorsSilhouetteTest, AWrongDropGoesBack) {
  Game* g = BuildGame(SetElements("colors", 4));
  WaitUntilShapesAreUp();
  ColorsSilhouette_Drag* shape = Shape(g, 0);
  // Remembered before the drop, because the wrong-drop feedback tints the shape for a while.
  const engine::Color colour = shape->GetColor();
  const Vec3 home = shape->DefaultPosition();
  DropOn(shape, Silhouette(g, 3));
  EXPECT_EQ(Count("fx_wrong7"), 1);
  EXPECT_EQ(Count("fx_drop2"), 0);
  EXPECT_EQ(shape->state, ItemDrag::Returning);
  StepSeconds(1);
  EXPECT_EQ(shape->state, ItemDrag::Ready);
  EXPECT_NEAR(shape->node()->Position().x, home.x, 1e-3);
  EXPECT_NEAR(shape->node()->Position().y, home.y, 1e-3);
  EXPECT_EQ(shape->GetColor(), colour) << "back to its colour after the red shake";
  // The refused silhouette keeps its outline and stays open for its own shape.
  EXPECT_TRUE(Silhouette(g, 3)->Outline()->node()->ActiveInHierarchy());
  EXPECT_EQ(g->ScoreReached(), 0);
  const auto drops = Events("minigame_drop");
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0].value("accepted", true), false);
  EXPECT_EQ(drops[0].value("place", ""), Silhouette(g, 3)->placeID);
}

// Nothing to colour the shapes with: the game closes by itself instead of holding up the ride.
TEST_F(ColorsSilhouetteTest, NoElementsFinishesAtOnce) {
  Game* g = BuildGame({});
  EXPECT_TRUE(g->Dragables().empty());
  // Already closing without a single step, so an empty game never waits for a drop that cannot
  // come.
  EXPECT_TRUE(g->IsClosing());
  // Covers the 3.75 s that closing takes before the finish is reported.
  StepSeconds(4);
  EXPECT_EQ(finished, 1);
  EXPECT_GE(engine::LogCount(engine::LogLevel::Error), 1);
}

}  // namespace
}  // namespace popride::testing
