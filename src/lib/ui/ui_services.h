// What the popups use from the services above them: the analytics log and the one way out to a
// browser, a mail program or the clipboard. lib sits below services in the build, so the
// services install theirs when their library loads (services/ui_services_link.cpp); with none
// installed the events go nowhere and nothing opens.
#pragma once

#include <string>
#include <string_view>

namespace WumoLibs {

class IUiServices {
 public:
  virtual ~IUiServices() = default;

  // Analytics: the screen shown, and a plain event with or without one parameter.
  virtual void SetScene(std::string_view screenName) = 0;
  virtual void Event(std::string_view eventValue) = 0;
  virtual void Event(std::string_view eventValue, std::string_view field,
                     std::string_view value) = 0;
  // The grown-up's statistics switch.
  virtual bool ShareStats() = 0;
  virtual void SetShareStats(bool on) = 0;

  // The link opener: the grown-up popup that the gate opened has closed.
  virtual void GateClosed() = 0;
  virtual std::string StoreUrl() = 0;
  virtual std::string MailtoUrl(std::string_view subject, std::string_view body) = 0;
  // True when the address (or the text) was handed on.
  virtual bool Open(std::string_view url) = 0;
  virtual bool CopyText(std::string_view text) = 0;
};

// The installed services, or ones that do nothing. Process-wide: set by static registration only,
// never per app (the services keep their per-app state themselves).
IUiServices& UiServices();
void InstallUiServices(IUiServices* services);

}  // namespace WumoLibs
