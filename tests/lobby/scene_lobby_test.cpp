#include "lobby/scene_lobby.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "lib/local/manager_language.h"
#include "lobby/item_thumb.h"
#include "lobby_fixture.h"
#include "platform/core/sprite_renderer.h"
#include "platform/core/tween.h"

namespace popride {
namespace {

using engine::Vec2;

struct LobbyTest : ::testing::Test {
  testing::UserDir dir;
  std::unique_ptr<testing::LobbyApp> app;
  std::vector<std::string> chosen;  // gameIDs handed on with "LoadGame"

  void Launch(int w, int h, bool animated = false) {
    app = std::make_unique<testing::LobbyApp>(dir.path, w, h);
    ASSERT_NE(app->lobby, nullptr);
    app->Step();
    app->lobby->CallBack_Lobby = [this](const std::string& message, ItemMap* item) {
      if (message == "LoadGame" && item) chosen.push_back(item->dataGame.gameID);
    };
    app->lobby->InitItems();
    app->lobby->Activate(animated ? 1 : 0);
    app->Step();
  }
  void SetUp() override { Launch(2048, 1536); }

  // Items in list order must stand left to right, exactly one spacing apart.
  void ExpectEvenStrip() {
    const auto& items = app->lobby->Items();
    for (size_t i = 1; i < items.size(); ++i)
      EXPECT_NEAR(items[i]->node()->LocalPosition().x - items[i - 1]->node()->LocalPosition().x,
                  SceneLobby::kSpaceX, 1e-3);
  }
  // Drags one finger from x by `dx` world units in steps of `step`, one step per frame.
  void Drag(float y, float dx, float step, bool release = true, int finger = 0) {
    float ppu = app->PixelsPerUnit();
    Vec2 s = app->Screen({0, y});
    app->In().QueueTouchDown(finger, s.x, s.y);
    app->Step();
    float moved = 0;
    while (std::fabs(moved) < std::fabs(dx) - 1e-4f) {
      moved += step;
      app->In().QueueTouchMove(finger, s.x + moved * ppu, s.y);
      app->Step();
    }
    if (release) {
      app->In().QueueTouchUp(finger, s.x + moved * ppu, s.y);
      app->Step();
    }
  }
};

TEST_F(LobbyTest, OpensWithTheSecondWorldInTheCentreAndAllTenInOrder) {
  const auto& items = app->lobby->Items();
  ASSERT_EQ(items.size(), 10u);
  EXPECT_EQ(app->CentreItem()->dataGame.gameID, "Safari");
  EXPECT_NEAR(app->CentreItem()->node()->Position().x, 0, 1e-3);
  EXPECT_FLOAT_EQ(app->lobby->ContentScale(), 0.73f);  // 4:3 is a tablet
  ExpectEvenStrip();
  // Every world has a name, a record and a picture.
  for (auto& it : items) {
    EXPECT_FALSE(it->dataGame.gameID.empty());
    EXPECT_FALSE(it->dataGame.categoryTitle.empty());
    ASSERT_TRUE(it->SC_ItemThumb);
    EXPECT_TRUE(it->SC_ItemThumb->SR_Thumb->GetSprite()) << it->dataGame.gameID;
  }
}

// A world's name plate is a picture with words: each language shows its own, and a switch while
// the lobby is up changes every plate at once.
TEST_F(LobbyTest, EveryNamePlateShowsTheCurrentLanguagesPicture) {
  for (const char* lang : {"ru", "sp", "pt", "fr", "de", "en"}) {
    WumoLibs::ManagerLanguage::SetLanguage(lang, false, /*persist=*/false);
    app->Step();
    for (auto& it : app->lobby->Items()) {
      const std::string what = it->dataGame.gameID + " in " + lang;
      ASSERT_TRUE(it->Text_Name) << what;
      auto* sr = it->Text_Name->GetComponent<engine::SpriteRenderer>();
      ASSERT_NE(sr, nullptr) << what;
      ASSERT_TRUE(sr->GetSprite()) << what;
      EXPECT_EQ(sr->GetSprite()->path,
                "sprites/lobby/plate_" + it->dataGame.gameID + "_" + lang) << what;
      // Wider than the card it names would hang over the next world.
      const engine::Vec2 size = sr->GetSprite()->SizeUnits();
      EXPECT_GT(size.x, 1.9f) << what;
      EXPECT_LE(size.x, 4.3f) << what;
    }
  }
}

TEST_F(LobbyTest, TheStripWrapsEndlesslyInBothDirections) {
  struct Case {
    float dx, step;
  } drags[] = {{-60, -0.9f}, {120, 1.3f}, {-25, -0.2f}, {40, 2.5f}};
  float left = app->camera->WorldRect().x;
  float right = left + app->camera->WorldRect().w;
  for (const Case& c : drags) {
    Drag(-1, c.dx, c.step);
    app->StepSeconds(3);  // the fling runs out
    ExpectEvenStrip();
    const auto& items = app->lobby->Items();
    float half = 0.5f * SceneLobby::kSpaceX * app->lobby->ContentScale();
    EXPECT_LT(items.front()->node()->Position().x - half, left) << c.dx;
    EXPECT_GT(items.back()->node()->Position().x + half, right) << c.dx;
    // Still all ten, each once.
    std::vector<std::string> ids;
    for (auto& it : items) ids.push_back(it->dataGame.gameID);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    EXPECT_EQ(ids.size(), 10u);
  }
}

TEST_F(LobbyTest, AFlingGlidesWithShrinkingStepsThenEasesBackAndStops) {
  engine::Node* c = app->Container();
  Drag(-1, 1.5f, 0.5f, false);  // the last step was 0.5
  std::vector<float> steps;
  float x = c->LocalPosition().x;
  Vec2 s = app->Screen({1.5f, -1});
  app->In().QueueTouchUp(0, s.x, s.y);
  for (int i = 0; i < 60; ++i) {
    app->Step();
    float nx = c->LocalPosition().x;
    steps.push_back(nx - x);
    x = nx;
  }
  // The release keeps 70 % of the speed; each frame takes off 2 % of the last drag step.
  ASSERT_GT(steps.size(), 30u);
  EXPECT_NEAR(steps[0], 0.49f * 0.7f, 0.02f);
  for (int i = 1; i < 20; ++i)
    EXPECT_NEAR(steps[size_t(i - 1)] - steps[size_t(i)], 0.01f, 0.002f) << i;
  // Then it comes to rest.
  EXPECT_FALSE(app->lobby->Tracking());
  EXPECT_NEAR(steps.back(), 0, 1e-5);
}

TEST_F(LobbyTest, ASlowReleaseEasesBackInsteadOfGliding) {
  engine::Node* c = app->Container();
  Drag(-1, 0.6f, 0.06f);
  app->StepSeconds(0.5f);
  float rest = c->LocalPosition().x;
  app->StepSeconds(1);
  EXPECT_FLOAT_EQ(c->LocalPosition().x, rest);
  EXPECT_FALSE(app->lobby->Tracking());
}

TEST_F(LobbyTest, TouchesInTheTopPanelNeverDrag) {
  engine::Node* c = app->Container();
  float x0 = c->LocalPosition().x;
  Drag(6.2f, 5, 0.5f);
  app->StepSeconds(1);
  EXPECT_FLOAT_EQ(c->LocalPosition().x, x0);
}

TEST_F(LobbyTest, TheScrollSoundPlaysOncePerThreeAndAHalfUnits) {
  // 80 frames of 0.2 units, each 0.196 once the frame's damping is taken off: 15.7 units.
  Drag(-1, -16, -0.2f, false);
  EXPECT_EQ(app->Played("fx_scroll"), 4);
}

TEST_F(LobbyTest, ATapOpensTheWorldUnderTheFingerButADragNeverDoes) {
  struct Case {
    float pixels;
    bool opens;
  } cases[] = {{0, true}, {25, true}, {39, true}, {40, false}, {120, false}};
  for (const Case& c : cases) {
    chosen.clear();
    app->lobby->Activate(0);
    app->Step();
    ItemMap* item = app->CentreItem();
    Vec2 s = app->Screen({item->node()->Position().x, item->node()->Position().y});
    app->In().QueueTouchDown(0, s.x, s.y);
    app->Step();
    if (c.pixels > 0) {
      app->In().QueueTouchMove(0, s.x + c.pixels, s.y);
      app->Step();
    }
    // Lifted where the finger is now, over the same item.
    app->In().QueueTouchUp(0, s.x + c.pixels, s.y);
    app->StepSeconds(0.6f);
    if (c.opens) {
      EXPECT_EQ(chosen, std::vector<std::string>{"Safari"}) << c.pixels;
    } else {
      EXPECT_TRUE(chosen.empty()) << c.pixels;
    }
  }
}

TEST_F(LobbyTest, OneWorldPerHandOverAndTheLobbyComesBackWhenNobodyTookIt) {
  ItemMap* safari = app->CentreItem();
  ItemMap* next = app->lobby->Items()[2].Get();
  app->TapWorld(safari->node()->Position().xy());
  EXPECT_EQ(app->Played("fx_gameready1"), 1);
  EXPECT_FALSE(app->lobby->ShowsRunning());
  // A second world during the hand-over: nothing.
  app->lobby->Trigger_ButtonClick_Map_To_Game(next);
  app->TapWorld(next->node()->Position().xy());
  app->StepSeconds(0.5f);
  EXPECT_EQ(chosen, std::vector<std::string>{"Safari"});
  EXPECT_EQ(app->Played("fx_tx_good_one"), 1);
  // The app did not take it (the ride was not loaded yet): the lobby takes taps again.
  EXPECT_TRUE(app->lobby->ShowsRunning());
  EXPECT_FALSE(app->lobby->LockedClick());
  app->TapWorld(next->node()->Position().xy());
  app->StepSeconds(0.5f);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Safari", next->dataGame.gameID}));
}

TEST_F(LobbyTest, ATakenWorldLeavesTheLobbyLockedUntilItIsShownAgain) {
  app->lobby->CallBack_Lobby = [this](const std::string&, ItemMap* item) {
    chosen.push_back(item->dataGame.gameID);
    app->lobby->Hide(0);  // what the app does when the ride starts
  };
  app->TapWorld({0, app->CentreItem()->node()->Position().y});
  app->StepSeconds(0.5f);
  ASSERT_EQ(chosen.size(), 1u);
  EXPECT_FALSE(app->lobby->node()->ActiveSelf());
  EXPECT_FALSE(app->lobby->ShowsRunning());
  app->lobby->Activate(0);
  app->Step();
  EXPECT_TRUE(app->lobby->ShowsRunning());
  for (auto& it : app->lobby->Items()) EXPECT_TRUE(it->ButtonEnabled());
}

TEST_F(LobbyTest, AnimatedHideLiftsTheLobbyAwayAndActivateBringsItBack) {
  engine::Node* n = app->lobby->node();
  float y0 = n->LocalPosition().y;
  app->lobby->Hide(1);
  app->StepSeconds(0.2f);
  EXPECT_GT(n->LocalPosition().y, y0 + 5);
  EXPECT_TRUE(n->ActiveSelf());
  app->StepSeconds(0.3f);
  EXPECT_FALSE(n->ActiveSelf());
  app->lobby->Activate(1);
  EXPECT_FLOAT_EQ(n->LocalPosition().y, y0);
  // Animated show: the worlds pop in one after another.
  EXPECT_FLOAT_EQ(app->lobby->Items()[0]->node()->LocalScale().x, 0);
  app->StepSeconds(2);
  for (auto& it : app->lobby->Items()) EXPECT_FLOAT_EQ(it->node()->LocalScale().x, 1);
  EXPECT_GE(app->Played("fx_pop1"), 10);
}

TEST_F(LobbyTest, TheShowsLoopSwingsABalloonEveryFewSeconds) {
  auto swinging = [&] {
    int n = 0;
    for (auto& it : app->lobby->Items())
      if (std::fabs(it->SC_ItemThumb->TR_ItemBalloon->LocalRotation()) > 0.5f) ++n;
    return n;
  };
  int seen = 0;
  for (int i = 0; i < 64 * 9; ++i) {
    app->Step();
    seen = std::max(seen, swinging());
  }
  EXPECT_GE(seen, 1);
  // The swing ends upright.
  app->lobby->Hide(0);
  for (auto& it : app->lobby->Items()) it->DisableAnim();
  EXPECT_EQ(swinging(), 0);
}

TEST(LobbyPhone, APhoneGetsTheFullSizeStripAndNoBall) {
  testing::UserDir dir;
  testing::LobbyApp app(dir.path, 1280, 720);
  app.Step();
  app.lobby->InitItems();
  app.lobby->Activate(0);
  app.Step();
  EXPECT_FLOAT_EQ(app.lobby->ContentScale(), 1.0f);
  EXPECT_FALSE(app.lobby->SC_BallLine->node()->ActiveSelf());
  EXPECT_NEAR(app.Container()->LocalPosition().y, -1.324f, 1e-4);
  // The top panel spans the whole screen.
  EXPECT_GE(app.lobby->SR_TopPanelBack->Size().x, app.camera->WorldRect().w);
}

TEST_F(LobbyTest, TheBallRollsAgainstTheStripAndJumpsWhenTapped) {
  BallLine* ball = app->lobby->SC_BallLine.Get();
  ASSERT_TRUE(ball->IsActive());
  app->StepSeconds(1);
  EXPECT_TRUE(ball->CanMove());
  float x0 = ball->BallPosition().x;
  Drag(-1, 2, 0.5f, false);
  EXPECT_LT(ball->BallPosition().x, x0);  // the strip went right, the ball rolls left
  EXPECT_NEAR(x0 - ball->BallPosition().x, 0.4f * (2 - 0.01f * 3), 0.05f);
  int jumps = app->Played("fx_cartoonjump1");
  app->Tap(app->Screen(ball->TR_Ball->Position().xy()), 1);
  EXPECT_EQ(app->Played("fx_cartoonjump1"), jumps + 1);
}

TEST_F(LobbyTest, AnOpenPopupKeepsTheStripStill) {
  WumoLibs::PopUp_Parental::Activate({0, 0}, [](WumoLibs::PopUpAction) {});
  app->StepSeconds(0.3f);
  float x0 = app->Container()->LocalPosition().x;
  // On the backdrop, away from the gate's panel: the touch closes the gate and nothing else.
  Vec2 s = app->Screen({-9, -5});
  app->In().QueueTouchDown(0, s.x, s.y);
  app->Step();
  app->In().QueueTouchMove(0, s.x + 200, s.y);
  app->Step();
  app->In().QueueTouchUp(0, s.x + 200, s.y);
  app->StepSeconds(0.6f);
  EXPECT_FLOAT_EQ(app->Container()->LocalPosition().x, x0);
  EXPECT_TRUE(chosen.empty());
  EXPECT_FALSE(WumoLibs::PopUp_Parental::Instance()->IsShown());
}

TEST_F(LobbyTest, ADragBeforeTheBallRolledInBringsItIn) {
  app->lobby->Activate(1);  // the ball kicks in after 1.5 s
  app->Step();
  BallLine* ball = app->lobby->SC_BallLine.Get();
  EXPECT_FALSE(ball->CanMove());
  Drag(-1, 1, 0.5f);
  EXPECT_TRUE(ball->CanMove());
  float x = ball->TR_Ball->Position().x;
  EXPECT_GT(x, app->camera->WorldRect().x);
  EXPECT_LT(x, app->camera->WorldRect().x + app->camera->WorldRect().w);
}

}  // namespace
}  // namespace popride
