/*
 * Schedules local reminders through a replaceable publisher and tells subscribers when the app was
 * opened from one. Init must run first: it makes the publisher when the feature is on, and without
 * one the cancel, create and publish calls do nothing. CreateSimpleNotifications clears the old
 * reminders and sends two new ones through PublishLocalNotification, with texts taken from
 * ManagerApp. The instance, the subscriber list and the publisher factory are shared by the class
 * and belong to the current Engine.
 */
#include "services/manager_notifications.h"

#include <cmath>
#include <ctime>

#include "lib/time/common.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "services/manager_app.h"

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerNotifications);

namespace WumoLibs {
namespace {

struct ClassState {
  engine::Ref<ManagerNotifications> instance;
  std::vector<ManagerNotifications::StateCallBack> callBackState;
  std::function<std::unique_ptr<INotificationPublisher>()> factory;
};
ClassState& State() { return engine::Context<ClassState>(); }

}  // namespace

std::string LocalDateTime::ToString() const {
  // Rounds down rather than toward zero, so a time before 1970 keeps its order: -0.5 becomes -1
  // and prints as 23:59:59 of the day before.
  std::time_t t = std::time_t(std::floor(seconds));
  std::tm tm{};
  gmtime_r(&t, &tm);  // the reading is local time already
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  return buf;
}

// --- InertNotificationPublisher ------------------------------------------------------------------

void InertNotificationPublisher::PublishLocalNotification(
    const LocalDateTime& when, const std::string& title, const std::string& content,
    const std::string& data, const std::string& smallIcon, const std::string& largeIcon,
    const std::string& sound) {
  // The sound is the one argument that is left out of the event.
  engine::EmitEvent("notification", {{"action", "publish"},
                                     {"when", when.ToString()},
                                     {"title", title},
                                     {"content", content},
                                     {"data", data},
                                     {"smallIcon", smallIcon},
                                     {"largeIcon", largeIcon}});
}

void InertNotificationPublisher::RevokeLocalNotification(int id) {
  engine::EmitEvent("notification", {{"action", "revoke"}, {"id", id}});
}

void InertNotificationPublisher::RevokeAllLocalNotifications() {
  engine::EmitEvent("notification", {{"action", "revoke_all"}});
}

// --- ManagerNotifications ------------------------------------------------------------------------

void ManagerNotifications::Fields(engine::FieldVisitor& f) {
  f("notificationsOn", notificationsOn);
}

ManagerNotifications* ManagerNotifications::Instance() { return State().instance.Get(); }

std::vector<ManagerNotifications::StateCallBack>& ManagerNotifications::CallBackState() {
  return State().callBackState;
}

std::function<std::unique_ptr<INotificationPublisher>()>& ManagerNotifications::PublisherFactory() {
  return State().factory;
}

void ManagerNotifications::Awake() {
  ClassState& s = State();
  // The first instance alive keeps the role; a later one destroys itself before it can replace the
  // reference.
  if (s.instance && s.instance.Get() != this) {
    engine::Destroy(this);
    return;
  }
  s.instance = this;
}

void ManagerNotifications::OnDestroy() {
  // A duplicate refused by Awake ends here too, so the shared reference is cleared only by the
  // instance that holds it.
  if (State().instance.Raw() == this) State().instance.Reset();
}

void ManagerNotifications::Init() {
  // With a publisher already made, a second call does nothing, so subscribers are not told twice
  // about the same opening.
  if (!notificationsOn || _publisher) return;
  auto& factory = PublisherFactory();
  _publisher = factory ? factory() : std::make_unique<InertNotificationPublisher>();
  // A custom factory may return null; the feature then behaves as if it were switched off.
  if (!_publisher) return;
  _publisher->Init(this);
  if (std::optional<std::string> data = _publisher->GetNotificationData()) {
    // A copy: a subscriber may subscribe or leave while it is told.
    auto callbacks = CallBackState();
    for (auto& cb : callbacks)
      if (cb) cb("OpenedFromNotification", *data);
  }
}

void ManagerNotifications::CreateSimpleNotifications() {
  if (!_publisher) return;
  // Comes before the check for messages, so old reminders go away even when no new ones can be
  // made.
  CancelAllNotifications();
  ManagerApp* app = ManagerApp::Instance();
  if (!app || app->notification_messages.empty()) {
    engine::LogInfo("reminders: no messages authored; none scheduled");
    return;
  }
  // The clock is read once, so both reminders count from the same moment: 1320 minutes add 79200
  // seconds and 5640 add 338400. Each text is drawn separately, so the two may be equal.
  const double now = Common::TimeNow_Seconds();
  for (int minutes : {kFirstReminderMinutes, kSecondReminderMinutes})
    PublishLocalNotification({now + minutes * 60.0}, app->notification_title,
                             app->GetRandomNotificationText(), app->notification_data);
}

void ManagerNotifications::CancelAllNotifications() {
  if (_publisher) _publisher->RevokeAllLocalNotifications();
}

void ManagerNotifications::PublishLocalNotification(const LocalDateTime& when,
                                                    const std::string& title,
                                                    const std::string& content,
                                                    const std::string& data) {
  if (_publisher)
    _publisher->PublishLocalNotification(when, title, content, data, _smallIcon, _largeIcon,
                                         _sound);
}

}  // namespace WumoLibs
