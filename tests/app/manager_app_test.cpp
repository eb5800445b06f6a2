/*
 * Checks how the app's manager counts launches, keeps its settings, classifies the screen and
 * reacts to leaving and returning. A launch is played by a Launch object that boots an engine on a
 * given folder, so two of them one after the other on the same folder act as two starts of the
 * app. Values are looked at from two sides: the manager's class-wide parameters show what is in
 * memory, while a separate store opened on the folder shows what has really been written. Tests
 * that need a frame or an app event drive the engine by hand through Step and the AppEvents
 * object.
 */
#include "services/manager_app.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "lib/persisted_keys.h"
#include "lib/time/common.h"
#include "platform/core/app_events.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "services/manager_analytics.h"
#include "support/game_env.h"

namespace {

namespace fs = std::filesystem;
namespace Keys = WumoLibs::PersistedKeys;
using WumoLibs::DeviceType;
using WumoLibs::ManagerApp;

// GoogleTest builds a new fixture for each test, so every test starts with a folder of its own and
// launch counts begin at zero.
class ManagerAppTest : public ::testing::Test {
 protected:
  // What a later launch would find on disk.
  engine::FileStore OnDisk() const { return engine::FileStore(dir); }

  // Must come before dir, which takes its path from it.
  popride::test::TempDir tmp{"popride-app"};
  std::string dir = tmp.Path();
};

// One launch: a store in the user folder, an engine, and the main scene's managers node.
struct Launch {
  // The default size of 2048x1536 is 4:3, which counts as a tablet. Boot has to run before Root is
  // asked for, and the member order env, e, root guarantees it.
  explicit Launch(const std::string& dir, int width = 2048, int height = 1536)
      : e(env.Boot({.width = width,
                    .height = height,
                    .camera = "",
                    .recordAudio = false,
                    .storeDir = dir,
                    .quietInfo = true})),
        root(env.Root()) {}
  ManagerApp* AddManager(const char* name = "ManagerApp") {
    return root->CreateChild(name)->AddComponent<ManagerApp>();
  }
  // Returns copies, so a result taken earlier does not change when more events are logged.
  std::vector<nlohmann::json> EventsOfType(const std::string& type) const {
    std::vector<nlohmann::json> out;
    for (auto& ev : events)
      if (ev["type"] == type) out.push_back(ev);
    return out;
  }

  popride::test::GameEnv env;
  engine::Engine& e;
  engine::Node* root = nullptr;
  const std::vector<nlohmann::json>& events = env.Log().Events();
};

TEST_F(ManagerAppTest, FirstLaunchDefaultsThenEachLaunchCountsOnce) {
  {
    Launch launch(dir);
    launch.AddManager();
    const auto& local = ManagerApp::LocalParams();
    EXPECT_EQ(local.sessionCount, 1);
    EXPECT_EQ(local.contentID, "letters");
    EXPECT_FALSE(local.customDone);
    // A new store is read here while the launch is still alive, so the count cannot have come from
    // a save at shutdown.
    EXPECT_EQ(OnDisk().GetInt(Keys::kSessionCount), 1);  // flushed at once
    auto params = launch.EventsOfType("app_params");
    ASSERT_EQ(params.size(), 1u);
    EXPECT_EQ(params[0]["sessionCount"], 1);
    EXPECT_EQ(params[0]["device"], "TABLET");
    const auto& server = ManagerApp::ServerParams();
    EXPECT_FALSE(server.dynamicLinkOn);
    EXPECT_EQ(server.shareState, 0);
  }
  {
    // The first Launch has been destroyed by now, and the folder is all that links the two.
    Launch launch(dir);
    launch.AddManager();
    EXPECT_EQ(ManagerApp::LocalParams().sessionCount, 2);
  }
  EXPECT_EQ(OnDisk().GetInt(Keys::kSessionCount), 2);
}

TEST_F(ManagerAppTest, TheFirstInstanceWinsAndALaterOneRemovesItsNode) {
  Launch launch(dir);
  ManagerApp* first = launch.AddManager("First");
  // The reference is taken before the step, since it turns false once the node is gone, whereas a
  // plain pointer would dangle.
  engine::Ref<engine::Node> second = launch.AddManager("Second")->node();
  launch.e.Step(1 / 60.f);
  EXPECT_FALSE(second);
  EXPECT_EQ(ManagerApp::Instance(), first);
  EXPECT_EQ(ManagerApp::LocalParams().sessionCount, 1);  // the launch was counted once
  EXPECT_EQ(launch.EventsOfType("app_params").size(), 1u);
}

TEST_F(ManagerAppTest, ClassWideValuesStartFreshWithEachEngine) {
  {
    Launch launch(dir);
    launch.AddManager();
    // Each value is moved away from its default, so that one surviving into the next engine would
    // show. The fields are set directly, not through SetContentID.
    ManagerApp::GoOutTimeSnap() = 12;
    ManagerApp::GoOutFromWhere() = "r";
    ManagerApp::LocalParams().contentID = "shapes";
    ManagerApp::ServerParams().dynamicLinkOn = true;
  }
  engine::Engine e;
  EXPECT_EQ(ManagerApp::Instance(), nullptr);
  EXPECT_EQ(ManagerApp::GoOutTimeSnap(), 0);
  EXPECT_EQ(ManagerApp::GoOutFromWhere(), "");
  EXPECT_EQ(ManagerApp::LocalParams().contentID, "letters");
  EXPECT_FALSE(ManagerApp::ServerParams().dynamicLinkOn);
  EXPECT_EQ(ManagerApp::DeviceTypeStatic(), DeviceType::TABLET);
}

// The limit is width / height = 1.61, itself still a tablet: 805 / 500 = 1.61 gives TABLET and
// 1611 / 1000 = 1.611 gives PHONE. Several sizes with exactly that ratio are tried because the
// ratio is worked out in floating point and may land slightly above it.
TEST_F(ManagerAppTest, DeviceTypeFromTheMainCameraCorner) {
  struct Case {
    int width, height;
    DeviceType expected;
  };
  const Case cases[] = {
      {2048, 1536, DeviceType::TABLET},  // 4:3
      {2560, 1600, DeviceType::TABLET},  // 16:10
      {1610, 1000, DeviceType::TABLET},  // exactly 1.61 (the corner comes out at 1.6100001)
      {3381, 2100, DeviceType::TABLET}, {3220, 2000, DeviceType::TABLET},
      {805, 500, DeviceType::TABLET},   {1611, 1000, DeviceType::PHONE},
      {1920, 1080, DeviceType::PHONE},  // 16:9
      {2340, 1080, DeviceType::PHONE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Launch launch(dir, c.width, c.height);
    // The camera has to exist before the manager is added, because the device type is taken from
    // the main camera.
    launch.root->CreateChild("Camera")->AddComponent<engine::Camera>();
    ASSERT_NE(engine::Camera::Main(), nullptr);
    launch.AddManager();
    EXPECT_EQ(ManagerApp::DeviceTypeStatic(), c.expected);
    EXPECT_FLOAT_EQ(ManagerApp::BalloonGlobalScale(),
                    c.expected == DeviceType::TABLET ? 0.97f : 1.0f);
  }
  // Called directly, without a camera: the allowance for rounding must be smaller than 0.0001.
  EXPECT_EQ(ManagerApp::ClassifyScreen(1.61, 1.0), DeviceType::TABLET);
  EXPECT_EQ(ManagerApp::ClassifyScreen(1.6101, 1.0), DeviceType::PHONE);
}

TEST_F(ManagerAppTest, ReturningToTheAppReportsTimeOnTheRatePageOnce) {
  Launch launch(dir);
  launch.AddManager();
  launch.root->CreateChild("ManagerAnalytics")->AddComponent<WumoLibs::ManagerAnalytics>();
  launch.e.Step(1 / 60.f);  // analytics is ready
  engine::AppEvents& app = launch.e.GetAppEvents();

  // Left for the rate page 7.5 s ago; back through a pause and a loss of focus together.
  ManagerApp::GoOutTimeSnap() = WumoLibs::Common::TimeNow_Seconds() - 7.5;
  ManagerApp::GoOutFromWhere() = "r";
  // Focus and pause are lost together but come back one at a time. The return counts once both are
  // undone, so the event is due at the last call and not at the end of the pause.
  app.NotifyFocus(false);
  app.NotifyPaused(true);
  app.NotifyPaused(false);
  EXPECT_TRUE(launch.EventsOfType("analytics").empty());  // still without focus
  app.NotifyFocus(true);
  auto sent = launch.EventsOfType("analytics");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["name"], "p_r_d");
  // The 7.5 s are cut to whole seconds, not rounded to 8.
  EXPECT_EQ(sent[0]["params"]["sec"], 7);
  // Clearing the time is what stops a later return from reporting the same trip again.
  EXPECT_EQ(ManagerApp::GoOutTimeSnap(), 0);

  // Another trip out and back, with no rate page: nothing is sent.
  app.NotifyFocus(false);
  app.NotifyFocus(true);
  ManagerApp::GoOutTimeSnap() = WumoLibs::Common::TimeNow_Seconds() - 3;
  // Any place other than "r" sends nothing, yet the stored time is cleared all the same.
  ManagerApp::GoOutFromWhere() = "s";
  app.NotifyPaused(true);
  app.NotifyPaused(false);
  EXPECT_EQ(launch.EventsOfType("analytics").size(), 1u);
  EXPECT_EQ(ManagerApp::GoOutTimeSnap(), 0);
}

TEST_F(ManagerAppTest, TheStoreIsFlushedWhenTheAppIsLeftAndOnExplicitSaves) {
  Launch launch(dir);
  launch.AddManager();
  ManagerApp::LocalParams().SetContentID("numbers");
  ManagerApp::IncreaseCount();
  ManagerApp::IncreaseCount();
  EXPECT_EQ(OnDisk().GetString(Keys::kContentID, "none"), "none");  // not yet written
  // Losing focus is enough to write the store, with no pause needed. The pause further down is
  // tested alone in the same way.
  launch.e.GetAppEvents().NotifyFocus(false);
  EXPECT_EQ(OnDisk().GetString(Keys::kContentID), "numbers");
  EXPECT_EQ(OnDisk().GetInt(Keys::kFinishGameCount), 2);

  // Unlike SetContentID and IncreaseCount, this one writes at once: the value is on disk with no
  // app event in between.
  ManagerApp::LocalParams().MakeCustomDone();
  EXPECT_TRUE(ManagerApp::LocalParams().customDone);
  EXPECT_EQ(OnDisk().GetInt(Keys::kCustomDone), 1);

  ManagerApp::IncreaseCount();
  launch.e.GetAppEvents().NotifyPaused(true);
  EXPECT_EQ(OnDisk().GetInt(Keys::kFinishGameCount), 3);
}

TEST_F(ManagerAppTest, ANextLaunchReadsWhatThisOneSaved) {
  {
    Launch launch(dir);
    launch.AddManager();
    ManagerApp::LocalParams().SetContentID("colors");
    ManagerApp::LocalParams().MakeCustomDone();
  }
  Launch launch(dir);
  launch.AddManager();
  EXPECT_EQ(ManagerApp::LocalParams().contentID, "colors");
  EXPECT_TRUE(ManagerApp::LocalParams().customDone);
  EXPECT_EQ(ManagerApp::LocalParams().sessionCount, 2);
}

TEST_F(ManagerAppTest, RandomNotificationText) {
  Launch launch(dir);
  ManagerApp* app = launch.AddManager();
  // With no messages to choose from the answer is an empty string, not a failure.
  EXPECT_EQ(app->GetRandomNotificationText(), "");
  app->notification_messages = {"a", "b", "c"};
  std::set<std::string> seen;
  // With three equally likely texts, one of them would be missing after 200 draws with a chance of
  // about (2/3)^200, which is practically nil.
  for (int i = 0; i < 200; ++i) seen.insert(app->GetRandomNotificationText());
  EXPECT_EQ(seen, (std::set<std::string>{"a", "b", "c"}));
}

}  // namespace
