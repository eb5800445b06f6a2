/*
 * Keeps one process-wide pointer to the installed services and falls back to an object that does
 * nothing, so callers need no null test.
 */
#include "lib/ui/ui_services.h"

namespace WumoLibs {
namespace {

class NoServices final : public IUiServices {
 public:
  void SetScene(std::string_view) override {}
  void Event(std::string_view) override {}
  void Event(std::string_view, std::string_view, std::string_view) override {}
  bool ShareStats() override { return false; }
  void SetShareStats(bool) override {}
  void GateClosed() override {}
  std::string StoreUrl() override { return {}; }
  std::string MailtoUrl(std::string_view, std::string_view) override { return {}; }
  bool Open(std::string_view) override { return false; }
  bool CopyText(std::string_view) override { return false; }
};

// A local static is ready even when installation runs during another source file's static
// initialisation.
IUiServices*& Installed() {
  static IUiServices* installed = nullptr;
  return installed;
}

}  // namespace

IUiServices& UiServices() {
  static NoServices none;
  IUiServices* s = Installed();
  return s ? *s : none;
}

// The pointer is not owned, so the object must outlive its use; null brings the fallback back.
void InstallUiServices(IUiServices* services) { Installed() = services; }

}  // namespace WumoLibs
