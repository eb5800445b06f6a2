// The grown-ups' popups as the game authors them (templates/ui/PopUps), with the lobby in front.
#include "lib/ui/grownup_popups.h"

#include <gtest/gtest.h>

#include "lib/local/manager_language.h"
#include "lib/persisted_keys.h"
#include "lib/ui/screen_buttons.h"
#include "lobby/lobby_fixture.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"

namespace {

using nlohmann::json;
using popride::testing::LobbyApp;
using popride::testing::UserDir;
using WumoLibs::LinkOpener;
using WumoLibs::ManagerAnalytics;
using WumoLibs::ManagerSounds;
using WumoLibs::PopUp_Rate;
using WumoLibs::PopUp_Settings;
using WumoLibs::PopUp_Share;

// The lobby and popups with analytics ready; links may leave (as past the gate).
struct GrownUps : LobbyApp {
  // Analytics is added after the lobby exists and gets two frames before any test runs. The way
  // out is opened last, and since closing a popup can shut it, a test that goes on to use links
  // must open it again.
  explicit GrownUps(const std::string& dir) : LobbyApp(dir, 2048, 1536) {
    root->CreateChild("ManagerAnalytics")->AddComponent<ManagerAnalytics>();
    Step(2);
    LinkOpener::GateOpened();
  }
  // Returns the analytics events of one name in the order they were recorded. The type is compared
  // first, so the name is read only from analytics events; reading a missing key of a const json
  // object is not allowed.
  std::vector<json> Sent(const std::string& name) const {
    std::vector<json> out;
    for (auto& ev : events)
      if (ev.value("type", "") == "analytics" && ev["name"] == name) out.push_back(ev);
    return out;
  }
  // Keeps the recorded order, so back() is the latest link.
  std::vector<json> Links() const {
    std::vector<json> out;
    for (auto& ev : events)
      if (ev.value("type", "") == "link") out.push_back(ev);
    return out;
  }
  // Presses a button (its path under "PopUps") as the UI does: its click calls reach the popup.
  void Press(const std::string& path) {
    engine::Node* popups = root->FindDeep("PopUps");
    // A failed ASSERT leaves only this helper, not the test that called it; the test then runs on
    // with the button not pressed.
    ASSERT_NE(popups, nullptr);
    engine::Node* n = popups->Find(path);
    ASSERT_NE(n, nullptr) << path;
    auto* b = n->GetComponent<WumoLibs::ButtonScale>();
    ASSERT_NE(b, nullptr) << path;
    // Calls the click handler directly, with no hit test or press animation. Whether the button is
    // enabled is therefore decided by the button itself.
    b->OnPointerClick({});
    Step(1);
  }
};

TEST(SettingsPopup, ClosingSendsTheSwitchesOnlyWhenOneReallyChanged) {
  UserDir dir;
  GrownUps g(dir.path);
  PopUp_Settings* s = PopUp_Settings::Instance();
  ASSERT_NE(s, nullptr);
  // Opened and closed untouched; then music off and on again.
  PopUp_Settings::Activate();
  g.Step(10);
  EXPECT_TRUE(s->IsShown());
  s->Trigger_ButtonClick_Close();
  EXPECT_FALSE(s->IsShown());
  PopUp_Settings::Activate();
  g.Press("Settings/Panel/Music/Switch");
  g.Press("Settings/Panel/Music/Switch");
  s->Trigger_ButtonClick_Close();
  EXPECT_TRUE(g.Sent("p_set_cl").empty());
  // Each press of a switch is reported at once, even when the second undoes the first. The closing
  // report compares the end state with the one at opening, so here it is absent.
  EXPECT_EQ(g.Sent("p_set_s").size(), 2u);

  // Effects off: "music_effects" as 1 and 0.
  int closed = -1;
  // closed starts at -1, so the 0 expected below also proves that the callback ran.
  PopUp_Settings::Activate([&](int v) { closed = v; });
  g.Press("Settings/Panel/Effects/Switch");
  EXPECT_FALSE(s->Toggle_Effects->ActiveSelf());
  EXPECT_TRUE(s->Toggle_Music->ActiveSelf());
  s->Trigger_ButtonClick_Close();
  auto cl = g.Sent("p_set_cl");
  ASSERT_EQ(cl.size(), 1u);
  EXPECT_EQ(cl[0]["params"], (json{{"s", "1_0"}}));
  EXPECT_EQ(closed, 0);
  EXPECT_FALSE(LinkOpener::IsGateOpen());  // closing the popup closes the way out
  // The language chooser sits in its place.
  ASSERT_TRUE(s->GO_Languages);
  ASSERT_EQ(s->GO_Languages->ChildCount(), 1u);
  EXPECT_NE(s->GO_Languages->GetComponentInChildren<WumoLibs::LanguageChooser>(true), nullptr);
}

TEST(SettingsPopup, TheMusicSwitchActsOnThePlayingMusicAndTheSwitchesSurviveARestart) {
  UserDir dir;
  {
    // The inner scope destroys the first app before the second is built. The directory belongs to
    // the outer scope, so the second app starts from what the first one stored.
    GrownUps g(dir.path);
    auto* music = ManagerSounds::PlayBackground("music_lobby", 0, 0, 0.6f);
    ASSERT_NE(music, nullptr);
    g.Step(2);
    EXPECT_GT(music->Source()->Volume(), 0.5f);
    PopUp_Settings::Activate();
    g.Press("Settings/Panel/Music/Switch");
    EXPECT_FLOAT_EQ(music->Source()->Volume(), 0.0f);  // at once, still playing
    // Switching music off mutes the source and does not stop it, so the track is still found as
    // playing.
    EXPECT_EQ(ManagerSounds::GetPlayingAudioSource("music_lobby"), music);
    // Statistics and kiosk start off, unlike music and effects, so one press turns each of them
    // on.
    g.Press("Settings/Panel/Stats/Switch");
    g.Press("Settings/Panel/Kiosk/Switch");
    PopUp_Settings::Instance()->Trigger_ButtonClick_Close();
  }
  GrownUps again(dir.path);
  EXPECT_FALSE(ManagerSounds::SoundOnBackgrounds());
  EXPECT_TRUE(ManagerSounds::SoundOnEffects());
  EXPECT_TRUE(ManagerAnalytics::ShareStats());
  EXPECT_EQ(again.store->GetInt(WumoLibs::PersistedKeys::kKiosk, 0), 1);
  // The managers were checked above; from here the popup must show the same stored values on its
  // switches. Effects was never touched and stays on.
  PopUp_Settings::Activate();
  PopUp_Settings* s = PopUp_Settings::Instance();
  EXPECT_FALSE(s->Toggle_Music->ActiveSelf());
  EXPECT_TRUE(s->Toggle_Effects->ActiveSelf());
  EXPECT_TRUE(s->Toggle_Stats->ActiveSelf());
  EXPECT_TRUE(s->Toggle_Kiosk->ActiveSelf());
}

TEST(SettingsPopup, TheTermsButtonIsCentredAndOpensThePrivacyPage) {
  UserDir dir;
  GrownUps g(dir.path);
  PopUp_Settings* s = PopUp_Settings::Instance();
  EXPECT_FLOAT_EQ(s->RT_ButtonTerms->AnchoredPosition().x, 0);
  // TermsUrl() hands out a reference, so this replaces the address in place. The web list is then
  // built from the same value, before the button is pressed.
  PopUp_Settings::TermsUrl() = "https://popride.example.org/privacy";
  LinkOpener::Config().web = {PopUp_Settings::TermsUrl()};
  PopUp_Settings::Activate();
  g.Press("Settings/Panel/Terms");
  auto links = g.Links();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0]["url"], "https://popride.example.org/privacy");
  EXPECT_EQ(links[0]["result"], "recorded");
  EXPECT_EQ(g.Played("fx_page17"), 1);
}

TEST(SharePopup, AShareButtonReportsItsIdAndThePopupWaitsForTheFocusToReturn) {
  // The id is the second part of the name when split at underscores: "word_id_more" gives "id",
  // and a name with no underscore gives an empty id.
  EXPECT_EQ(PopUp_Share::TargetId("share_email"), "email");
  EXPECT_EQ(PopUp_Share::TargetId("word_id_more"), "id");
  EXPECT_EQ(PopUp_Share::TargetId("noid"), "");

  UserDir dir;
  GrownUps g(dir.path);
  PopUp_Share* s = PopUp_Share::Instance();
  ASSERT_NE(s, nullptr);
  // The text holds a space, an ampersand, a colon and an exclamation mark to exercise the escaping
  // in the mail link.
  PopUp_Share::Activate("Pop Ride & friends: fun!");
  g.Step(10);
  g.Press("Share/Panel/share_email");
  auto clicks = g.Sent("p_s_c");
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["params"], (json{{"id", "email"}}));
  // One press locks all the share buttons, not just the one pressed, so a second share cannot
  // start while the first is under way.
  for (auto& b : s->arrayButtons) EXPECT_FALSE(b->buttonEnabled);
  auto links = g.Links();
  ASSERT_EQ(links.size(), 1u);
  // The ampersand in the text must become %26, because a bare one would begin a new field of the
  // mailto link and cut the body short.
  EXPECT_EQ(links[0]["url"],
            "mailto:?subject=Pop%20Ride&body=Pop%20Ride%20%26%20friends%3A%20fun%21");
  g.Press("Share/Panel/share_copy");  // disabled: nothing
  EXPECT_EQ(g.Sent("p_s_c").size(), 1u);

  // Neither time passing nor losing the focus closes the popup. It closes when the focus comes
  // back, within the notification itself, with no frame stepped.
  g.StepSeconds(3);
  EXPECT_TRUE(s->IsShown());  // the mail program is up
  g.app->GetAppEvents().NotifyFocus(false);
  g.Step(1);
  EXPECT_TRUE(s->IsShown());
  g.app->GetAppEvents().NotifyFocus(true);
  EXPECT_FALSE(s->IsShown());

  // Copying: the popup closes and an alert says where the text went.
  LinkOpener::GateOpened();
  PopUp_Share::Activate("Pop Ride");
  // Activating again unlocks the buttons that the previous share had locked.
  for (auto& b : s->arrayButtons) EXPECT_TRUE(b->buttonEnabled);
  g.Press("Share/Panel/share_copy");
  EXPECT_FALSE(s->IsShown());
  EXPECT_TRUE(WumoLibs::PopUp_Alert::Instance()->IsShown());
  // Copying is recorded as a link event too, told apart by its action.
  EXPECT_EQ(g.Links().back()["action"], "copy");
}

TEST(RatePopup, RatingRecordsTheTripAndOpensTheSoftwareCentre) {
  UserDir dir;
  GrownUps g(dir.path);
  // Set to a non-zero value that the shown callback clears, so finding 0 after Activate proves the
  // callback ran.
  WumoLibs::ManagerApp::GoOutTimeSnap() = 5;
  PopUp_Rate::CallBackShown() = [] { WumoLibs::ManagerApp::GoOutTimeSnap() = 0; };
  int leaving = 0;
  PopUp_Rate::CallBackLeaving() = [&] { ++leaving; };
  std::vector<std::string> banner;
  // to_string writes six decimals, such as "0.540000"; the first four characters give "0.54",
  // which avoids comparing floats.
  WumoLibs::OtherAppsBanner::Show() = [&](const std::string& id, float delay) {
    banner.push_back(id + "@" + std::to_string(delay).substr(0, 4));
  };
  WumoLibs::OtherAppsBanner::Hide() = [&] { banner.push_back("hide"); };
  PopUp_Rate::Activate();
  // Checked without stepping a frame: the banner is asked for inside Activate, exactly once.
  EXPECT_EQ(banner, std::vector<std::string>{"rate@0.54"});
  EXPECT_EQ(WumoLibs::ManagerApp::GoOutTimeSnap(), 0);
  EXPECT_EQ(g.Sent("p_r_s").size(), 1u);
  g.Press("Rate/Panel/RateButton");
  // One press runs the leaving callback, reports the click, opens the link, closes the popup and
  // hides the banner.
  EXPECT_EQ(leaving, 1);
  EXPECT_EQ(g.Sent("p_r_c").size(), 1u);
  ASSERT_EQ(g.Links().size(), 1u);
  EXPECT_EQ(g.Links()[0]["url"], "appstream://io.github.popride.PopRide");
  EXPECT_FALSE(PopUp_Rate::Instance()->IsShown());
  EXPECT_EQ(banner.back(), "hide");
}

TEST(GrownUpButtons, TheGateReportsItsScreenAndLinksMayLeaveOnlyPastIt) {
  UserDir dir;
  GrownUps g(dir.path);
  // Undoes the opening done by the fixture, so the check after the gate is passed cannot succeed
  // by leftover state.
  LinkOpener::GateClosed();
  auto* gate = WumoLibs::PopUp_Parental::Instance();
  ASSERT_NE(gate, nullptr);
  g.lobby->Trigger_ButtonClick_Settings(g.lobby->node()->FindDeep("Settings"));
  g.Step(2);
  ASSERT_TRUE(gate->IsShown());
  EXPECT_FALSE(LinkOpener::IsGateOpen());
  int screens = 0;
  // Each comparison adds 1 or 0, so this counts how often the gate's screen was reported. Once is
  // right, even though several frames may have run.
  for (auto& ev : g.events)
    screens += ev.value("type", "") == "analytics_screen" && ev["name"] == "p_p";
  EXPECT_EQ(screens, 1);
  // Enters the asked digits in order, finding each button by its value because the pad differs
  // from one opening to the next. The break moves on to the next digit after a single click.
  for (int i = 0; i < 3; ++i)
    for (auto& b : gate->arrayAnswers)
      if (b->answerValue == gate->Values()[size_t(i)]) {
        gate->Trigger_ButtonClick(b.Get());
        break;
      }
  // The gate answers only after its success flash, so the settings appear some time after the last
  // digit. One second is enough for that.
  g.StepSeconds(1);
  EXPECT_TRUE(PopUp_Settings::Instance()->IsShown());
  EXPECT_TRUE(LinkOpener::IsGateOpen());
}

}  // namespace
