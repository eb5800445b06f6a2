// The popups' analytics and links (lib/ui/ui_services.h), served by the services.
#include "lib/ui/ui_services.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"

namespace WumoLibs {
namespace {

// Adapter without state of its own: each call goes straight to a static function of
// ManagerAnalytics or LinkOpener, so popups need to know only the IUiServices interface.
class Services final : public IUiServices {
 public:
  void SetScene(std::string_view screenName) override {
    // The interface passes a screen name only, so every popup reports the same second argument.
    ManagerAnalytics::Analytics_SetScene(screenName, "MainClass");
  }
  void Event(std::string_view eventValue) override {
    ManagerAnalytics::Analytics_SimpleEvent(eventValue);
  }
  void Event(std::string_view eventValue, std::string_view field, std::string_view value) override {
    ManagerAnalytics::Analytics_SimpleEvent(eventValue, field, value);
  }
  bool ShareStats() override { return ManagerAnalytics::ShareStats(); }
  void SetShareStats(bool on) override { ManagerAnalytics::SetShareStats(on); }
  void GateClosed() override { LinkOpener::GateClosed(); }
  std::string StoreUrl() override { return LinkOpener::StoreUrl(); }
  std::string MailtoUrl(std::string_view subject, std::string_view body) override {
    return LinkOpener::MailtoUrl(subject, body);
  }
  bool Open(std::string_view url) override { return LinkOpener::Open(url); }
  bool CopyText(std::string_view text) override { return LinkOpener::CopyText(text); }
};

// Initialising this constant is what performs the installation; nothing reads its value. The
// object is a function-local static, so the pointer handed over stays valid after the lambda
// returns.
[[maybe_unused]] const bool kInstalled = [] {
  static Services services;
  InstallUiServices(&services);
  return true;
}();

}  // namespace
}  // namespace WumoLibs
