/*
 * Checks two families of buttons: ones on the canvas, hit through UI images, and ones in the
 * scene, hit through 2D colliders. Each fixture builds its nodes, queues touches as raw input and
 * steps frames; a queued touch has no effect until the next step, so expectations come after one.
 * Results are read from click counters kept by listeners, from the scale of the animated node and
 * from the button's own state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/ui/scene_buttons.h"
#include "lib/ui/screen_buttons.h"
#include "lib/ui/ui_fixture.h"
#include "platform/core/physics.h"

namespace WumoLibs {
namespace {

using engine::Node;
using engine::Vec2;

// --- Screen buttons ------------------------------------------------------------------------------

struct ScreenButtonTest : testing::UIAppTest {
  ButtonScale* button = nullptr;
  engine::UIImage* behind = nullptr;
  // behindDowns counts presses reaching the larger image under the button, which tells a touch
  // that was swallowed from one that passed through.
  int clicks = 0, behindDowns = 0;
  const Vec2 at{1024, 768};

  ScreenButtonTest() {
    // Created before the button, so it lies underneath; being 600 wide to the button's 200, it
    // covers the whole area the button can be pressed in.
    behind = Rect(canvas, "Behind", {0, 0}, {600, 600})->node()->AddComponent<engine::UIImage>();
    behind->onPointerDown.push_back([this](const engine::PointerEvent&) { ++behindDowns; });
    Node* b = Rect(canvas, "Button", {0, 0}, {200, 200})->node();
    b->AddComponent<engine::UIImage>();
    button = b->AddComponent<ButtonScale>();
    button->onClick.AddListener([this] { ++clicks; });
    Step();
  }
  float Scale() const { return button->node()->LocalScale().y; }
};

TEST_F(ScreenButtonTest, GrowsWhilePressedShrinksBackAndClicksOnRelease) {
  In().QueueTouchDown(0, at.x, at.y);
  Step();
  EXPECT_TRUE(button->TouchDown());
  EXPECT_GT(Scale(), 1.0f);
  // By 0.2 s the growth has finished, so the scale can be compared with its end value instead of a
  // point on the way.
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
  // A second press while down is ignored (another finger).
  In().QueueTouchDown(1, at.x, at.y);
  Step();
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
  In().QueueTouchUp(1, at.x, at.y);
  In().QueueTouchUp(0, at.x, at.y);
  Step();
  // Each finger released over the button is a click of its own; only the animation is single.
  EXPECT_EQ(clicks, 2);
  StepSeconds(0.2f);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // The button took both presses, so the image beneath heard neither.
  EXPECT_EQ(behindDowns, 0);
}

TEST_F(ScreenButtonTest, SlidingOffShrinksAtOnceAndGivesNoClick) {
  In().QueueTouchDown(0, at.x, at.y);
  // 0.05 s stops the growth part-way, so the test can tell shrinking from the reached size apart
  // from a jump to full size first.
  StepSeconds(0.05f);
  float grown = Scale();
  EXPECT_GT(grown, 1.05f);
  // 500 to the right is well past the button's half width of 100. The press ends on this move,
  // before the finger is lifted.
  In().QueueTouchMove(0, at.x + 500, at.y);
  Step();
  EXPECT_LT(Scale(), grown);  // shrinking from where it got to
  EXPECT_FALSE(button->TouchDown());
  In().QueueTouchUp(0, at.x + 500, at.y);
  StepSeconds(0.2f);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST_F(ScreenButtonTest, ADisabledButtonLetsTouchesThrough) {
  // A disabled button stops being a target altogether: the same tap lands on the image behind.
  // Enabling it again needs no other setup.
  button->Enable(false);
  Tap(at);
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(behindDowns, 1);
  button->Enable(true);
  Tap(at);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ScreenButtonTest, CheckAndAnswerButtons) {
  Node* c = Rect(canvas, "Check", {500, 0}, {100, 100})->node();
  auto* check = c->AddComponent<CheckButtonCustom>();
  Node* idle = c->CreateChild("Idle");
  Node* mark = c->CreateChild("Selected");
  check->GO_Idle = idle;
  check->GO_Selected = mark;
  check->Select(false);
  EXPECT_FALSE(mark->ActiveSelf());
  check->Select(true);
  EXPECT_TRUE(mark->ActiveSelf());
  // Selecting shows the mark in addition to the idle look; the two are not swapped.
  EXPECT_TRUE(idle->ActiveSelf());

  Node* a = Rect(canvas, "Answer", {-500, 0}, {100, 100})->node();
  auto* answer = a->AddComponent<ButtonAnswer>();
  answer->Text_Answer = Rect(a, "Text", {0, 0}, {100, 100})->node()->AddComponent<engine::UIText>();
  // SetValue keeps the number for comparison and writes it to the label, so Text_Answer is
  // assigned first.
  answer->SetValue(7);
  EXPECT_EQ(answer->answerValue, 7);
  EXPECT_EQ(answer->Text_Answer->Text(), "7");
}

// --- Scene buttons -------------------------------------------------------------------------------

struct SceneButtonTest : testing::UIAppTest {
  // Builds a square collider of side size around the position, with a "Content" child; each test
  // adds the behaviour it needs. With the default size of 2 the button reaches 1 unit from its
  // centre, so at {3, 0} it is hit at {3.5, 0} and missed at {8, 0}.
  Node* Button(const char* name, Vec2 at, float size = 2) {
    Node* n = root->CreateChild(name);
    n->SetLocalPosition(engine::Vec3{at.x, at.y, 0});
    n->AddComponent<engine::BoxCollider2D>()->SetSize({size, size});
    Node* content = n->CreateChild("Content");
    (void)content;
    return n;
  }
  // Only queues the touch, given in world units and converted to screen ones. The finger number
  // must match the later Up for the two to form one press.
  void Down(Vec2 world, int finger = 0) {
    Vec2 s = Screen(world);
    In().QueueTouchDown(finger, s.x, s.y);
  }
  void Up(Vec2 world, int finger = 0) {
    Vec2 s = Screen(world);
    In().QueueTouchUp(finger, s.x, s.y);
  }
};

TEST_F(SceneButtonTest, PressPopsTheContentAndOnlyItsFingersReleaseOverItClicks) {
  Node* n = Button("B", {3, 0});
  auto* b = n->AddComponent<ButtonPhysics>();
  // The child is scaled and not the node with the collider, so the area that reacts stays the same
  // size during the animation.
  b->TR_Content = n->FindChild("Content");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Step();

  Down({3, 0}, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(b->State(), 1);
  EXPECT_NEAR(b->TR_Content->LocalScale().x, 1.1f, 1e-4);
  // A second finger on it changes nothing; its release does not click.
  Down({3.5f, 0}, 1);
  Step();
  Up({3.5f, 0}, 1);
  Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(b->State(), 1);
  // The release need not be where the press was: 0.2 and 0.3 off centre is still inside the
  // collider.
  Up({3.2f, 0.3f}, 0);
  StepSeconds(0.2f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->State(), 0);
  EXPECT_NEAR(b->TR_Content->LocalScale().x, 1.0f, 1e-4);

  // Released outside: rest scale, no click.
  Down({3, 0});
  Step();
  // 5 units from the centre, so no click, yet the state and scale must still go back to rest.
  Up({8, 0});
  StepSeconds(0.2f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->State(), 0);
  EXPECT_NEAR(b->TR_Content->LocalScale().x, 1.0f, 1e-4);
}

TEST_F(SceneButtonTest, WithoutScalingItStillClicksAndADisabledOneNeverReacts) {
  Node* n = Button("B", {0, 0});
  auto* b = n->AddComponent<ButtonPhysics>();
  b->TR_Content = n->FindChild("Content");
  // Turns off the animation alone; the press and release are tracked as before.
  b->doScale = false;
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Step();
  Down({0, 0});
  Step();
  EXPECT_FLOAT_EQ(b->TR_Content->LocalScale().x, 1.0f);
  Up({0, 0});
  Step();
  EXPECT_EQ(clicks, 1);

  b->SetButtonEnabled(false);
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicks, 1);
  // Disabling the button also switches its collider off.
  EXPECT_FALSE(n->GetComponent<engine::BoxCollider2D>()->Enabled());
}

TEST_F(SceneButtonTest, ACancelledTouchDoesNotReleaseAButton) {
  Node* n = Button("B", {0, 0});
  auto* b = n->AddComponent<ButtonPhysics>();
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Step();
  // TR_Content is left unset in this test, and the press is still tracked.
  Down({0, 0});
  Step();
  Vec2 s = Screen({0, 0});
  In().QueueTouchCancel(0, s.x, s.y);
  // Two frames, so a reaction that came a frame late would show as well.
  Step(2);
  EXPECT_EQ(b->State(), 1);
  EXPECT_EQ(clicks, 0);
}

TEST_F(SceneButtonTest, TouchesOverTheUIAreSkippedUnlessFreeOfUI) {
  // A full-screen UI image in front of everything.
  auto* cover =
      Rect(canvas, "Cover", {0, 0}, {4000, 2000})->node()->AddComponent<engine::UIImage>();
  (void)cover;
  Node* n1 = Button("Plain", {-4, 0});
  auto* plain = n1->AddComponent<ButtonPhysics>();
  Node* n2 = Button("Free", {4, 0});
  auto* free = n2->AddComponent<ButtonPhysics>();
  // This flag makes the button react even under a UI image. Plain has the same component without
  // it and gets nothing, while the custom kind reacts with no flag set here.
  free->freeOfUI = true;
  Node* n3 = Button("Custom", {0, 4});
  auto* custom = n3->AddComponent<ButtonPhysicsCustom>();
  int p = 0, f = 0;
  std::vector<Node*> customNodes;
  plain->onClick.AddListener([&] { ++p; });
  free->onClick.AddListener([&] { ++f; });
  // The custom kind passes the clicked node to its listeners, so one listener can serve several
  // buttons.
  custom->onClick.AddListener([&](Node* from) { customNodes.push_back(from); });
  Step();
  Tap(Screen({-4, 0}));
  Tap(Screen({4, 0}));
  Tap(Screen({0, 4}));
  EXPECT_EQ(p, 0);
  EXPECT_EQ(f, 1);
  EXPECT_EQ(customNodes, std::vector<Node*>{n3});
}

TEST_F(SceneButtonTest, CustomWithoutAColliderLogsAndNeverClicks) {
  Node* n = root->CreateChild("NoCollider");
  auto* b = n->AddComponent<ButtonPhysicsCustom>();
  int clicks = 0;
  b->onClick.AddListener([&](Node*) { ++clicks; });
  Step();
  Tap(Screen({0, 0}));
  EXPECT_EQ(clicks, 0);
  EXPECT_TRUE(Logged("Forgont to Attach Colllider With ButtonPhysics Component"));
}

TEST_F(SceneButtonTest, UIButtonIsMaskedByAColliderFoundFirst) {
  Node* front = Button("Front", {0, 0}, 1);
  (void)front;
  // The front collider reaches 0.5 from the centre and this one 2. A tap at {0, 0} lies on both
  // and goes to the front one, while {1.5, 1.5} lies on this one alone.
  Node* n = Button("Back", {0, 0}, 4);
  auto* b = n->AddComponent<ButtonPhysicsUI>();
  b->TR_Content = n->FindChild("Content");
  int clicks = 0;
  b->onClick.AddListener([&] { ++clicks; });
  Step();
  Tap(Screen({0, 0}));  // on the front collider
  EXPECT_EQ(clicks, 0);
  Tap(Screen({1.5f, 1.5f}));  // only the button's own
  EXPECT_EQ(clicks, 1);
}

TEST_F(SceneButtonTest, TapFiresOnTouchDownOncePerFrame) {
  Node* n = Button("Tap", {0, 0}, 3);
  auto* t = n->AddComponent<TapPhysics>();
  int taps = 0;
  t->CallBack_Tap.AddListener([&] { ++taps; });
  Step();
  Down({0, 0}, 0);
  // Both fingers go down before the same step, so they count as one tap. Holding them and lifting
  // them add nothing, as the later checks show.
  Down({0.5f, 0.5f}, 1);
  Step();
  EXPECT_EQ(taps, 1);
  Step(3);
  EXPECT_EQ(taps, 1);
  Up({0, 0}, 0);
  Up({0.5f, 0.5f}, 1);
  Step();
  EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace WumoLibs
