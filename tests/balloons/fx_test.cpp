// The flying marks, gift boxes on parachutes, fun animations, the spinning node and the sun.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "balloons/fx_fixture.h"
#include "balloons/item_anim.h"
#include "balloons/item_correct.h"
#include "balloons/item_present.h"
#include "balloons/laughing_sun.h"
#include "balloons/modified_balloon_system.h"
#include "balloons/spinning_node.h"
#include "platform/core/animation.h"
#include "platform/core/resources.h"
#include "platform/core/sprite_renderer.h"

namespace popride {
namespace {

using engine::Color;
using engine::Vec3;
using testing::FxTest;

// Slack for values that should match apart from float rounding, such as scales; positions that
// come out of a flight go through ExpectAt and its wider default.
constexpr float kNear = 1e-3f;

// Compares x and y, each within tol on its own axis; z is ignored, so a wrong depth goes unnoticed
// here.
void ExpectAt(engine::Node* n, Vec3 p, float tol = 0.02f) {
  EXPECT_NEAR(n->Position().x, p.x, tol);
  EXPECT_NEAR(n->Position().y, p.y, tol);
}

// --- ItemCorrect ---------------------------------------------------------------------------------

struct MarkTest : FxTest {
  ItemCorrect* mark = nullptr;
  std::shared_ptr<engine::Sprite> sprite;
  void SetUp() override {
    // The base SetUp boots the environment that Place and app depend on, so it has to run first.
    FxTest::SetUp();
    mark = Place("templates/balloons/fx/ItemCorrect")->GetComponent<ItemCorrect>();
    ASSERT_NE(mark, nullptr);
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use these
    // references without checking them again.
    ASSERT_TRUE(mark->SR_Value && mark->TR_Glow && mark->SR_Body);
    sprite = app->GetResources().Load<engine::Sprite>("sprites/letters/A");
  }
};

TEST_F(MarkTest, ValueMarkGrowsInTheMiddleThenShrinksIntoItsSlot) {
  const Color red{1, 0, 0, 1};
  int landed = 0;
  bool hiddenWhenLanded = false;
  mark->SR_Body->node()->SetActive(true);  // left over from a colour set
  // The glow's starting angle is the baseline, so the later check measures how far it turned,
  // whatever angle the template gives it.
  const float glow0 = mark->TR_Glow->Rotation();
  mark->Activate({3, -2, 0}, {-8, 9, 0}, sprite, red, true, [&] {
    ++landed;
    // Sampled inside the callback, because a check after the step could not tell whether the mark
    // was hidden before or after the completion ran.
    hiddenWhenLanded = !mark->node()->ActiveSelf();
  });
  EXPECT_TRUE(mark->node()->ActiveSelf());
  EXPECT_FALSE(mark->SR_Body->node()->ActiveSelf());
  EXPECT_EQ(mark->SR_Value->GetSprite(), sprite);
  EXPECT_EQ(mark->SR_Value->GetColor(), Color::White());  // numchar: white first
  ExpectAt(mark->node(), {3, -2, 0});

  const double t0 = Now();
  StepUntil(t0, 0.5);
  ExpectAt(mark->node(), {0, 0, 0});
  EXPECT_NEAR(mark->node()->LocalScale().x, 2.5f, kNear);
  StepUntil(t0, 0.6875);  // still waiting in the middle (times are whole 1/64 s frames)
  ExpectAt(mark->node(), {0, 0, 0});
  StepUntil(t0, 1.109375);  // shrunk, nearly in its slot
  EXPECT_NEAR(mark->node()->LocalScale().x, 0.3f, kNear);
  EXPECT_NEAR(mark->TR_Glow->Rotation() - glow0, 150, 0.5f);
  StepUntil(t0, 1.1875);
  EXPECT_EQ(landed, 0);
  StepUntil(t0, 1.203125);
  EXPECT_EQ(landed, 1);
  EXPECT_TRUE(hiddenWhenLanded);
  ExpectAt(mark->node(), {-8, 9, 0});
  EXPECT_EQ(mark->SR_Value->GetColor(), red);  // took on the element's colour on the way
  // A further second of idle frames shows that the completion is not repeated.
  StepSeconds(1);
  EXPECT_EQ(landed, 1);
  EXPECT_FALSE(mark->IsFlying());
}

TEST_F(MarkTest, SpecialMarkIgnoresItsDestinationAndShootsUp) {
  const Color blue{0, 0, 1, 1};
  int done = 0;
  mark->Activate2({-6, -5, 0}, {-8, 9, 0}, sprite, blue, false, [&] { ++done; });
  EXPECT_EQ(mark->SR_Value->GetColor(), blue);  // not simple: tinted from the start
  const double t0 = Now();
  StepUntil(t0, 0.3);
  ExpectAt(mark->node(), {0, 2, 0});
  EXPECT_NEAR(mark->node()->LocalScale().x, 2.5f, kNear);
  StepUntil(t0, 0.859375);
  ExpectAt(mark->node(), {0, 2, 0});
  StepUntil(t0, 1.0);  // up at (0, 8) and shrunk to nothing
  ExpectAt(mark->node(), {0, 8, 0});
  EXPECT_NEAR(mark->node()->LocalScale().x, 0, kNear);
  StepUntil(t0, 1.09375);
  EXPECT_EQ(done, 0);
  StepUntil(t0, 1.109375);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(mark->node()->ActiveSelf());
}

TEST_F(MarkTest, ANewFlightCompletesTheOneItCutsOff) {
  // Three vehicle-action pops in quick succession on the shared special mark: each action must
  // arrive exactly once, the cut-off ones at the moment they are cut off.
  std::vector<std::pair<int, double>> arrived;
  // The starts are 0.25 s apart, well inside a 1.1 s flight, so the second and third calls each
  // interrupt a running one.
  for (int i = 0; i < 3; ++i) {
    mark->Activate2({float(i), 0, 0}, {}, sprite, Color::White(), true,
                    [this, i, &arrived] { arrived.push_back({i, Now()}); });
    if (i < 2) StepSeconds(0.25f);
  }
  // No frame is stepped after the third start, so this is its exact start time. It also means the
  // two cut-off actions already in the list arrived inside the Activate2 calls themselves, not on
  // a later frame.
  const double lastStart = Now();
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].first, 0);
  EXPECT_EQ(arrived[1].first, 1);
  StepSeconds(2);
  ASSERT_EQ(arrived.size(), 3u);
  EXPECT_EQ(arrived[2].first, 2);
  // The tolerance is a little more than one frame (0.0156 s), since 1.1 s completes on frame 71,
  // at 1.109.
  EXPECT_NEAR(arrived[2].second - lastStart, 1.1, 0.02);
}

// The completion calls Activate on the same mark. Whatever the first flight does to finish must
// come before its callback, or it would hide or idle the second. The first lands on frame 77 and
// the second 77 frames later, near 2.41 s, so 1.3 s finds it flying and 2.6 s finds it landed.
TEST_F(MarkTest, ACompletionThatStartsTheNextFlightKeepsIt) {
  int second = 0;
  mark->Activate({0, 0, 0}, {1, 1, 0}, sprite, Color::White(), false, [&] {
    mark->Activate({2, 2, 0}, {3, 3, 0}, sprite, Color::White(), false, [&] { ++second; });
  });
  StepSeconds(1.3f);
  EXPECT_TRUE(mark->IsFlying());
  EXPECT_TRUE(mark->node()->ActiveSelf());
  StepSeconds(1.3f);
  EXPECT_EQ(second, 1);
}

// Killing the tweens differs from cutting a flight off: the old completion must be dropped. The
// next Activate must not take the dead flight for a running one and complete it, which is why old
// stays 0.
TEST_F(MarkTest, AFlightKilledWithTheRideNeverCompletesLater) {
  int old = 0, fresh = 0;
  mark->Activate({0, 0, 0}, {1, 1, 0}, sprite, Color::White(), false, [&] { ++old; });
  StepSeconds(0.4f);
  engine::tw::KillAll();  // the ride is cleared
  Step();
  mark->Activate({0, 0, 0}, {1, 1, 0}, sprite, Color::White(), false, [&] { ++fresh; });
  StepSeconds(2);
  EXPECT_EQ(old, 0);
  EXPECT_EQ(fresh, 1);
}

TEST_F(MarkTest, HideLeavesTheFlightToLandAndColourBodyShowsTinted) {
  int landed = 0;
  mark->Activate({0, 0, 0}, {4, 4, 0}, sprite, Color::White(), false, [&] { ++landed; });
  // Has to follow Activate, which switches the body off, as the first mark test shows.
  mark->SetColorBalloonData({0, 1, 0, 1});
  EXPECT_TRUE(mark->SR_Body->node()->ActiveSelf());
  EXPECT_EQ(mark->SR_Body->GetColor(), (Color{0, 1, 0, 1}));
  mark->Hide();
  EXPECT_FALSE(mark->node()->ActiveSelf());
  // Hide only takes the mark off the screen. The completion still has to arrive, because the
  // caller may be waiting for it.
  StepSeconds(1.3f);
  EXPECT_EQ(landed, 1);
}

// --- ItemPresent ---------------------------------------------------------------------------------

struct PresentTest : FxTest {
  ItemPresent* box = nullptr;
  std::shared_ptr<engine::Sprite> gift;
  void SetUp() override {
    FxTest::SetUp();
    box = Place("templates/balloons/fx/ItemPresent")->GetComponent<ItemPresent>();
    ASSERT_NE(box, nullptr);
    gift = app->GetResources().Load<engine::Sprite>("sprites/emoji/teddy-bear");
  }
  // Falling speed over a few frames, world units per second.
  float FallRate() {
    // Old height minus new, so falling gives a positive rate. The eight frames are 0.125 s of real
    // game time: the box is lower afterwards, and later waits count from there.
    const float y0 = box->node()->Position().y;
    Step(8);
    return (y0 - box->node()->Position().y) / (8 * kDt);
  }
};

// Walks through the states: 0 while idle and during the 0.6 s jump, 1 while the parachute opens, 2
// once it is open. The extra Step after the jump lets the change to state 1 take effect before it
// is checked.
TEST_F(PresentTest, FloatsDownOnItsParachuteAndReturnsToIdle) {
  box->Activate({-5, -1, 0}, gift);
  EXPECT_EQ(box->State(), 0);  // still free while it jumps
  EXPECT_EQ(box->TR_Present->GetComponent<engine::SpriteRenderer>()->GetSprite(), gift);
  EXPECT_GE(box->TR_Present->GetComponent<engine::SpriteRenderer>()->SortingOrder(), 500);
  StepSeconds(0.6f);
  Step();
  EXPECT_EQ(box->State(), 1);
  EXPECT_EQ(Times("fx_parachute").size(), 1u);
  ExpectAt(box->node(), {0, 3.2f, 0}, 0.1f);
  StepSeconds(0.2f);
  EXPECT_EQ(box->State(), 2);
  EXPECT_NEAR(box->TR_Parachute->LocalScale().x, 1, kNear);
  const float x0 = box->node()->Position().x;
  EXPECT_NEAR(FallRate(), 0.8f * box->speed, 0.01f);
  EXPECT_GT(box->node()->Position().x, x0);  // popped on the left: drifts towards the middle

  StepSeconds(12);  // long gone below the screen, and a second more
  EXPECT_EQ(box->State(), 0);
  EXPECT_FALSE(box->node()->ActiveSelf());
}

// The state at the tap sets the fall factor and the drop power multiplies it by 5. Tapped while
// opening, the box falls at 5 * 1.5 = 7.5 times its speed; tapped when open, at 5 * 0.8 = 4 times.
// The second case reuses the box, so the first must end in state 0.
TEST_F(PresentTest, ATapCutsTheParachute) {
  struct Case {
    float tapAfter;  // seconds after the parachute started opening
    int state;
    float fall;
  };
  for (Case c : {Case{0.05f, 1, 1.5f}, Case{0.5f, 2, 0.8f}}) {
    SCOPED_TRACE(c.tapAfter);
    box->Activate({4, 0, 0}, gift);
    StepSeconds(0.6f);
    Step();
    ASSERT_EQ(box->State(), 1);
    StepSeconds(c.tapAfter);
    // Sounds pile up over both cases, so the count is compared with the one before the tap.
    const size_t falls = Times("fx_fall").size();
    Tap(box->TR_Present->Position());
    EXPECT_EQ(Times("fx_fall").size(), falls + 1);
    EXPECT_FALSE(box->TR_Parachute->ActiveSelf());
    EXPECT_EQ(box->DropPower(), 5);
    // Longer than the 0.2 s within which an untouched parachute opens, so state 1 afterwards
    // proves that the opening was cancelled and not merely unfinished.
    StepSeconds(0.3f);
    EXPECT_EQ(box->State(), c.state);  // a cut parachute never finishes opening
    EXPECT_NEAR(FallRate(), 5 * c.fall * box->speed, 0.05f);
    StepSeconds(4);
    EXPECT_EQ(box->State(), 0);
  }
}

// Hide comes halfway through the 0.6 s jump, and the wait runs past the jump's end. If the jump's
// completion still ran, it would move the box to state 1 and play the parachute sound, and the
// pool would lose it.
TEST_F(PresentTest, HiddenDuringItsJumpItStaysIdle) {
  box->Activate({2, 0, 0}, gift);
  StepSeconds(0.3f);
  box->Hide();
  StepSeconds(1);
  EXPECT_EQ(box->State(), 0);  // still in the pool for the next gift
  EXPECT_FALSE(box->node()->ActiveSelf());
  EXPECT_TRUE(Times("fx_parachute").empty());
}

// --- ItemAnim ------------------------------------------------------------------------------------

const char* const kAnims[] = {"Anim_Butterfly", "Anim_Dove", "Anim_Car",
                              "Anim_Fish",      "Anim_Rocket", "Anim_Bubbles"};

struct AnimTest : FxTest {
  void SetUp() override {
    FxTest::SetUp();
    // Must be set before an Activate, since the hiding distance follows from it: an edge at 15.24
    // gives the 25.24 expected below, 10 units further out.
    ModifiedBalloonSystem::SetPointEdge({10.24f + 5, 7.68f});
  }
  ItemAnim* Anim(const char* name) {
    auto* a = Place(std::string("templates/balloons/fx/") + name)->GetComponent<ItemAnim>();
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_NE(a, nullptr) << name;
    return a;
  }
};

// Runs the same instance from both halves, so the second pass also shows that direction and
// mirroring are worked out afresh. The y scale serves as the size, since x changes sign with the
// direction.
TEST_F(AnimTest, HorizontalOnesRunTowardsTheOtherSide) {
  ItemAnim* a = Anim("Anim_Butterfly");
  ASSERT_TRUE(a->isHorizontal);
  const float y = a->node()->LocalScale().y;
  for (float x : {2.f, -2.f}) {
    SCOPED_TRACE(x);
    a->Activate({x, 1, 0});
    const int dir = x >= 0 ? -1 : 1;
    EXPECT_EQ(a->Direction(), dir);
    EXPECT_NEAR(a->node()->LocalScale().x, y * dir, kNear);  // mirrored when it runs left
    EXPECT_NEAR(a->HidePosX(), 25.24f, kNear);
    EXPECT_EQ(a->State(), 1);
    StepSeconds(0.1f);
    ExpectAt(a->node(), {x, 1, 0});  // appearing: stands for 0.2 s
    StepSeconds(0.15f);
    EXPECT_EQ(a->State(), 2);
    const float x0 = a->node()->Position().x;
    Step(4);
    EXPECT_NEAR(a->node()->Position().x - x0, dir * a->speed * 4 * kDt, 1e-3f);
    // Time for 30 units at normal speed. From x = 2 to beyond -25.24 is 27.24 units, which leaves
    // room to spare.
    StepSeconds(30 / a->speed);
    EXPECT_EQ(a->State(), 0);
    EXPECT_FALSE(a->node()->ActiveSelf());
    EXPECT_GT(std::abs(a->node()->Position().x), 25.24f);
  }
}

TEST_F(AnimTest, VerticalOnesRiseOutOfTheTopAndATapSpeedsThemUp) {
  ItemAnim* a = Anim("Anim_Rocket");
  ASSERT_FALSE(a->isHorizontal);
  a->Activate({3, -4, 0});
  // At x = 3 a horizontal animation would get -1; a vertical one keeps 1 whatever its side.
  EXPECT_EQ(a->Direction(), 1);
  EXPECT_EQ(Times(a->audioClip).size(), 1u);
  StepSeconds(0.3f);
  Tap(a->node()->Position());
  EXPECT_EQ(Times("fx_turbo").size(), 1u);
  EXPECT_EQ(a->SpeedUp(), 2.5f);
  const float y0 = a->node()->Position().y;
  Step(4);
  EXPECT_NEAR(a->node()->Position().y - y0, 2.5f * a->speed * 4 * kDt, 1e-3f);
  EXPECT_NEAR(a->node()->Position().x, 3, kNear);
  StepSeconds(3);
  EXPECT_EQ(a->State(), 0);
}

TEST_F(AnimTest, EveryAuthoredAnimationCrossesAndHidesByItself) {
  for (const char* name : kAnims) {
    SCOPED_TRACE(name);
    ItemAnim* a = Anim(name);
    EXPECT_FALSE(a->node()->ActiveSelf());
    EXPECT_TRUE(WumoLibs::ManagerSounds::GetAudioClip(a->audioClip)) << a->audioClip;
    a->Activate({1, 0, 0});
    // Enough time for 50 units, against the 26.24 a horizontal one needs from x = 1, so each
    // template gets across whatever its speed.
    StepSeconds(50 / a->speed);
    EXPECT_EQ(a->State(), 0);
    EXPECT_FALSE(a->node()->ActiveSelf());
  }
}

// The first start, left of the middle, runs right; the second, at x = 5, must run left. A
// direction or position kept from the first run would fail here.
TEST_F(AnimTest, ActivatedAgainWhileRunningItRestartsAtTheNewPlace) {
  ItemAnim* a = Anim("Anim_Car");
  a->Activate({-4, 0, 0});
  StepSeconds(1);
  a->Activate({5, 2, 0});
  EXPECT_EQ(a->State(), 1);
  EXPECT_EQ(a->Direction(), -1);
  ExpectAt(a->node(), {5, 2, 0});
}

// --- Decorations ---------------------------------------------------------------------------------

TEST_F(FxTest, SpinningNodeTurnsOncePerTimeAndStopsWhenDisabled) {
  engine::Node* n = root->CreateChild("Spinner");
  // The node is inactive while the component is added, so time is already 2 when the component is
  // first enabled.
  n->SetActive(false);
  auto* r = n->AddComponent<ItemRotation>();
  r->time = 2;
  n->SetActive(true);
  Step();
  StepSeconds(1);
  // Half of a 2 s turn is 179.5 degrees. One frame is about 2.8 degrees, so the tolerance of 3
  // covers the extra Step before the measured second.
  EXPECT_NEAR(n->LocalRotation(), 359.f / 2, 3);
  r->SetEnabled(false);
  const float stopped = n->LocalRotation();
  StepSeconds(1);
  EXPECT_EQ(n->LocalRotation(), stopped);
  EXPECT_FALSE(engine::tw::Manager().IsTweening(n));
}

// Steps 40 s of game time and counts entries into a mood. Comparing with the previous frame's
// state makes a mood that lasts many frames count once.
TEST_F(FxTest, SunLaughsOrLooksPleasedAfterARandomPause) {
  engine::Node* n = Place("templates/balloons/fx/LaughingSun");
  auto* sun = n->GetComponent<ItemSun_BeesAndFlowers>();
  ASSERT_NE(sun, nullptr);
  ASSERT_TRUE(sun->_animator);
  sun->Init();
  Step();
  EXPECT_EQ(sun->_animator->CurrentStateName(), "zoom");
  int moods = 0;
  std::string last = "zoom";
  for (int i = 0; i < 64 * 40; ++i) {
    const float timer = sun->Timer();
    EXPECT_GE(timer, sun->_minTimer);
    EXPECT_LE(timer, sun->_maxTimer);
    Step();
    std::string s(sun->_animator->CurrentStateName());
    if (s != last && (s == "laugh" || s == "satisfy")) ++moods;
    last = s;
  }
  // Integer division: 40 / 9 is 4 and 40 / 4 + 1 is 11, so 4 to 11 moods pass. The range is wide
  // because the pauses are random.
  EXPECT_GE(moods, 40 / 9);
  EXPECT_LE(moods, 40 / 4 + 1);
}

}  // namespace
}  // namespace popride
