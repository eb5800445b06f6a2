// The app controller's part in the reminders and in analytics of reminders.
#include <gtest/gtest.h>

#include "app/app_controller.h"
#include "app/grownups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"
#include "services/manager_notifications.h"
#include "support/game_env.h"

namespace {

using app::AppController;
using app::AppScenes;
using WumoLibs::ManagerNotifications;

// The test reads its count after the engine has taken over this object, so the number lives
// outside and is reached by pointer. That int must outlive the publisher. The data string plays
// the part of the notification the app was opened with, and nullopt means an ordinary start.
struct Counting : WumoLibs::INotificationPublisher {
  explicit Counting(int* n, std::optional<std::string> d) : published(n), data(std::move(d)) {}
  void PublishLocalNotification(const WumoLibs::LocalDateTime&, const std::string&,
                                const std::string&, const std::string&, const std::string&,
                                const std::string&, const std::string&) override {
    ++*published;
  }
  std::optional<std::string> GetNotificationData() override { return data; }
  int* published;
  std::optional<std::string> data;
};

// The managers and the app controller alone (no scenes to switch).
struct ShellApp {
  // Builds the node tree in the order the parts rely on: the publisher factory is replaced before
  // the ManagerNotifications component is added, so no real publisher can be made in between. The
  // closing step runs one frame of 1/60 s, so that a test starts with the components already up.
  explicit ShellApp(std::optional<std::string> openedWith = std::nullopt) {
    engine::Node* root = env.Root();
    auto* a = root->CreateChild("ManagerApp")->AddComponent<WumoLibs::ManagerApp>();
    a->notification_title = "Pop Ride";
    a->notification_messages = {"Time for a ride!"};
    engine::Node* m = root->CreateChild("ManagerAnalytics");
    m->AddComponent<WumoLibs::ManagerAnalytics>();
    m->AddComponent<WumoLibs::ManagerAnalyticsCustom>();
    // The factory is reached without an instance and keeps this lambda, which holds the address of
    // the ShellApp. The object must therefore stay where it was built while the factory can be
    // called.
    ManagerNotifications::PublisherFactory() = [this, openedWith] {
      return std::make_unique<Counting>(&published, openedWith);
    };
    root->CreateChild("ManagerNotifications")
        ->AddComponent<ManagerNotifications>()
        ->notificationsOn = true;
    root->CreateChild("AppController")->AddComponent<AppController>();
    e.Step(1 / 60.f);
  }
  // Declared first because e and events below are references obtained from it, and members are
  // initialised in the order of their declaration.
  popride::test::GameEnv env{
      {.seed = 0, .camera = "", .recordAudio = false, .store = false, .quietInfo = true}};
  engine::Engine& e = env.E();
  int published = 0;
  const std::vector<nlohmann::json>& events = env.Log().Events();
};

TEST(Reminders, ScheduledOnceAtTheFirstLobbyShowingOfARun) {
  ShellApp run;
  AppController* app = AppController::Instance();
  ASSERT_NE(app, nullptr);
  EXPECT_EQ(run.published, 0);
  // Three showings of the lobby stand for a player coming back from rides. Scheduling on each of
  // them would give 3 x 2 = 6 notifications instead of 2.
  for (int i = 0; i < 3; ++i) app->OnSceneMessage(AppScenes::LOBBY, "Loaded");
  EXPECT_EQ(run.published, 2);  // the 22 h and the 94 h reminder, once
}

TEST(Reminders, OpeningFromAReminderIsReported) {
  ShellApp run("reminder");
  int opened = 0;
  for (auto& ev : run.events)
    if (ev["type"] == "analytics" && ev["name"] == "n_o") {
      ++opened;
      EXPECT_EQ(ev["params"], (nlohmann::json{{"vl", "reminder"}}));
    }
  // Counted outside the loop, since the check inside it would also pass if no such event had been
  // sent.
  EXPECT_EQ(opened, 1);
}

TEST(PrivacyPage, ThePageIsFoundAmongTheGamesFilesAndNeverOutsideThem) {
  // The first root does not exist, so the page is found only if the search goes on to the second.
  const std::vector<std::string> roots = {"/nonexistent", POPRIDE_ASSET_DIR};
  const std::string url = app::ResolvePrivacyUrl("docs/privacy.html", roots);
  ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
  EXPECT_NE(url.find("/docs/privacy.html"), std::string::npos);
  // The opener has its own list of folders, so it is given the asset folder before it is asked
  // about the file URL.
  WumoLibs::LinkOpener::Config().installRoots = {POPRIDE_ASSET_DIR};
  EXPECT_TRUE(WumoLibs::LinkOpener::IsAllowed(url));
  EXPECT_EQ(app::ResolvePrivacyUrl("https://popride.example.org/p", roots),
            "https://popride.example.org/p");
  // A path that climbs out with "..", an absolute path and a missing file all give an empty
  // string.
  EXPECT_EQ(app::ResolvePrivacyUrl("../docs/privacy.html", roots), "");
  EXPECT_EQ(app::ResolvePrivacyUrl("/etc/passwd", roots), "");
  EXPECT_EQ(app::ResolvePrivacyUrl("docs/missing.html", roots), "");
}

}  // namespace

#include "app/options.h"

namespace {

TEST(DeepLinkArgument, APopRideLinkIsTakenAloneOrAfterOptions) {
  EXPECT_EQ(app::ParseOptions({"popride://open?f=s"}).options.link, "popride://open?f=s");
  auto r = app::ParseOptions({"--headless", "popride://open?f=s&t=2"});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.options.headless);
  EXPECT_EQ(r.options.link, "popride://open?f=s&t=2");
  // A second link is an error rather than a replacement for the first, and a link with another
  // scheme is not accepted as an argument.
  EXPECT_FALSE(app::ParseOptions({"popride://a", "popride://b"}).ok());
  EXPECT_FALSE(app::ParseOptions({"https://example.org"}).ok());
}

}  // namespace
