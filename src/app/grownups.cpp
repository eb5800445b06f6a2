/*
 * Connects the grown-up popups to the app: static initialization registers their openers, and
 * SetUpGrownUps later fills in the link addresses, the popups' callbacks and the collector
 * address. The values come from ManagerApp and the engine's configuration, so both must exist by
 * then; otherwise the setup returns having changed nothing. ResolvePrivacyUrl and ShareText hold
 * the choices that have fallbacks.
 */
#include "app/grownups.h"

#include <filesystem>
#include <system_error>

#include "app/kiosk.h"
#include "content/app_links.h"
#include "lib/local/manager_language.h"
#include "lib/time/common.h"
#include "lib/ui/grownup_popups.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "services/link_opener.h"
#include "services/manager_analytics.h"
#include "services/manager_app.h"

namespace app {
namespace fs = std::filesystem;
using WumoLibs::LinkOpener;
using WumoLibs::ManagerApp;

namespace {

// The grown-up popups behind the lobby's gated buttons.
[[maybe_unused]] const bool kLinked = [] {
  AppLinks& l = Links();
  l.openSettings = [] { WumoLibs::PopUp_Settings::Activate(); };
  l.openRate = [] { WumoLibs::PopUp_Rate::Activate(); };
  // ShareText runs when the popup is opened, not at registration, so the text follows the
  // parameters and language of that moment.
  l.openShare = [] { WumoLibs::PopUp_Share::Activate(ShareText()); };
  return true;
}();

bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

}  // namespace

std::string ResolvePrivacyUrl(const std::string& param, const std::vector<std::string>& roots) {
  if (param.empty()) return {};
  if (StartsWith(param, "https://")) return param;
  fs::path rel(param);
  if (rel.is_absolute()) return {};
  // Compares whole path parts and not the raw text, so a name such as "a..b.html" passes while
  // "docs/../x" is refused.
  for (const auto& part : rel)
    if (part == "..") return {};
  for (const std::string& root : roots) {
    std::error_code ec;
    // The error code keeps filesystem errors from being thrown; a root that fails is passed over
    // and the next one is tried.
    fs::path p = fs::weakly_canonical(fs::absolute(fs::path(root) / rel, ec), ec);
    if (!ec && fs::is_regular_file(p, ec)) return LinkOpener::FileUrl(p.string());
  }
  return {};
}

std::string ShareText() {
  ManagerApp* a = ManagerApp::Instance();
  if (!a) return {};
  if (ManagerApp::ServerParams().dynamicLinkOn && !a->shareDynamicLink.empty())
    return a->shareDynamicLink;
  // The authored text is the English one.
  return WumoLibs::ManagerLanguage::TextOr("share_text", a->shareSimple);
}

void SetUpGrownUps() {
  engine::Engine* e = engine::Engine::Current();
  ManagerApp* a = ManagerApp::Instance();
  if (!e || !a) return;
  WumoLibs::LinkAddresses& links = LinkOpener::Config();
  links.appStreamId = a->appStreamId;
  links.installRoots = e->Config().assetRoots;
  // Cleared so that a repeated setup leaves at most the one privacy address here.
  links.web.clear();
  const std::string privacy = ResolvePrivacyUrl(a->privacyPolict_Android, links.installRoots);
  if (privacy.empty())
    engine::LogError("the privacy page \"" + a->privacyPolict_Android +
                     "\" is not among the game's files; the terms button opens nothing");
  else if (StartsWith(privacy, "https://"))
    links.web.push_back(privacy);
  WumoLibs::PopUp_Settings::TermsUrl() = privacy;
  WumoLibs::PopUp_Settings::KioskChanged() = [](bool on) { SetKioskMode(on); };

  // Zeroing the snapshot on show drops the time of an earlier departure; leaving then stamps a new
  // one together with its source, "r".
  WumoLibs::PopUp_Rate::CallBackShown() = [] { ManagerApp::GoOutTimeSnap() = 0; };
  WumoLibs::PopUp_Rate::CallBackLeaving() = [] {
    ManagerApp::LocalParams().MakeCustomDone();
    ManagerApp::GoOutFromWhere() = "r";
    ManagerApp::GoOutTimeSnap() = WumoLibs::Common::TimeNow_Seconds();
  };

  // A collector given to the run (or a test) wins over the authored one.
  std::string& collector = WumoLibs::ManagerAnalytics::Config().collectorUrl;
  if (collector.empty()) collector = a->analyticsCollectorUrl;
}

}  // namespace app
