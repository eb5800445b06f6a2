// The minigame test scene (assets/scenes/MinigameTest.json) as a grown-up uses it: taps on the
// menu's buttons, a minigame solved by drags, the back button, and the straight start the
// command line asks for.
#include "dev/minigame_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "content/data_level.h"
#include "lib/ui/screen_buttons.h"
#include "minigames/framework/child_helper.h"
#include "minigames/framework/item_drag.h"
#include "minigames/framework/item_place.h"
#include "minigames/framework/mini_game_base.h"
#include "minigames/minigame_catalog.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/resources.h"
#include "platform/core/scenes.h"
#include "platform/core/ui.h"
#include "platform/core/world.h"
#include "platform/headless/audio_record.h"
#include "ride/level_manager.h"
#include "support/game_env.h"
#include "vehicles/vehicle_base.h"

namespace popride::testing {
namespace {

using WumoLibs::ButtonScale;

// Opens the minigame test scene in a fresh headless app and works it with queued touches. Open
// boots the engine, starts collecting the minigame_ events and finds the preview component; Tap
// and DragWorld then turn buttons and world points into screen touches and step the frames that
// handle them. Tests judge the outcome by the preview's getters and by the collected events, which
// pile up until the next Open. A second Open shuts the first app down, so pointers taken from the
// scene before must not be used after it.
class MinigamePreviewTest : public test::GameTest {
 protected:
  // StepUntil and spawnGap turn seconds into frames with this, so it has to match the length of a
  // frame in env.
  static constexpr float kDt = 1.0f / 64;

  engine::Engine* app = nullptr;
  MinigamePreview* preview = nullptr;
  std::vector<nlohmann::json> events;

  // The scene as `popride --scene MinigameTest` opens it; `straight` as --minigame does.
  void Open(const MinigamePreview::Request* straight = nullptr, int w = 2048, int h = 1536) {
    // The last app goes before the journal is cleared: its listener writes there.
    env.Shutdown();
    events.clear();
    app = &env.Boot(
        {.width = w, .height = h, .seed = 5, .scene = "", .camera = "", .capture = false});
    engine::Sinks().listeners.push_back([this](const nlohmann::json& ev) {
      // rfind from position 0 can match only at the start, so this is a prefix test:
      // minigame_preview_play is kept, sound is not.
      if (ev.value("type", "").rfind("minigame_", 0) == 0) events.push_back(ev);
    });
    if (straight) {
      // The callback runs later, while the scene loads, when this block has ended; it therefore
      // captures its own copy of the request.
      MinigamePreview::Request r = *straight;
      // Registered before the load begins, so the request reaches the preview as soon as its scene
      // is there.
      app->Scenes().AddSceneLoaded([r](engine::Scene* s) {
        if (auto* p = s->FindComponent<MinigamePreview>()) p->PlayStraight(r);
      });
    }
    app->Scenes().LoadSceneAsync("MinigameTest");
    // The load moves on as frames are stepped, so it is given up to a second of them.
    ASSERT_TRUE(StepUntil([this] { return app->Scenes().IsLoaded("MinigameTest"); }, 1));
    preview = app->Scenes().GetScene("MinigameTest")->FindComponent<MinigamePreview>();
    ASSERT_NE(preview, nullptr);
    Step(2);  // it starts, and the UI is laid out with its menu
  }

  void Step(int frames = 1) { env.Step(frames); }
  void StepSeconds(float s) { env.Seconds(s); }
  // Steps until `done` holds, at most `seconds`; whether it did.
  bool StepUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested before each step, so one that already holds costs no frame. One
    // second is 64 steps at most.
    for (int i = 0; i < int(seconds / kDt) && !done(); ++i) Step();
    return done();
  }

  // Copies in the order they arrived, so back() is the newest event of that type.
  std::vector<nlohmann::json> Events(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (const auto& e : events)
      if (e.value("type", "") == type) out.push_back(e);
    return out;
  }

  // A finger tap on a UI button, at the centre of where it is drawn.
  void Tap(ButtonScale* b) {
    ASSERT_NE(b, nullptr);
    Step();  // a button that just came up is laid out at the start of the next frame
    const engine::Vec2 c = b->node()->GetComponent<engine::UIRect>()->ScreenRect().Center();
    // Down and up go into separate frames, so the button sees a press and then a release. With the
    // layout step a tap takes three frames.
    app->GetInput().QueueTouchDown(0, c.x, c.y);
    Step();
    app->GetInput().QueueTouchUp(0, c.x, c.y);
    Step();
  }

  void DragWorld(engine::Vec3 from, engine::Vec3 to) {
    engine::Camera* cam = engine::Camera::Main();
    auto& in = app->GetInput();
    engine::Vec3 s = cam->WorldToScreenPoint(from);
    in.QueueTouchDown(0, s.x, s.y);
    Step();
    // Eight small moves, one a frame, so the item is seen travelling and does not jump from start
    // to end.
    for (int i = 1; i <= 8; ++i) {
      engine::Vec3 p = cam->WorldToScreenPoint(engine::Lerp(from, to, float(i) / 8));
      in.QueueTouchMove(0, p.x, p.y);
      Step();
    }
    engine::Vec3 e = cam->WorldToScreenPoint(to);
    in.QueueTouchUp(0, e.x, e.y);
    Step();
  }

  // Drags every ready item of the minigame on screen into its own place, until it is won.
  void Solve() {
    auto* game = dynamic_cast<MiniGameBase*>(preview->Current());
    ASSERT_NE(game, nullptr);
    // The cap turns a game that cannot be won into a failed test and not an endless loop.
    for (int round = 0; round < 40 && !game->IsClosing(); ++round) {
      bool dragged = false;
      for (auto& d : game->Dragables()) {
        // Items still coming in or on their way back are passed over and found again in a later
        // round.
        if (!d || d->state != ItemDrag::Ready) continue;
        for (auto& p : game->Places()) {
          // A place takes part when it has the item's id and is in state 1, the state in which
          // places wait for their item.
          if (!p || p->placeID != d->objectID || p->state != 1) continue;
          engine::Vec3 target = p->node()->Position();
          // One unit above the place's origin, the same point the fixture's DragTo aims at.
          target.y += 1.0f;
          DragWorld(d->node()->Position(), target);
          dragged = true;
          break;
        }
        // One drag a round: the states have to be read afresh once the drop has played out.
        if (dragged) break;
      }
      // Two seconds let a drop settle; with nothing ready, half a second is enough before looking
      // again.
      StepSeconds(dragged ? 2.0f : 0.5f);
    }
    EXPECT_TRUE(game->IsClosing()) << "the minigame was not won";
  }

  // The minigames whose template is there (at least Sizes).
  std::vector<std::string> Present() const {
    std::vector<std::string> out;
    // Asks for the template file itself, so the tests follow whichever minigames are there.
    for (const auto& id : KnownMinigameIds())
      if (app->GetResources().FileExists(MinigameTemplatePath(id), ".json")) out.push_back(id);
    return out;
  }
};

TEST_F(MinigamePreviewTest, MenuHasAButtonPerMinigameWorldAndSetAndOnlyPresentOnesPlay) {
  Open();
  EXPECT_TRUE(preview->MenuShown());
  EXPECT_EQ(preview->Current(), nullptr);
  const std::vector<std::string> present = Present();
  // The tests below play Sizes, so its absence is reported here first.
  ASSERT_NE(std::find(present.begin(), present.end(), "Sizes"), present.end());
  for (const auto& id : KnownMinigameIds()) {
    ButtonScale* b = preview->MinigameButton(id);
    ASSERT_NE(b, nullptr) << id;
    const bool there = std::find(present.begin(), present.end(), id) != present.end();
    EXPECT_EQ(b->buttonEnabled, there) << id;
    // A button that is off must also stop catching touches, not just carry the flag.
    EXPECT_EQ(b->GetComponent<engine::UIImage>()->RaycastTarget(), there) << id;
  }
  EXPECT_NE(preview->WorldButton(""), nullptr) << "the plain sky";
  for (const auto& w : MinigameWorldIds()) EXPECT_NE(preview->WorldButton(w), nullptr) << w;
  for (const char* s : {"letters", "numbers", "colors", "shapes", "pictures"})
    EXPECT_NE(preview->SetButton(s), nullptr) << s;
  EXPECT_NE(preview->AirborneButton(true), nullptr);
  EXPECT_NE(preview->AirborneButton(false), nullptr);

  // Every button lies on the screen, none over another, even on the narrowest (4:3) screen.
  std::vector<engine::Rect> rects;
  std::vector<ButtonScale*> buttons;
  preview->node()->GetScene()->FindComponents(buttons, false);
  for (ButtonScale* b : buttons) {
    // Hidden buttons are not drawn, so their rectangles may lie anywhere.
    if (!b->node()->ActiveInHierarchy()) continue;
    engine::Rect r = b->node()->GetComponent<engine::UIRect>()->ScreenRect();
    EXPECT_GE(r.x, 0) << b->node()->Name();
    EXPECT_LE(r.x + r.w, 2048) << b->node()->Name();
    EXPECT_GE(r.y, 0) << b->node()->Name();
    EXPECT_LE(r.y + r.h, 1536) << b->node()->Name();
    // Each button is compared with those before it, which covers every pair once.
    for (const auto& o : rects) {
      // Two rectangles are apart when one lies wholly to one side of the other. Touching edges
      // pass: a button at x 100, 50 wide, and its neighbour at 150 do not overlap.
      const bool apart =
          r.x >= o.x + o.w || o.x >= r.x + r.w || r.y >= o.y + o.h || o.y >= r.y + r.h;
      EXPECT_TRUE(apart) << b->node()->Name() << " overlaps another button";
    }
    rects.push_back(r);
  }
  // Guards the loop above: with few or no buttons found, the overlap check would pass without
  // having tested anything.
  EXPECT_GE(rects.size(), KnownMinigameIds().size() + 10 + 6 + 2);

  // A minigame whose template is missing cannot be started, from its button or by id.
  for (const auto& id : KnownMinigameIds()) {
    if (std::find(present.begin(), present.end(), id) != present.end()) continue;
    // Both ways in are tried, the tap and the direct call; neither may leave the menu or write a
    // play event.
    Tap(preview->MinigameButton(id));
    EXPECT_FALSE(preview->Play(id)) << id;
    EXPECT_TRUE(preview->MenuShown()) << id;
  }
  EXPECT_FALSE(preview->Play("NoSuchGame"));
  EXPECT_TRUE(Events("minigame_preview_play").empty());
  EXPECT_EQ(preview->Current(), nullptr);
}

TEST_F(MinigamePreviewTest, AMinigameButtonBuildsItWithElementsOfTheChosenSet) {
  Open();
  for (const char* set : {"letters", "numbers", "colors", "shapes", "pictures"}) {
    SCOPED_TRACE(set);
    // The set is chosen first, because the minigame button starts at once with whatever set is
    // current.
    Tap(preview->SetButton(set));
    EXPECT_EQ(preview->Set(), set);
    Tap(preview->MinigameButton("Sizes"));
    auto* game = dynamic_cast<MiniGameBase*>(preview->Current());
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->minigameID, "Sizes");
    EXPECT_FALSE(preview->MenuShown());
    EXPECT_TRUE(preview->BackButton()->node()->ActiveInHierarchy());

    auto level = SavedConent::DataLevel::Load(set);
    ASSERT_NE(level, nullptr);
    std::set<std::string> ids, inSet;
    for (const auto& e : level->arrayElements) inSet.insert(e.elementID);
    for (const auto& e : game->PoppedBalloons()) {
      EXPECT_TRUE(inSet.count(e.elementID)) << e.elementID;
      ids.insert(e.elementID);
    }
    // The ids are in a set, so an element handed over twice counts once and cannot make up the
    // number needed.
    EXPECT_GE(int(ids.size()), game->ElementsNeeded()) << "distinct elements, enough of them";
    auto played = Events("minigame_preview_play");
    ASSERT_FALSE(played.empty());
    // Events pile up over the five sets, so the newest one belongs to this round.
    EXPECT_EQ(played.back()["set"], set);
    EXPECT_EQ(played.back()["minigame"], "Sizes");

    // The game stands in the free area right of the stand-in car.
    const engine::Bounds b = preview->MinigameBounds();
    // Sizes has all its pieces in by about 4.2 s; before that, some places would not stand where
    // they belong.
    StepSeconds(4.5f);
    for (auto& p : game->Places()) {
      // Extents are half sizes: a centre of 2.87 with an extent of 6.87 runs from -4 to 9.74.
      EXPECT_GT(p->node()->Position().x, b.center.x - b.extents.x);
      EXPECT_LT(p->node()->Position().x, b.center.x + b.extents.x);
    }
    Tap(preview->BackButton());
    EXPECT_TRUE(preview->MenuShown());
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(MinigamePreviewTest, AirborneComesFromTheToggleOrTheWorld) {
  Open();
  // Plays Sizes once and returns the seconds between its first two places coming on screen, or -1
  // when fewer than two came within 3 s. It goes back to the menu, so it can be called again.
  auto spawnGap = [this](bool expectAirborne) {
    const size_t before = Events("minigame_preview_play").size();
    Tap(preview->MinigameButton("Sizes"));
    auto played = Events("minigame_preview_play");
    EXPECT_EQ(played.size(), before + 1);
    // Without a new event, back() would read an older one or an empty list.
    if (played.size() == before + 1) {
      EXPECT_EQ(played.back()["airborne"], expectAirborne);
    }
    // Airborne boxes come down quicker one after another than boxes landing on the ground.
    std::vector<float> spawned;
    for (int i = 0; i < int(3.0f / kDt); ++i) {
      Step();
      auto* game = dynamic_cast<MiniGameBase*>(preview->Current());
      int shown = 0;
      for (auto& p : game->Places()) shown += p && p->node()->ActiveInHierarchy();
      // Adds one entry a frame at most, so two places that came in the same frame would be
      // recorded one frame apart, 1/64 s.
      if (shown > int(spawned.size())) spawned.push_back(float(i) * kDt);
    }
    Tap(preview->BackButton());
    return spawned.size() >= 2 ? spawned[1] - spawned[0] : -1.0f;
  };

  EXPECT_FALSE(preview->Airborne());
  const float ground = spawnGap(false);
  Tap(preview->AirborneButton(true));
  EXPECT_TRUE(preview->Airborne());
  const float air = spawnGap(true);
  EXPECT_GT(ground, 0);
  // Needed beside the comparison below, since a failed measurement of -1 would also be less than
  // the ground gap.
  EXPECT_GT(air, 0);
  EXPECT_LT(air, ground);

  // An airborne world sets the flag and stands behind, with its vehicle; the plain sky goes.
  Tap(preview->AirborneButton(false));
  Tap(preview->WorldButton("Air"));
  ASSERT_TRUE(StepUntil([this] { return preview->WorldReady(); }, 2));
  ASSERT_NE(preview->Level(), nullptr);
  EXPECT_TRUE(preview->Level()->IsAirborne());
  EXPECT_TRUE(preview->Airborne());
  ASSERT_NE(preview->Vehicle(), nullptr);
  EXPECT_FALSE(preview->node()->GetScene()->Root()->Find("Sky")->ActiveSelf());
  // The free area is the ride's: from the level's minigame floor, right of the vehicle.
  const engine::Bounds b = preview->MinigameBounds();
  // Centre minus extent is the lower edge, which has to lie on the level's floor.
  EXPECT_NEAR(b.center.y - b.extents.y, preview->Level()->MinigameBottomPoint().y, 1e-4);
  EXPECT_GT(b.center.x - b.extents.x, preview->Vehicle()->StartPos().x);
  // The gap itself is not needed here; the call checks the airborne flag in the play event.
  spawnGap(true);
  auto played = Events("minigame_preview_play");
  EXPECT_EQ(played.back()["world"], "Air");

  // A choice made after the world's wins; a ground world takes its own flag again.
  Tap(preview->AirborneButton(false));
  EXPECT_FALSE(preview->Airborne());
  // Switched on just before a ground world is picked, so the flag has to be cleared by the world.
  // Whichever was chosen last decides.
  Tap(preview->AirborneButton(true));
  Tap(preview->WorldButton("Jungle"));
  ASSERT_TRUE(StepUntil([this] { return preview->WorldReady(); }, 2));
  EXPECT_FALSE(preview->Airborne());
  Step(3);
  EXPECT_FALSE(app->Scenes().IsLoaded("Air")) << "the world before is let go";

  // Back to the plain sky.
  Tap(preview->WorldButton(""));
  Step(3);
  EXPECT_FALSE(app->Scenes().IsLoaded("Jungle"));
  EXPECT_TRUE(preview->node()->GetScene()->Root()->Find("Sky")->ActiveSelf());
  EXPECT_EQ(preview->Vehicle(), nullptr);
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

TEST_F(MinigamePreviewTest, AWorldChosenWhileAnotherLoadsIsTheOneThatStays) {
  Open();
  Tap(preview->WorldButton("Safari"));
  // No wait between the taps, so each world is asked for within a few frames of the one before.
  Tap(preview->WorldButton("Dino"));
  Tap(preview->WorldButton("Sea"));
  ASSERT_TRUE(StepUntil([this] { return preview->WorldReady(); }, 2));
  Step(4);
  EXPECT_EQ(preview->World(), "Sea");
  EXPECT_TRUE(app->Scenes().IsLoaded("Sea"));
  EXPECT_FALSE(app->Scenes().IsLoaded("Safari"));
  EXPECT_FALSE(app->Scenes().IsLoaded("Dino"));
  std::vector<VehicleBase*> vehicles;
  // Searches every loaded scene, so a vehicle left behind by one of the dropped worlds would show
  // up.
  for (const auto& s : app->GetWorld().Scenes()) s->FindComponents(vehicles, false);
  EXPECT_EQ(vehicles.size(), 1u);

  // The world's own set goes with it.
  Tap(preview->SetButton("Sea"));
  EXPECT_EQ(preview->Set(), "Sea");
  Tap(preview->MinigameButton("Sizes"));
  auto played = Events("minigame_preview_play");
  ASSERT_EQ(played.size(), 1u);
  EXPECT_EQ(played[0]["set"], "Sea");
  EXPECT_EQ(played[0]["world"], "Sea");
  Tap(preview->BackButton());
  // Leaving Sea also drops its set, and the choice falls back to pictures.
  Tap(preview->WorldButton("Farm"));
  EXPECT_EQ(preview->World(), "Farm");
  EXPECT_EQ(preview->Set(), "pictures") << "another world's set does not stay chosen";
}

TEST_F(MinigamePreviewTest, SolvingTheMinigameBringsTheMenuBack) {
  Open();
  Tap(preview->SetButton("numbers"));
  Tap(preview->MinigameButton("Sizes"));
  StepSeconds(4.5f);
  Solve();
  // The menu returns only after the closing has played, hence the long limit.
  ASSERT_TRUE(StepUntil([this] { return preview->MenuShown(); }, 8));
  EXPECT_EQ(preview->Finished(), 1);
  EXPECT_EQ(Events("minigame_preview_finished").size(), 1u);
  EXPECT_FALSE(preview->BackButton()->node()->ActiveInHierarchy());
  // The finished game goes away by itself; the next one starts from the menu.
  StepSeconds(3);
  std::vector<MinigameManager*> games;
  // Looks through every scene, as a finished game left anywhere would still be running.
  for (const auto& s : app->GetWorld().Scenes()) s->FindComponents(games);
  EXPECT_TRUE(games.empty());
  Tap(preview->MinigameButton("Sizes"));
  EXPECT_NE(preview->Current(), nullptr);
  // The first play is counted too, as the events are not cleared in between.
  EXPECT_EQ(Events("minigame_preview_play").size(), 2u);
}

TEST_F(MinigamePreviewTest, TheBackButtonAbandonsTheMinigame) {
  Open();
  Tap(preview->MinigameButton("Sizes"));
  // Sizes is still bringing in its pieces at 2 s, so the game is left with steps of its own
  // pending.
  StepSeconds(2);
  ASSERT_NE(preview->Current(), nullptr);
  Tap(preview->BackButton());
  EXPECT_TRUE(preview->MenuShown());
  EXPECT_EQ(preview->Current(), nullptr);
  // Long enough for such a pending step or a late finish to show itself.
  StepSeconds(8);
  std::vector<MinigameManager*> games;
  for (const auto& s : app->GetWorld().Scenes()) s->FindComponents(games);
  EXPECT_TRUE(games.empty());
  EXPECT_EQ(preview->Finished(), 0) << "no finish after leaving, as in a ride";
  EXPECT_EQ(Events("minigame_preview_back").size(), 1u);
  // The hand belongs to the scene and not to the minigame's template, so removing the game must
  // not take it along.
  ASSERT_NE(ChildHelper::Instance(), nullptr) << "the scene's hint hand stays";
}

TEST_F(MinigamePreviewTest, TheCommandLineOpensStraightIntoAMinigame) {
  // In order the minigame, set, world and airborne flag, as the play event below reports them.
  MinigamePreview::Request r{"Sizes", "letters", "Jungle", false};
  Open(&r);
  // The world has to load before the game starts, so the play event is awaited and not expected at
  // once.
  ASSERT_TRUE(StepUntil([this] { return !Events("minigame_preview_play").empty(); }, 3));
  auto played = Events("minigame_preview_play");
  EXPECT_EQ(played[0]["minigame"], "Sizes");
  EXPECT_EQ(played[0]["set"], "letters");
  EXPECT_EQ(played[0]["world"], "Jungle");
  EXPECT_EQ(played[0]["airborne"], false) << "Jungle is a ground world";
  EXPECT_FALSE(preview->MenuShown());
  EXPECT_TRUE(Events("minigame_preview_menu").empty()) << "no menu flashes up first";

  // --airborne wins over the world's flag.
  r = {"Sizes", "shapes", "Farm", true};
  // Opening again clears the events, so index 0 below is this second start.
  Open(&r);
  ASSERT_TRUE(StepUntil([this] { return !Events("minigame_preview_play").empty(); }, 3));
  EXPECT_EQ(Events("minigame_preview_play")[0]["airborne"], true);
  EXPECT_EQ(Events("minigame_preview_play")[0]["world"], "Farm");

  // Asked for a minigame that is not there, the scene shows its menu.
  for (const auto& id : KnownMinigameIds()) {
    if (app->GetResources().FileExists(MinigameTemplatePath(id), ".json")) continue;
    // Set and world are left empty, so the missing template is the reason the menu comes up.
    r = {id, "", "", false};
    Open(&r);
    ASSERT_TRUE(StepUntil([this] { return preview->MenuShown(); }, 2)) << id;
    EXPECT_TRUE(Events("minigame_preview_play").empty()) << id;
    // One missing minigame is enough, since each try boots a new app.
    break;
  }
  EXPECT_EQ(engine::LogCount(engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace popride::testing
