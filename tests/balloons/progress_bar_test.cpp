// The ride's progress bar from its authored template: the layout of a set's slots, their
// pictures, the slide in and the fill of a slot.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "balloons/progress_indicator.h"
#include "content/data_level.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "support/game_env.h"

namespace popride {
namespace {

using ScreenFixture = test::ScreenTest;

// --- Progress bar
// ------------------------------------------------------------------------------------

struct ProgressBar : ScreenFixture {
  // Borrowed from the template's node under root, so the fixture never deletes it.
  ProgressIndicator* bar = nullptr;

  void SetUp() override {
    // The base SetUp comes first, since root is needed on the next line. A failed ASSERT below
    // ends SetUp, and gtest then skips the test body, which is why the tests use bar without a
    // null check.
    ScreenFixture::SetUp();
    engine::Node* n = engine::Instantiate("templates/ride/ProgressBar", root);
    ASSERT_NE(n, nullptr);
    bar = n->GetComponent<ProgressIndicator>();
    ASSERT_NE(bar, nullptr);
    Step();
  }
  // Builds n elements with the ids E0, E1 and so on and no pictures, so a slot has to fall back to
  // the bar's own balloon sprite. n must not be negative, because the cast to size_t would turn it
  // into a huge count.
  static std::vector<SavedConent::DataElement> Elements(int n) {
    std::vector<SavedConent::DataElement> out(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) out[size_t(i)].elementID = "E" + std::to_string(i);
    return out;
  }
};

TEST_F(ProgressBar, HoldsEnoughSlotsForTheLargestSet) {
  // 26 is the size of the English letters set that the tests below put into the bar.
  EXPECT_GE(bar->Elements().size(), 26u);
  for (const auto& s : bar->Elements()) {
    ASSERT_TRUE(s);
    EXPECT_NE(s->SR.Get(), nullptr);
  }
}

TEST_F(ProgressBar, FiveElementsTwoApartAreLaidOutAndCentred) {
  // Spacing 2 puts the slots at local x 0, 2, 4, 6 and 8. The last argument is how many elements
  // count as done already, none here.
  bar->SetData(Elements(5), 2.0f, 0);
  EXPECT_EQ(bar->Count(), 5);
  for (int i = 0; i < 5; ++i) {
    engine::Node* s = bar->Elements()[size_t(i)]->node();
    EXPECT_TRUE(s->ActiveSelf());
    EXPECT_FLOAT_EQ(s->LocalPosition().x, 2.0f * i);
    // Slots start at scale zero and stay invisible until Show pops them up.
    EXPECT_FLOAT_EQ(s->LocalScale().x, 0.0f);
    EXPECT_EQ(bar->Elements()[size_t(i)]->elementID, "E" + std::to_string(i));
    // Half alpha marks a slot that is not filled yet, and a filled one has alpha 1.
    EXPECT_FLOAT_EQ(bar->Elements()[size_t(i)]->SR->GetColor().a, 0.5f);
    EXPECT_EQ(bar->Elements()[size_t(i)]->SR->GetSprite(), bar->spBalloon);
  }
  // The template holds more slots than this set needs, and the spare ones have to be switched off.
  for (size_t i = 5; i < bar->Elements().size(); ++i)
    EXPECT_FALSE(bar->Elements()[i]->node()->ActiveSelf());
  // The slots span 4 * 2 = 8 units and each end adds 0.755, so the background is 8 + 1.51 = 9.51
  // wide.
  EXPECT_NEAR(bar->Back()->Size().x, 9.51f, 1e-4f);
  EXPECT_NEAR(bar->Back()->Size().y, bar->backHeight, 1e-4f);
  // The background is centred at local x 4, the middle of the slots. Moving the bar itself to -4
  // then brings that middle to world x 0.
  EXPECT_FLOAT_EQ(bar->Back()->node()->LocalPosition().x, 4.0f);
  EXPECT_FLOAT_EQ(bar->node()->Position().x, -4.0f);
  // This is the resting height before Show, from which the bar slides down to 6.61.
  EXPECT_FLOAT_EQ(bar->node()->Position().y, 9.35f);
  // The rounded ends sit on the background's edges.
  EXPECT_NEAR(bar->TR_CapLeft->Position().x, -4.0f - 0.755f, 1e-4f);
  EXPECT_NEAR(bar->TR_CapRight->Position().x, 8.0f - 4.0f + 0.755f, 1e-4f);
}

TEST_F(ProgressBar, ResumedLetterSetShowsTheFirstTwelveFilled) {
  auto letters = SavedConent::DataLevel::Load("letters");
  ASSERT_NE(letters, nullptr);
  ASSERT_EQ(letters->arrayElements.size(), 26u);
  // With 12 done, the slots 0 to 11 are filled: index 11 has alpha 1 and index 12 has 0.5.
  bar->SetData(letters->arrayElements, letters->spaceX, 12);
  for (int i = 0; i < 26; ++i) {
    const IndicatorElement* s = bar->Elements()[size_t(i)].Get();
    EXPECT_EQ(s->active, i < 12) << i;
    EXPECT_FLOAT_EQ(s->SR->GetColor().a, i < 12 ? 1.0f : 0.5f) << i;
    EXPECT_EQ(bar->CheckElementDone(i), i < 12);
    // Elements with a picture show their small one.
    EXPECT_EQ(s->SR->GetSprite(), letters->arrayElements[size_t(i)].sprite_little) << i;
  }
}

// Every set's pictures read from across the room: at least 0.9 world units tall on a 4:3 and a
// 5:4 screen, the bar's shrinking included, and never wider than the set's spacing allows (a
// picture too wide for that, the W, gives up height instead of covering its neighbours).
TEST_F(ProgressBar, EveryPictureIsTallAndKeepsToItsSlot) {
  for (auto [w, h] : {std::pair{2048, 1536}, std::pair{1280, 1024}}) {
    // The screen size is set before SetData, and no frame runs before the scale is read, so the
    // fit has to be in place when SetData returns.
    engine.SetScreenSize(w, h);
    for (const char* id : {"letters", "numbers", "shapes", "pictures", "Safari", "Sea"}) {
      auto set = SavedConent::DataLevel::Load(id);
      ASSERT_NE(set, nullptr) << id;
      bar->SetData(set->arrayElements, set->spaceX, 0);
      const float fit = bar->node()->LocalScale().x;
      // The widest picture allowed, measured before the bar shrinks. Spacing and pictures shrink
      // together, so the width check leaves fit out while the height check includes it.
      const float widest = set->spaceX + bar->pictureOverlap;
      int narrowed = 0;
      for (size_t i = 0; i < set->arrayElements.size(); ++i) {
        const IndicatorElement* s = bar->Elements()[i].Get();
        ASSERT_NE(s->SR->GetSprite(), nullptr);
        const engine::Vec2 size = s->SR->GetSprite()->SizeUnits();
        // The slot node is still at scale zero because Show has not run. The final size is
        // therefore worked out from the picture's own scale and bar->scale, the scale a slot
        // reaches after its pop.
        const float k = s->SR->node()->LocalScale().x * bar->scale;
        EXPECT_LE(size.x * k, widest + 1e-4f) << id << " " << s->elementID;
        // A picture may miss the height only if it already fills the allowed width. One that is
        // both short and narrower than the limit fails in the else branch.
        if (size.x * k >= widest - 1e-4f && size.y * k * fit < 0.9f)
          ++narrowed;
        else
          EXPECT_GE(size.y * k * fit, 0.9f) << id << " " << s->elementID << " at " << w;
        // Its outline is the same picture, a little larger.
        ASSERT_TRUE(s->SR_Outline);
        EXPECT_EQ(s->SR_Outline->GetSprite(), s->SR->GetSprite());
        EXPECT_GT(s->SR_Outline->node()->LocalScale().x, s->SR->node()->LocalScale().x);
      }
      // The count starts again for each set and screen size, so every pairing may have one such
      // picture.
      EXPECT_LE(narrowed, 1) << id << ": only the widest letter may give up height";
    }
  }
}

// The whole alphabet stays on screen, rounded ends included, on wide and on narrow screens; a
// bar that fits is left at its size.
TEST_F(ProgressBar, TheLongestBarFitsTheScreenWidth) {
  auto letters = SavedConent::DataLevel::Load("letters");
  ASSERT_NE(letters, nullptr);
  struct Case {
    int w, h;
  };
  for (const Case c : {Case{2048, 1536}, Case{1280, 1024}, Case{1920, 1080}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    engine.SetScreenSize(c.w, c.h);
    bar->SetData(letters->arrayElements, letters->spaceX, 0);
    const float half = cam->View().HalfWidth();
    // The cap's node is not its outer edge, so the allowance is added on both sides before
    // comparing with the screen.
    const float left = bar->TR_CapLeft->Position().x - ProgressIndicator::kCapAllowance;
    const float right = bar->TR_CapRight->Position().x + ProgressIndicator::kCapAllowance;
    EXPECT_GE(left, -half);
    EXPECT_LE(right, half);
    // Equal distances from world x 0 cancel out, so the sum is zero when the bar is centred.
    EXPECT_NEAR(left + right, 0, 1e-3) << "centred";
    // Only the 16:9 screen has to leave the bar at full scale. On the two narrower ones it may
    // shrink to fit.
    if (c.w == 1920) {
      EXPECT_FLOAT_EQ(bar->node()->LocalScale().x, 1.0f) << "fits as it is";
    }
  }
}

TEST_F(ProgressBar, ShowSlidesInThenPopsTheSlotsUpInOrder) {
  bar->SetData(Elements(5), 1.0f, 0);
  bar->Show();
  // After a quarter second the slide from 9.35 to 6.61 is over, yet the first slot has not begun
  // to grow.
  Seconds(0.25f);
  EXPECT_NEAR(bar->node()->Position().y, 6.61f, 1e-4f);
  EXPECT_FLOAT_EQ(bar->Elements()[0]->node()->LocalScale().x, 0.0f);
  Seconds(0.5f);
  // The slots start one after another, so at 0.75 s the first is ahead of the last. By 1.25 s all
  // five have settled at bar->scale.
  EXPECT_GT(bar->Elements()[0]->node()->LocalScale().x, bar->Elements()[4]->node()->LocalScale().x);
  Seconds(0.5f);
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(bar->Elements()[size_t(i)]->node()->LocalScale().x, bar->scale, 1e-4f) << i;
  bar->Hide();
  // No frame runs after Hide, so the node has to be off at once.
  EXPECT_FALSE(bar->node()->ActiveSelf());
}

TEST_F(ProgressBar, ActivateFillsOnceKeepsTheFirstColourAndPulses) {
  bar->SetData(Elements(3), 1.0f, 0);
  bar->Show();
  // Long enough for the slide and the pops to end, so the scale checks below see only the pulse of
  // Activate.
  Seconds(1.5f);
  const engine::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  bar->Activate(1, red);
  EXPECT_TRUE(bar->CheckElementDone(1));
  EXPECT_FALSE(bar->CheckElementDone(0));
  Step(3);
  EXPECT_LT(bar->Elements()[1]->node()->LocalScale().x, bar->scale);  // squeezed first
  Seconds(0.3f);
  EXPECT_NEAR(bar->Elements()[1]->node()->LocalScale().x, bar->scale, 1e-4f);
  // A slot that is already filled ignores a second Activate, so it stays red.
  bar->Activate(1, blue);
  EXPECT_EQ(bar->Elements()[1]->SR->GetColor(), red);
  EXPECT_EQ(bar->GetElementIndex("E2"), 2);
  // An unknown id gives 0, the same answer as for the first element, so 0 alone does not prove
  // that the id is in the set.
  EXPECT_EQ(bar->GetElementIndex("missing"), 0);
  EXPECT_FALSE(bar->CheckElementDone(99));
  bar->Activate(99, red);  // out of range: nothing
  // Disable undoes the fill: the element no longer counts as done and its picture goes back to
  // half alpha.
  bar->Elements()[1]->Disable();
  EXPECT_FALSE(bar->CheckElementDone(1));
  EXPECT_FLOAT_EQ(bar->Elements()[1]->SR->GetColor().a, 0.5f);
}

}  // namespace
}  // namespace popride
