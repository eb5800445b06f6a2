/*
 * Tests how reminders are scheduled and how the app reports being opened from one. The fixture
 * puts ManagerApp, which holds the authored texts, and ManagerNotifications on one node, and
 * replaces the publisher factory so that Init receives a TestPublisher. That publisher writes into
 * vectors owned by the fixture, which lets a test inspect the calls although the manager owns the
 * publisher. Tests set notificationsOn and openedWith before Init, then call
 * CreateSimpleNotifications and compare the results.
 */
#include <gtest/gtest.h>

#include "lib/time/common.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/node.h"
#include "platform/core/world.h"
#include "services/manager_app.h"
#include "services/manager_notifications.h"
#include "support/game_env.h"

namespace {

using WumoLibs::INotificationPublisher;
using WumoLibs::LocalDateTime;
using WumoLibs::ManagerApp;
using WumoLibs::ManagerNotifications;

struct Published {
  double when;
  std::string title, content, data, smallIcon, largeIcon, sound;
};

// Keeps what it is asked to do; reports `openedWith` as the data that opened the app.
struct TestPublisher : INotificationPublisher {
  // The publisher has no storage of its own for calls: published and log must point at live
  // vectors before the first publish or revoke.
  void Init(engine::Component* parent) override { initWith = parent; }
  void PublishLocalNotification(const LocalDateTime& when, const std::string& title,
                                const std::string& content, const std::string& data,
                                const std::string& smallIcon, const std::string& largeIcon,
                                const std::string& sound) override {
    log->push_back("publish");
    published->push_back({when.seconds, title, content, data, smallIcon, largeIcon, sound});
  }
  std::optional<std::string> GetNotificationData() override { return openedWith; }
  void RevokeAllLocalNotifications() override { log->push_back("revoke_all"); }

  engine::Component* initWith = nullptr;
  std::optional<std::string> openedWith;
  std::vector<Published>* published = nullptr;
  std::vector<std::string>* log = nullptr;
};

struct Reminders : popride::test::GameTest {
  // Boot runs in the initializer list because e is a reference and must be bound there; everything
  // in the body needs the booted engine.
  Reminders() : e(env.Boot(Options())) {
    managers = env.Root()->CreateChild("Managers");
    app = managers->AddComponent<ManagerApp>();
    app->notification_title = "Pop Ride";
    app->notification_messages = {"The balloons are waiting!", "Time for a ride!"};
    app->notification_data = "reminder";
    notifications = managers->AddComponent<ManagerNotifications>();
    // The lambda runs when the manager asks for a publisher, not here. It copies openedWith at
    // that moment, so a test that changes the value after Init has no effect on the publisher.
    ManagerNotifications::PublisherFactory() = [this] {
      auto p = std::make_unique<TestPublisher>();
      p->openedWith = openedWith;
      p->published = &published;
      p->log = &log;
      return p;
    };
    // Each callback is flattened to "name=value", so one string comparison checks both parts.
    ManagerNotifications::CallBackState().push_back(
        [this](const std::string& m, const std::string& v) { states.push_back(m + "=" + v); });
  }
  static engine::EngineConfig Config() {
    engine::EngineConfig c;
    c.clock = engine::ClockSource::Game;
    return c;
  }
  static popride::test::EnvOptions Options() {
    popride::test::EnvOptions o = popride::test::Bare();
    o.clock = engine::ClockSource::Game;
    o.scene = "Main";
    o.quietInfo = true;
    return o;
  }
  engine::Engine& e;
  engine::Node* managers = nullptr;
  ManagerApp* app = nullptr;
  ManagerNotifications* notifications = nullptr;
  std::optional<std::string> openedWith;
  std::vector<Published> published;
  std::vector<std::string> log, states;
};

TEST_F(Reminders, TwoRemindersAt22And94HoursWithTheAuthoredTitleTextsAndData) {
  notifications->notificationsOn = true;
  notifications->Init();
  ASSERT_TRUE(notifications->HasPublisher());
  e.Step(2.5f);
  // No step runs between this reading and the scheduling, so the game clock stands still and the
  // times below can be compared exactly.
  const double now = WumoLibs::Common::TimeNow_Seconds();
  notifications->CreateSimpleNotifications();
  // Revoking has to come first: done after publishing, it would cancel the two new reminders as
  // well.
  ASSERT_EQ(log, (std::vector<std::string>{"revoke_all", "publish", "publish"}));
  ASSERT_EQ(published.size(), 2u);
  // 22 hours is 79200 seconds and 94 hours is 338400, both counted from the same reading, so the
  // second is not relative to the first.
  EXPECT_DOUBLE_EQ(published[0].when, now + 22 * 3600);
  EXPECT_DOUBLE_EQ(published[1].when, now + 94 * 3600);
  for (const Published& p : published) {
    EXPECT_EQ(p.title, "Pop Ride");
    // Either authored message is accepted for either reminder, since the choice of text is not
    // fixed.
    EXPECT_TRUE(p.content == app->notification_messages[0] ||
                p.content == app->notification_messages[1]);
    EXPECT_EQ(p.data, "reminder");
    EXPECT_EQ(p.smallIcon, "notification_small");
    EXPECT_EQ(p.largeIcon, "notification_large");
    EXPECT_EQ(p.sound, "notification_sound");
  }
  EXPECT_TRUE(states.empty());  // not opened from a reminder
}

TEST_F(Reminders, NoMessagesNoReminderAndSwitchedOffNothingAtAll) {
  notifications->notificationsOn = true;
  notifications->Init();
  app->notification_messages.clear();
  notifications->CreateSimpleNotifications();
  EXPECT_TRUE(published.empty());

  engine::Engine other(Config());  // a fresh app with the feature off
  auto* n = other.GetWorld().CreateScene("Main")->Root()->AddComponent<ManagerNotifications>();
  bool made = false;
  // This replaces the fixture's factory with one that only notes that it was called; made staying
  // false shows that a switched-off manager does not even build a publisher.
  ManagerNotifications::PublisherFactory() = [&] {
    made = true;
    return std::make_unique<INotificationPublisher>();
  };
  n->Init();
  n->CreateSimpleNotifications();
  EXPECT_FALSE(made);
  EXPECT_FALSE(n->HasPublisher());
}

TEST_F(Reminders, OpenedFromAReminderIsReportedOnceDuringInit) {
  openedWith = "reminder";
  notifications->notificationsOn = true;
  notifications->Init();
  notifications->Init();  // a second call makes no second publisher
  // A repeated report from the second Init would add a second entry and fail the comparison.
  EXPECT_EQ(states, std::vector<std::string>{"OpenedFromNotification=reminder"});
}

}  // namespace
