/*
 * Drives the set popup and the grown-up gate on a fully booted lobby, by finger taps and by direct
 * trigger calls. The fixture launches one lobby per test and can launch another over the same user
 * folder, which is how a remembered choice is checked. The popup's callback appends to a shared
 * list, and tests step time forward before comparing it, because a chosen set is answered with a
 * delay. The gate tests start from the lobby's corner buttons instead, so they set up and activate
 * the lobby before tapping.
 */
#include "lobby/popup_select.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "lib/local/manager_language.h"
#include "lib/ui/grownup_popups.h"
#include "lib/ui/kiosk_mode.h"
#include "lib/ui/popups.h"
#include "lobby_fixture.h"
#include "platform/core/app_events.h"
#include "platform/core/ui.h"
#include "services/manager_app.h"

namespace popride {
namespace {

using Answer = std::pair<std::string, std::string>;

struct SelectTest : ::testing::Test {
  // Declared before the app, so it is destroyed after it: the engine shuts down while its store
  // folder still exists.
  testing::UserDir dir;
  std::unique_ptr<testing::LobbyApp> app;
  std::vector<Answer> answers;

  void Launch() {
    app.reset();  // the previous launch's engine goes first, as a restart would
    app = std::make_unique<testing::LobbyApp>(dir.path, 2048, 1536);
    app->Step();
  }
  void SetUp() override { Launch(); }

  PopUp_Select* Popup() const { return PopUp_Select::Instance(); }
  // Each answer lands as a pair: the set with "c" for a tapped toggle or "p" for Play, while
  // closing gives "c" in the first place and an empty second. The 0.3 s let the popup finish
  // opening before a test taps it.
  void Open() {
    PopUp_Select::Activate(
        [this](const std::string& id, const std::string& type) { answers.emplace_back(id, type); });
    app->StepSeconds(0.3f);
  }
  // Gives null for an id that no toggle carries; most callers use the result unchecked, so pass
  // only ids the popup offers.
  WumoLibs::CheckButtonCustom* Button(const std::string& id) const {
    for (auto& b : Popup()->arrayButtons)
      if (b->checkBoxID == id) return b.Get();
    return nullptr;
  }
  // Returns a list in toggle order rather than a single id, so no mark at all or two marks at once
  // also fail a comparison.
  std::vector<std::string> Marked() const {
    std::vector<std::string> m;
    for (auto& b : Popup()->arrayButtons)
      if (b->GO_Selected->ActiveSelf()) m.push_back(b->checkBoxID);
    return m;
  }
  // A finger on a UI button.
  void TapButton(engine::Node* n) { app->Tap(app->Screen(n->Position().xy())); }
};

TEST_F(SelectTest, OneToggleForEachMainSetEachAnExistingSet) {
  ASSERT_NE(Popup(), nullptr);
  std::vector<std::string> ids;
  for (auto& b : Popup()->arrayButtons) {
    ids.push_back(b->checkBoxID);
    EXPECT_TRUE(app->app->GetResources().FileExists("Data/DataLevel_" + b->checkBoxID, ".json"))
        << b->checkBoxID;
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"letters", "numbers", "colors", "shapes", "pictures"}));
}

// The letters toggle shows the first two letters of the language's alphabet.
TEST_F(SelectTest, TheLettersToggleShowsTheAlphabetsFirstLetters) {
  Open();
  engine::Node* idle = Button("letters")->node()->FindChild("Idle");
  ASSERT_NE(idle, nullptr);
  for (auto [lang, first, second] :
       {std::tuple{"ru", "ru_a", "ru_b"}, std::tuple{"de", "A", "B"}, std::tuple{"en", "A", "B"}}) {
    // The popup stays open through all three languages, so the later passes also prove that a
    // switch changes pictures already on show.
    WumoLibs::ManagerLanguage::SetLanguage(lang, false, /*persist=*/false);
    app->Step();
    int k = 0;
    for (const char* name : {first, second}) {
      // The counter pairs names with children: for "ru", Pic0 must show ru_a and Pic1 must show
      // ru_b.
      engine::Node* pic = idle->FindChild("Pic" + std::to_string(k++));
      ASSERT_NE(pic, nullptr);
      auto* image = pic->GetComponent<engine::UIImage>();
      ASSERT_TRUE(image && image->GetSprite()) << lang;
      EXPECT_EQ(image->GetSprite()->path, std::string("sprites/letters/") + name) << lang;
    }
  }
}

TEST_F(SelectTest, FirstRunMarksLettersAndAChoiceIsRememberedAcrossRuns) {
  Open();
  EXPECT_EQ(Marked(), std::vector<std::string>{"letters"});
  TapButton(Button("shapes")->node());
  EXPECT_EQ(Marked(), std::vector<std::string>{"shapes"});
  // The mark moves at once but the answer waits for the hand-over, so the list is still empty
  // here.
  EXPECT_TRUE(answers.empty());
  // A second set within the hand-over changes nothing.
  TapButton(Button("numbers")->node());
  app->StepSeconds(0.4f);
  EXPECT_EQ(answers, (std::vector<Answer>{{"shapes", "c"}}));
  EXPECT_FALSE(Popup()->IsShown());
  EXPECT_EQ(app->Played("fx_gameready1"), 1);

  Launch();  // a restart: a new engine over the same user folder
  Open();
  EXPECT_EQ(WumoLibs::ManagerApp::LocalParams().contentID, "shapes");
  EXPECT_EQ(Marked(), std::vector<std::string>{"shapes"});
  // Play starts the marked set.
  TapButton(Popup()->TR_Content->FindChild("Play"));
  app->StepSeconds(0.4f);
  EXPECT_EQ(answers.back(), (Answer{"shapes", "p"}));
  // The list belongs to the fixture and is not cleared by the relaunch, so two means one answer
  // from each run.
  EXPECT_EQ(answers.size(), 2u);
}

TEST_F(SelectTest, CloseAnswersAtOnceAndOnlyOnce) {
  Open();
  TapButton(Popup()->TR_Content->FindChild("Close"));
  EXPECT_EQ(answers, (std::vector<Answer>{{"c", ""}}));
  EXPECT_FALSE(Popup()->IsShown());

  // Closing during a set's hand-over: the child left, so only the close is answered.
  answers.clear();
  Open();
  // Both triggers are called directly with no frame between them, which puts the close inside the
  // hand-over. The half second afterwards gives a late answer for "colors" time to show up.
  Popup()->Trigger_ButtonClick_Select(Button("colors"));
  Popup()->Trigger_ButtonClick_Close();
  app->StepSeconds(0.5f);
  EXPECT_EQ(answers, (std::vector<Answer>{{"c", ""}}));
}

TEST_F(SelectTest, ARememberedSetNoToggleOffersMarksTheFirst) {
  WumoLibs::ManagerApp::LocalParams().SetContentID("planets");
  Open();
  EXPECT_EQ(Marked(), std::vector<std::string>{"letters"});
  Popup()->Trigger_ButtonClick_Play();
  app->StepSeconds(0.4f);
  // Play must answer with the toggle that is marked, not with the stored "planets".
  EXPECT_EQ(answers, (std::vector<Answer>{{"letters", "p"}}));
}

// The grown-up buttons: the gate stands in front; only three digits in order open anything.
TEST_F(SelectTest, TheSettingsButtonOpensOnlyBehindTheGate) {
  testing::LobbyApp& a = *app;
  a.lobby->InitItems();
  a.lobby->Activate(0);
  a.Step();
  auto* gate = WumoLibs::PopUp_Parental::Instance();
  auto* alert = WumoLibs::PopUp_Alert::Instance();
  ASSERT_NE(gate, nullptr);
  ASSERT_NE(alert, nullptr);
  engine::Node* settings = a.lobby->TR_CornerLeft->FindChild("Settings");
  ASSERT_NE(settings, nullptr);

  // A wrong digit: nothing opens.
  a.TapWorld(settings->Position().xy());
  a.StepSeconds(0.3f);
  ASSERT_TRUE(gate->IsShown());
  // Any value other than the first expected digit will do, even one expected later, since order
  // counts: with 3, 5, 8 awaited, a leading 5 is already wrong.
  int wrong = 0;
  for (auto& b : gate->arrayAnswers)
    if (b->answerValue != gate->Values()[0]) wrong = b->answerValue;
  for (auto& b : gate->arrayAnswers)
    if (b->answerValue == wrong) TapButton(b->node());
  a.StepSeconds(1);
  EXPECT_FALSE(gate->IsShown());
  EXPECT_FALSE(alert->IsShown());

  EXPECT_FALSE(WumoLibs::PopUp_Settings::Instance()->IsShown());

  // The right three: the settings open.
  a.TapWorld(settings->Position().xy());
  a.StepSeconds(0.3f);
  // The outer loop runs over the expected values, so the taps follow the gate's order however the
  // answer buttons are arranged.
  for (int v : gate->Values())
    for (auto& b : gate->arrayAnswers)
      if (b->answerValue == v) TapButton(b->node());
  a.StepSeconds(1);
  EXPECT_FALSE(gate->IsShown());
  EXPECT_FALSE(alert->IsShown());
  auto* settingsPopup = WumoLibs::PopUp_Settings::Instance();
  EXPECT_TRUE(settingsPopup->IsShown());
  // The language chooser sits in the settings, the current language ticked.
  auto* chooser = settingsPopup->node()->GetComponentInChildren<WumoLibs::LanguageChooser>(true);
  ASSERT_NE(chooser, nullptr);
  ASSERT_EQ(chooser->arrayFlags.size(), 6u);
  // Comparing the two booleans checks both sides: the current language's flag is ticked and the
  // others are not.
  for (auto& flag : chooser->arrayFlags)
    EXPECT_EQ(flag->GO_Check->ActiveSelf(), flag->langID == WumoLibs::ManagerLanguage::LangID())
        << flag->langID;
}

// The toddler-safe window's way out: shown only there, and it quits only past the gate.
TEST_F(SelectTest, TheKioskExitButtonShowsOnlyInKioskModeAndQuitsPastTheGate) {
  // A failed ASSERT returns from the test early, so the reset sits in a destructor that runs on
  // that path too and keeps kiosk mode from leaking into later tests.
  struct KioskOff {
    ~KioskOff() { app::SetKioskMode(false); }
  } restore;
  testing::LobbyApp& a = *app;
  engine::Node* exit = a.lobby->TR_CornerLeft->FindChild("Exit");
  ASSERT_NE(exit, nullptr);
  a.lobby->InitItems();
  a.lobby->Activate(0);
  a.Step();
  EXPECT_FALSE(exit->ActiveSelf());
  // Switched on by the grown-ups while the lobby is up.
  app::SetKioskMode(true);
  a.Step();
  // Checks the parents as well as the button itself, because the taps below need it really on
  // screen.
  ASSERT_TRUE(exit->ActiveInHierarchy());
  auto* gate = WumoLibs::PopUp_Parental::Instance();
  engine::AppEvents& events = a.app->GetAppEvents();

  a.TapWorld(exit->Position().xy());
  a.StepSeconds(0.3f);
  ASSERT_TRUE(gate->IsShown());
  int wrong = 0;
  for (auto& b : gate->arrayAnswers)
    if (b->answerValue != gate->Values()[0]) wrong = b->answerValue;
  for (auto& b : gate->arrayAnswers)
    if (b->answerValue == wrong) TapButton(b->node());
  a.StepSeconds(1);
  EXPECT_FALSE(events.IsQuitRequested());

  a.TapWorld(exit->Position().xy());
  a.StepSeconds(0.3f);
  for (int v : gate->Values())
    for (auto& b : gate->arrayAnswers)
      if (b->answerValue == v) TapButton(b->node());
  a.StepSeconds(1);
  EXPECT_TRUE(events.IsQuitRequested());
}

// Wherever a grown-up button sits, the gate opens fully on screen with its arrow on the button.
TEST(GateLayout, OpensOnScreenNextToEachGrownUpButton) {
  // The screen size is fixed at launch, so each shape, from 4:3 to the long 20:9, gets its own
  // lobby and user folder.
  for (auto [w, h] : {std::pair{2048, 1536}, std::pair{1280, 720}, std::pair{2400, 1080}}) {
    testing::UserDir dir;
    testing::LobbyApp a(dir.path, w, h);
    a.Step();
    a.lobby->InitItems();
    a.lobby->Activate(0);
    a.Step();
    auto* gate = WumoLibs::PopUp_Parental::Instance();
    ASSERT_NE(gate, nullptr);
    engine::Rect screen = a.camera->WorldRect();
    std::vector<engine::Node*> buttons = {a.lobby->TR_CornerLeft->FindChild("Settings"),
                                          a.lobby->TR_CornerRight->FindChild("Rate"),
                                          a.lobby->TR_CornerRight->FindChild("Share")};
    for (engine::Node* b : buttons) {
      ASSERT_NE(b, nullptr);
      a.TapWorld(b->Position().xy());
      a.StepSeconds(0.4f);
      ASSERT_TRUE(gate->IsShown()) << b->Name();
      engine::Vec3 c[4];
      // Corner 0 is used as the lower left and corner 2 as the upper right. The sides may overhang
      // by 0.05 units, top and bottom not at all.
      gate->TR_Content->GetComponent<engine::UIRect>()->GetWorldCorners(c);
      EXPECT_GE(c[0].x, screen.x - 0.05f) << b->Name() << " " << w;
      EXPECT_LE(c[2].x, screen.x + screen.w + 0.05f) << b->Name() << " " << w;
      EXPECT_GE(c[0].y, screen.y) << b->Name() << " " << w;
      EXPECT_LE(c[2].y, screen.y + screen.h) << b->Name() << " " << w;
      engine::Node* tip = gate->Image_Arrow->node()->FindChild("Point");
      EXPECT_NEAR(tip->Position().x, b->Position().x, 0.05f) << b->Name();
      EXPECT_NEAR(tip->Position().y, b->Position().y, 0.05f) << b->Name();
      // Closes the gate before the next pass, which has to reach another lobby button and see the
      // gate open afresh beside it.
      gate->Trigger_TouchBack();
      a.Step();
    }
  }
}

}  // namespace
}  // namespace popride
