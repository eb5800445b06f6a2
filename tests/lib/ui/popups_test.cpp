/*
 * Runs the parental gate and the alert popup through taps and stepped time. Opening the gate hands
 * it a callback; digit taps, a touch on the backdrop or the passing of time then lead to one
 * answer, which the fixture collects and the tests compare. The fixtures build the popups by hand
 * and register them with ManagerPopUps, which must have its list before its node is activated. The
 * placement arithmetic for the gate's arrow and panel is checked separately through static
 * functions that need no scene.
 */
#include "lib/ui/popups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "lib/ui/screen_buttons.h"
#include "lib/ui/ui_fixture.h"
#include "platform/core/random.h"
#include "platform/core/tween.h"

namespace WumoLibs {
namespace {

using engine::Node;
using engine::Vec2;

// The gate as the popups template lays it out: a full-screen backdrop, a panel with four digit
// buttons and the instruction, and arrows in the corners of the panel's "Back".
struct GateTest : testing::UIAppTest {
  PopUp_Parental* gate = nullptr;
  // The same buttons as gate->arrayAnswers, from left to right.
  std::vector<ButtonAnswer*> buttons;
  // Collects what the callback given by Open receives. Its size matters as much as its content,
  // since each opening must be answered exactly once.
  std::vector<PopUpAction> answers;
  Node* panel = nullptr;

  GateTest() {
    Node* g = Rect(canvas, "Parental", {0, 0}, {2048, 1536})->node();
    g->SetActive(false);
    gate = g->AddComponent<PopUp_Parental>();
    auto* back = Rect(g, "Back", {0, 0}, {4000, 1536})->node()->AddComponent<engine::UIImage>();
    back->SetColor(engine::Color{0, 0, 0, 0.5f});
    gate->Image_Back = back;
    panel = Rect(g, "Panel", {0, 0}, {800, 500})->node();
    panel->AddComponent<engine::UIImage>();
    gate->TR_Content = panel;
    Node* arrows = Rect(panel, "Arrows", {0, 0}, {800, 500})->node();
    gate->Back = arrows;
    // Two arrow variants with their tips: bottom-centre (row 0) and top-left corner (row 4).
    Node* a0 = Rect(arrows, "Back_Arrow_0_2", {0, -300}, {80, 80})->node();
    a0->AddComponent<engine::UIImage>();
    Rect(a0, "Point", {0, -40}, {1, 1});
    Node* a4 = Rect(arrows, "Back_Arrow_4_0", {-400, 300}, {80, 80})->node();
    a4->AddComponent<engine::UIImage>();
    Rect(a4, "Point", {-40, 40}, {1, 1});
    // Top-right, near the panel's corner as authored: its tip lands only 70 units inside the
    // panel's right side, so a control at the screen's right edge pushes the panel off screen.
    Node* a44 = Rect(arrows, "Back_Arrow_4_4", {330, 300}, {80, 80})->node();
    a44->AddComponent<engine::UIImage>();
    Rect(a44, "Point", {0, 40}, {1, 1});
    gate->arrayArrows = {a0, a4, a44};
    // The centres lie at -300, -100, 100 and 300. At 160 wide the buttons leave gaps of 40 and
    // stay inside the 800 wide panel.
    for (int i = 0; i < 4; ++i) {
      Node* b =
          Rect(panel, ("Digit" + std::to_string(i)).c_str(), {-300.0f + 200 * i, -100}, {160, 160})
              ->node();
      auto* img = b->AddComponent<engine::UIImage>();
      auto* ba = b->AddComponent<ButtonAnswer>();
      ba->Image_Back = img;
      // ba is captured by value, as the loop variable is gone by the time the button is clicked.
      ba->onClick.AddListener([this, ba] { gate->Trigger_ButtonClick(ba); });
      buttons.push_back(ba);
      gate->arrayAnswers.push_back(ba);
    }
    gate->Text_Question =
        Rect(panel, "Question", {0, 150}, {700, 150})->node()->AddComponent<engine::UIText>();
    Node* mgr = root->CreateChild("ManagerPopUps");
    // Inactive while the component is added and filled, so the list is already complete when the
    // node becomes active.
    mgr->SetActive(false);
    mgr->AddComponent<ManagerPopUps>()->arrayPopUps = {gate};
    mgr->SetActive(true);
    Step();
  }

  // Opens the gate for a control at a world position. The 0.25 s spent here count towards the
  // gate's own time limit, so tests of that limit must add them.
  void Open(Vec2 world = {0, -5}) {
    PopUp_Parental::Activate(world, [this](PopUpAction a) { answers.push_back(a); });
    StepSeconds(0.25f);  // popped in
  }
  // Values on a pad are distinct, so at most one button matches. The result is null when no button
  // carries the value.
  ButtonAnswer* ButtonOf(int value) {
    for (auto* b : buttons)
      if (b->answerValue == value) return b;
    return nullptr;
  }
  // Four buttons carry three asked digits, so one button is left over; this finds it.
  ButtonAnswer* Decoy() {
    for (auto* b : buttons) {
      const auto& v = gate->Values();
      if (std::find(v.begin(), v.end(), b->answerValue) == v.end()) return b;
    }
    return nullptr;
  }
  // Taps a digit button as a finger would, through the UI layer.
  void TapButton(ButtonAnswer* b) {
    // Read at the moment of the tap, because the panel is moved towards the control each time the
    // gate opens.
    engine::Vec3 p = b->node()->Position();
    Tap(Screen({p.x, p.y}));
  }
};

TEST_F(GateTest, ThreeDigitsInOrderPassAfterTheFlash) {
  Open();
  EXPECT_TRUE(gate->node()->ActiveSelf());
  EXPECT_EQ(Played("fx_page11"), 1);
  // A copy, so the expected digits stay fixed whatever the gate does later.
  const auto v = gate->Values();
  std::string digits = std::to_string(v[0]) + std::to_string(v[1]) + std::to_string(v[2]);
  EXPECT_EQ(gate->Text_Question->Text(),
            "TYPE  <color=#c1ff3d>" + digits + "\n <color=#FFFFFF>to Continue");

  TapButton(ButtonOf(v[0]));
  TapButton(ButtonOf(v[1]));
  EXPECT_EQ(gate->Index(), 2);
  EXPECT_EQ(Played("fx_page17"), 2);
  TapButton(ButtonOf(v[2]));
  // The third right digit plays the success sound at once, but the caller is told only when the
  // flash has ended.
  EXPECT_EQ(Played("fx_successhigh5"), 1);
  EXPECT_TRUE(answers.empty());
  // During the flash the pad is locked: a tap on the decoy changes nothing.
  for (auto* b : buttons) EXPECT_FALSE(b->buttonEnabled);
  TapButton(Decoy());
  EXPECT_EQ(Played("fx_parentalfail"), 0);

  StepSeconds(0.7f);
  ASSERT_EQ(answers, std::vector<PopUpAction>{PopUpAction::PASSED});
  EXPECT_FALSE(gate->node()->ActiveSelf());
  // Well past the eight second limit: a gate that has answered must not time out afterwards and
  // answer again.
  StepSeconds(10);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(GateTest, AWrongDigitFailsAndLocksThePad) {
  // The mistake is made at the first, second and third tap in turn. With 4 7 2 asked and 9 left
  // over, the rounds tap 7; then 4 and 2; then 4, 7 and 9. The first two show that an asked digit
  // in the wrong place also fails.
  for (int wrongAt = 0; wrongAt < 3; ++wrongAt) {
    answers.clear();
    sounds.clear();
    Open();
    const auto v = gate->Values();
    for (int i = 0; i < wrongAt; ++i) TapButton(ButtonOf(v[size_t(i)]));
    // The next expected digit's successor (or the decoy) is wrong here.
    ButtonAnswer* wrong = wrongAt < 2 ? ButtonOf(v[size_t(wrongAt) + 1]) : Decoy();
    TapButton(wrong);
    EXPECT_EQ(Played("fx_parentalfail"), 1) << wrongAt;
    for (auto* b : buttons) EXPECT_FALSE(b->buttonEnabled);
    TapButton(ButtonOf(v[size_t(wrongAt)]));  // the right one, too late
    // As with success, the answer follows a short delay. The right digit tapped meanwhile must
    // neither rescue the attempt nor add a second answer.
    StepSeconds(0.55f);
    EXPECT_EQ(answers, std::vector<PopUpAction>{PopUpAction::FAILED}) << wrongAt;
    EXPECT_FALSE(gate->node()->ActiveSelf());
  }
}

TEST_F(GateTest, EightSecondsWithoutATapTimeOutButOneRightDigitKeepsItOpen) {
  Open();  // 0.25 s in
  StepSeconds(7.6f);
  EXPECT_TRUE(answers.empty());
  // The gate has been open for 0.25 + 7.6 = 7.85 s up to here; this brings it to 8.05 s, just past
  // the limit.
  StepSeconds(0.2f);
  EXPECT_EQ(answers, std::vector<PopUpAction>{PopUpAction::TIME_OUT});
  EXPECT_EQ(Played("fx_parentalfail"), 1);

  answers.clear();
  Open();
  TapButton(ButtonOf(gate->Values()[0]));
  // The first right digit ends the time limit for good, so even 30 s later the remaining two
  // digits are accepted.
  StepSeconds(30);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(gate->node()->ActiveSelf());
  TapButton(ButtonOf(gate->Values()[1]));
  TapButton(ButtonOf(gate->Values()[2]));
  StepSeconds(0.7f);
  EXPECT_EQ(answers, std::vector<PopUpAction>{PopUpAction::PASSED});
}

TEST_F(GateTest, ATouchOutsideClosesAtOnceWithoutPassing) {
  Open();
  TapButton(ButtonOf(gate->Values()[0]));
  // Far from the panel: the backdrop.
  Tap({60, 60});
  // Closing by the backdrop is reported as TIME_OUT too, so a caller cannot tell the two apart.
  // The digit already entered counts for nothing, and the page sound plays on closing.
  EXPECT_EQ(answers, std::vector<PopUpAction>{PopUpAction::TIME_OUT});
  EXPECT_EQ(Played("fx_page14"), 1);
  EXPECT_FALSE(gate->node()->ActiveSelf());
  StepSeconds(10);
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(GateTest, DigitsAreDistinctTheDecoyIsNotShownAndPadsDiffer) {
  std::set<std::string> pads;
  for (int run = 0; run < 20; ++run) {
    Open();
    std::set<int> values;
    for (auto* b : buttons) {
      EXPECT_GE(b->answerValue, 1);
      EXPECT_LE(b->answerValue, 9);
      values.insert(b->answerValue);
    }
    EXPECT_EQ(values.size(), 4u);
    int decoy = Decoy()->answerValue;
    std::string shown = gate->Text_Question->Text();
    // Only the three digits after the prefix are searched, since the colour codes in the markup
    // contain digits of their own.
    std::string digits = shown.substr(std::string("TYPE  <color=#c1ff3d>").size(), 3);
    EXPECT_EQ(digits.find(char('0' + decoy)), std::string::npos);
    std::string pad;
    for (auto* b : buttons) pad += std::to_string(b->answerValue);
    // The key joins the button order with the asked digits, so two openings count as equal only
    // when both match.
    pads.insert(pad + digits);
    // Closes the gate so that the next round opens afresh. Each round adds one answer, which makes
    // the 20 checked at the end.
    gate->Trigger_TouchBack();
  }
  // Leaves room for a few repeats, as the pads are drawn at random and two may coincide.
  EXPECT_GT(pads.size(), 15u);
  EXPECT_EQ(answers.size(), 20u);
}

// A child tapping three buttons at random almost never gets through.
TEST_F(GateTest, RandomTappingAlmostNeverPasses) {
  auto& rnd = app->GetRandom();
  int runs = 400;
  for (int run = 0; run < runs; ++run) {
    Open();
    // Goes on only while every earlier tap was right: before tap t the gate must have accepted
    // exactly t digits. A wrong tap therefore ends the attempt.
    for (int t = 0; t < 3 && gate->node()->ActiveSelf() && gate->Index() == t; ++t)
      gate->Trigger_ButtonClick(buttons[size_t(rnd.Range(0, 4))]);
    StepSeconds(0.7f);
    if (gate->node()->ActiveSelf()) gate->Trigger_TouchBack();
  }
  ASSERT_EQ(answers.size(), size_t(runs));
  // A blind tap is right one time in four, so three in a row pass once in 64. That is about 6 of
  // the 400 runs, and the limit of 20 leaves room for chance.
  int passed = int(std::count(answers.begin(), answers.end(), PopUpAction::PASSED));
  // One chance in 64 per attempt.
  EXPECT_LT(passed, runs / 20);
}

TEST_F(GateTest, OpeningAgainOverAnOpenGateAnswersTheFirstCaller) {
  // A separate list for the first caller, so its answer cannot be mistaken for one to the second.
  std::vector<PopUpAction> first;
  PopUp_Parental::Activate({0, 0}, [&](PopUpAction a) { first.push_back(a); });
  Step();
  Open();
  // The first caller is answered when the second opening takes over; the second still has no
  // answer, as its gate has only just opened.
  EXPECT_EQ(first, std::vector<PopUpAction>{PopUpAction::TIME_OUT});
  EXPECT_TRUE(gate->node()->ActiveSelf());
  EXPECT_TRUE(answers.empty());
}

TEST_F(GateTest, ThePanelMovesSoTheArrowTipPointsAtTheControlAndStaysOnScreen) {
  const float margin = PopUp_Parental::kScreenMargin;  // the canvas matches the screen here
  struct Case {
    Vec2 control;
    const char* arrow;
  } cases[] = {
      {{0, -5}, "Back_Arrow_0_2"},     // middle of the lower half: below the panel
      {{9.4f, 7}, "Back_Arrow_4_4"},   // top-right corner: the rate button's place
      {{9.4f, 7}, "Back_Arrow_4_4"},   // again: the slid arrow starts from where it was authored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arrow);
    Open(c.control);
    Step();
    Node* arrow = gate->Back->FindChild(c.arrow);
    EXPECT_TRUE(arrow->ActiveSelf());
    engine::Vec3 tip = arrow->FindChild("Point")->Position();
    // The tip must meet the control and the panel must stay inside the margin, both at once. In
    // the corner this works only if the arrow slides along the panel after the panel has been
    // pushed back on screen.
    EXPECT_NEAR(tip.x, c.control.x, 0.02f);
    EXPECT_NEAR(tip.y, c.control.y, 0.02f);
    engine::Rect r = panel->GetComponent<engine::UIRect>()->ScreenRect();
    // One pixel of slack on each side absorbs rounding.
    EXPECT_GE(r.x, margin - 1);
    EXPECT_LE(r.x + r.w, 2048 - margin + 1);
    EXPECT_GE(r.y, margin - 1);
    EXPECT_LE(r.y + r.h, 1536 - margin + 1);
    gate->Trigger_TouchBack();
    Step();
  }
  EXPECT_FALSE(gate->Back->FindChild("Back_Arrow_4_0")->ActiveSelf());
}

// The expected cells fit a grid of five by five, each cell 200 by 100 on this screen. {500, 200}
// falls in row 2 and column 2, an inner cell; its height is below 250, so it goes to row 0 and
// keeps its column. A point already in an outer column, such as {10, 250}, keeps its row.
TEST(GateArrow, CellsOfTheOuterRing) {
  const Vec2 screen{1000, 500};
  struct Case {
    Vec2 p;
    int row, col;
  } cases[] = {
      {{500, 100}, 0, 2},  // lower middle: bottom row, own column
      {{500, 200}, 0, 2},  // inner cell below half: bottom row
      {{500, 300}, 4, 2},  // inner cell above half: top row
      {{10, 10}, 0, 0},    // corners
      {{990, 490}, 4, 4},  {{10, 490}, 4, 0},
      {{990, 10}, 0, 4},   {{10, 250}, 2, 0},  // left edge keeps its row
      {{1200, -50}, 0, 4},                     // off screen: clamped
  };
  for (const Case& c : cases) {
    // The row comes first in the result, then the column.
    auto rc = PopUp_Parental::ArrowCell(c.p, screen);
    EXPECT_EQ(rc[0], c.row) << c.p.x << "," << c.p.y;
    EXPECT_EQ(rc[1], c.col) << c.p.x << "," << c.p.y;
  }
}

// With a margin of 30 the box may span 30 to 970 across and 30 to 470 up. A box from 800 to 990
// moves by -20. One of 990 by 480 exceeds the 940 by 440 available, so it is centred on the screen
// instead: (1000 - 990) / 2 = 5 and (500 - 480) / 2 = 10.
TEST(GateArrow, ShiftInsideKeepsTheMarginOrCentres) {
  const Vec2 screen{1000, 500};
  struct Case {
    engine::Rect box;
    Vec2 shift;
  } cases[] = {
      {{100, 100, 300, 200}, {0, 0}},     // inside: stays
      {{800, 100, 190, 200}, {-20, 0}},   // over the right margin
      {{-50, 10, 300, 200}, {80, 20}},    // off the left and into the bottom margin
      {{0, 0, 990, 480}, {5, 10}},        // too large for the margins: centred
  };
  for (const Case& c : cases) {
    Vec2 s = PopUp_Parental::ShiftInside(c.box, screen, 30);
    EXPECT_FLOAT_EQ(s.x, c.shift.x) << c.box.x << "," << c.box.y;
    EXPECT_FLOAT_EQ(s.y, c.shift.y) << c.box.x << "," << c.box.y;
  }
}

// No gate exists in this engine, so Activate must answer by itself, at once and with something
// other than PASSED. Otherwise the caller would wait for ever or be let through.
TEST(GateMissing, AGrownUpFunctionNeverOpensWithoutTheGate) {
  engine::Engine e;
  std::vector<PopUpAction> got;
  PopUp_Parental::Activate({0, 0}, [&](PopUpAction a) { got.push_back(a); });
  EXPECT_EQ(got, std::vector<PopUpAction>{PopUpAction::TIME_OUT});
}

struct AlertTest : testing::UIAppTest {
  PopUp_Alert* alert = nullptr;
  AlertTest() {
    Node* a = Rect(canvas, "Alert", {0, 0}, {2048, 1536})->node();
    alert = a->AddComponent<PopUp_Alert>();
    auto* back = Rect(a, "Back", {0, 0}, {4000, 1536})->node()->AddComponent<engine::UIImage>();
    back->SetColor(engine::Color{0, 0, 0, 0.6f});
    alert->Image_Back = back;
    Node* panel = Rect(a, "Panel", {0, 0}, {900, 500})->node();
    // A scale other than 1, like the backdrop's 0.6 alpha, shows whether the opening animation
    // returns to the authored values and not to fixed ones.
    panel->SetLocalScale(0.9f);
    alert->TR_Content = panel;
    alert->Text_Message =
        Rect(panel, "Text", {0, 0}, {800, 300})->node()->AddComponent<engine::UIText>();
    Node* mgr = root->CreateChild("ManagerPopUps");
    mgr->SetActive(false);
    mgr->AddComponent<ManagerPopUps>()->arrayPopUps = {alert};
    mgr->SetActive(true);
    Step();
  }
};

TEST_F(AlertTest, ShowsAnimatedToItsAuthoredLookAndClosesSixSecondsAfterTheLastShow) {
  // The fixture left the alert active, so it was hidden during setup without any call from the
  // test.
  EXPECT_FALSE(alert->node()->ActiveSelf());
  PopUp_Alert::Activate("No Internet Connection!");
  EXPECT_EQ(alert->Text_Message->Text(), "No Internet Connection!");
  EXPECT_TRUE(alert->node()->ActiveSelf());
  StepSeconds(0.2f);
  EXPECT_NEAR(alert->TR_Content->LocalScale().y, 0.9f, 1e-4);
  EXPECT_NEAR(alert->Image_Back->GetColor().a, 0.6f, 1e-4);

  StepSeconds(4);
  PopUp_Alert::Activate("again");
  // 9.7 s after the first show but 5.5 s after the second: showing again must restart the six
  // seconds. The next step reaches 6.5 s and closes it.
  StepSeconds(5.5f);
  EXPECT_TRUE(alert->node()->ActiveSelf());
  StepSeconds(1.0f);
  EXPECT_FALSE(alert->node()->ActiveSelf());
}

TEST_F(AlertTest, CloseButtonHidesAtOnceAndCancelsTheAutoClose) {
  PopUp_Alert::Activate("x");
  Step();
  alert->Trigger_ButtonClick_Close();
  EXPECT_FALSE(alert->node()->ActiveSelf());
  EXPECT_EQ(Played("fx_page17"), 1);
  PopUp_Alert::Activate("y");
  // Just short of six seconds after the second show, so the alert must still be up.
  StepSeconds(5.9f);
  EXPECT_TRUE(alert->node()->ActiveSelf());
}

}  // namespace
}  // namespace WumoLibs
