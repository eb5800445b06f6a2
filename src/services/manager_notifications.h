// Local reminders: two notifications, 22 and 94 hours after the first lobby showing of a run,
// through a small publisher interface so a device's service can be swapped for an inert one.
// The desktop build uses InertNotificationPublisher, which only writes what it would schedule to
// the event log ({"type":"notification",...}); the feature switch `notificationsOn` is authored
// and off in this build.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace WumoLibs {

// A local date and time: the device's local time read as if it were universal time, in seconds
// since 1970-01-01 (as Common::TimeNow_Seconds gives it).
struct LocalDateTime {
  double seconds = 0;
  // "YYYY-MM-DDTHH:MM:SS"
  std::string ToString() const;
};

// Every operation does nothing by default; GetNotificationData gives none.
class INotificationPublisher {
 public:
  virtual ~INotificationPublisher() = default;
  virtual void Init(engine::Component* parent) {}
  virtual void PublishLocalNotification(const LocalDateTime& when, const std::string& title,
                                        const std::string& content, const std::string& data,
                                        const std::string& smallIcon,
                                        const std::string& largeIcon, const std::string& sound) {}
  virtual std::optional<std::string> GetNotificationData() { return std::nullopt; }
  virtual void RevokeLocalNotification(int id) {}
  virtual void RevokeAllLocalNotifications() {}
};

// The desktop's: schedules nothing, records what it would.
class InertNotificationPublisher : public INotificationPublisher {
 public:
  void PublishLocalNotification(const LocalDateTime& when, const std::string& title,
                                const std::string& content, const std::string& data,
                                const std::string& smallIcon, const std::string& largeIcon,
                                const std::string& sound) override;
  void RevokeLocalNotification(int id) override;
  void RevokeAllLocalNotifications() override;
};

class ManagerNotifications : public engine::Component {
 public:
  static constexpr int kFirstReminderMinutes = 1320;   // 22 h
  static constexpr int kSecondReminderMinutes = 5640;  // 94 h

  using StateCallBack = std::function<void(const std::string& message, const std::string& value)>;

  void Fields(engine::FieldVisitor& f) override;
  static ManagerNotifications* Instance();

  // CallBackState: (message, value); "OpenedFromNotification" with the reminder's data.
  static std::vector<StateCallBack>& CallBackState();
  // Makes the publisher Init uses (fresh for each Engine); the default makes the inert one.
  static std::function<std::unique_ptr<INotificationPublisher>()>& PublisherFactory();

  // Called by the app controller at start, after it subscribed to CallBackState.
  void Init();
  // Revokes what is pending and publishes the two reminders (none without messages).
  void CreateSimpleNotifications();
  void CancelAllNotifications();
  void PublishLocalNotification(const LocalDateTime& when, const std::string& title,
                                const std::string& content, const std::string& data);

  // Read by tests and the app controller: Init found the feature on and made a publisher.
  bool HasPublisher() const { return _publisher != nullptr; }

  bool notificationsOn = false;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unique_ptr<INotificationPublisher> _publisher;
  std::string _smallIcon = "notification_small";
  std::string _largeIcon = "notification_large";
  std::string _sound = "notification_sound";
};

}  // namespace WumoLibs
