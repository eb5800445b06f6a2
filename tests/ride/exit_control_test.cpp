#include <gtest/gtest.h>

#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "ride/exit_system2.h"
#include "ride_fixture.h"

namespace popride::ridetest {
namespace {

// With the ride suite's fixture folders.
struct ScreenFixture : test::ScreenTest {
  ScreenFixture() : ScreenTest({POPRIDE_TEST_DATA}) {}
};

// --- Exit control
// ------------------------------------------------------------------------------------

struct ExitControl : ScreenFixture {
  ExitSystem2* exit = nullptr;
  int exits = 0;

  void SetUp() override {
    ScreenFixture::SetUp();
    engine::Node* n = engine::Instantiate("templates/ride/ExitControl", root);
    ASSERT_NE(n, nullptr);
    exit = n->GetComponent<ExitSystem2>();
    ASSERT_NE(exit, nullptr);
    exit->CallBackExit.push_back([this] { ++exits; });
    Step();
    exit->Show();
    Step();
  }
  engine::Vec2 ButtonPx() const {
    engine::Vec3 s = cam->WorldToScreenPoint(exit->node()->Position());
    return {s.x, s.y};
  }
  void Tap(engine::Vec2 px) {
    engine.GetInput().QueueTouchDown(0, px.x, px.y);
    Step();
    engine.GetInput().QueueTouchUp(0, px.x, px.y);
    Step();
  }
  float InstructionAlpha() const { return exit->Text_Instruction->GetColor().a; }
};

TEST_F(ExitControl, SitsInTheTopLeftCornerWithAChildSizedTarget) {
  EXPECT_EQ(ExitSystem2::Instance(), exit);
  engine::Vec3 p = exit->node()->Position();
  EXPECT_NEAR(p.x, -10.24f + 0.95f, 1e-3f);
  EXPECT_LT(p.y, 6.61f - 0.47f - 0.75f + 0.05f);  // below the progress bar
  auto* circle = dynamic_cast<engine::CircleCollider2D*>(exit->buttonCollider2D.Get());
  ASSERT_NE(circle, nullptr);
  EXPECT_GE(2 * circle->Radius(), 1.2f);
}

TEST_F(ExitControl, SingleTapShowsTheInstructionAndDoesNotExit) {
  Tap(ButtonPx());
  Seconds(0.5f);
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(exit->State(), 2);
  EXPECT_EQ(exit->FadeState(), 1);
  EXPECT_FLOAT_EQ(InstructionAlpha(), 1.0f);
  EXPECT_FLOAT_EQ(exit->SR_Back->GetColor().a, 1.0f);
  EXPECT_NEAR(exit->TR_X->LocalScale().x, 1.0f, 1e-4f);
}

TEST_F(ExitControl, DoubleTapWithinASecondExitsAndResets) {
  Tap(ButtonPx());
  Tap(ButtonPx());
  EXPECT_EQ(exits, 1);
  EXPECT_EQ(exit->State(), 0);
  EXPECT_FLOAT_EQ(InstructionAlpha(), 0.0f);
  EXPECT_FLOAT_EQ(exit->SR_Back->GetColor().a, 0.5f);
}

// The window runs from the first touch's beginning to the second touch's end, in game time: the
// steps here take far less real time than they stand for.
TEST_F(ExitControl, OnlyASecondTapWithinASecondOfGameTimeExits) {
  struct Case {
    float gapSeconds;  // first touch down to second touch up
    bool exits;
  };
  for (Case c : {Case{0.3f, true}, Case{0.9f, true}, Case{1.2f, false}, Case{3000.0f, false}}) {
    SCOPED_TRACE(c.gapSeconds);
    exits = 0;
    Tap(ButtonPx());
    Seconds(c.gapSeconds - 4 / 60.f);  // two taps of two frames each make up the rest
    Tap(ButtonPx());
    EXPECT_EQ(exits, c.exits ? 1 : 0);
    Seconds(0.3f);
    EXPECT_EQ(exit->State(), 0);
    EXPECT_FLOAT_EQ(InstructionAlpha(), 0.0f);
    if (!c.exits) {  // cancelled: the button back at rest
      EXPECT_EQ(exit->FadeState(), 0);
      EXPECT_NEAR(exit->TR_X->LocalScale().x, 1.0f, 1e-4f);
    }
  }
}

TEST_F(ExitControl, TapBesideTheButtonCancelsTheFirstTap) {
  Tap(ButtonPx());
  Tap({1024, 768});  // the middle of the screen
  Seconds(0.2f);
  EXPECT_EQ(exit->State(), 0);
  EXPECT_EQ(exit->FadeState(), 0);
  EXPECT_FLOAT_EQ(InstructionAlpha(), 0.0f);
  Tap(ButtonPx());  // a fresh first tap, not a second one
  EXPECT_EQ(exits, 0);
  EXPECT_EQ(exit->State(), 2);
}

TEST_F(ExitControl, CancelledTouchDoesNotLeaveTheControlStuck) {
  engine::Vec2 px = ButtonPx();
  engine.GetInput().QueueTouchDown(0, px.x, px.y);
  Step();
  engine.GetInput().QueueTouchCancel(0, px.x, px.y);
  Step(2);
  EXPECT_EQ(exit->State(), 0);
  Tap(px);
  Tap(px);
  EXPECT_EQ(exits, 1);
}

TEST_F(ExitControl, BlinkPulsesTheControlAndShowsTheInstruction) {
  ExitSystem2::Blink();
  EXPECT_FLOAT_EQ(InstructionAlpha(), 1.0f);
  Seconds(0.3f);
  EXPECT_NEAR(exit->node()->LocalScale().x, 1.16f, 1e-3f);
  Seconds(1.0f);  // four legs of 0.3 s: back at rest
  EXPECT_NEAR(exit->node()->LocalScale().x, 1.0f, 1e-3f);
  EXPECT_EQ(exits, 0);
}

TEST_F(ExitControl, HiddenControlIgnoresTouches) {
  exit->Hide();
  EXPECT_FALSE(ExitSystem2::IsInteractive());
  Tap(ButtonPx());
  Tap(ButtonPx());
  EXPECT_EQ(exits, 0);
  exit->Show();
  Tap(ButtonPx());
  Tap(ButtonPx());
  EXPECT_EQ(exits, 1);
}

}  // namespace
}  // namespace popride::ridetest
