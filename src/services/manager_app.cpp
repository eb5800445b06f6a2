#include "services/manager_app.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "lib/local/manager_language.h"
#include "lib/persisted_keys.h"
#include "lib/time/common.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/registry.h"
#include "platform/core/store.h"
#include "platform/core/tween.h"
#include "services/manager_analytics.h"

namespace WumoLibs {
namespace Keys = PersistedKeys;

namespace {

// Class-wide values, owned by one Engine: a new Engine finds them fresh.
struct ClassState {
  engine::Ref<ManagerApp> instance;
  DataServerParams serverParams;
  DataLocalParams localParams;
  DeviceType deviceType = DeviceType::TABLET;
  double goOutTimeSnap = 0;
  std::string goOutFromWhere;
};

ClassState& State() { return engine::Context<ClassState>(); }

engine::KeyValueStore* Store() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->Store() : nullptr;
}

const char* DeviceName(DeviceType t) { return t == DeviceType::PHONE ? "PHONE" : "TABLET"; }

}  // namespace

// --- DataLocalParams -----------------------------------------------------------------------------

DataLocalParams DataLocalParams::Create() {
  DataLocalParams p;
  engine::KeyValueStore* store = Store();
  if (store) {
    p.customDone = store->GetInt(Keys::kCustomDone, Keys::kCustomDoneDefault) == 1;
    p.sessionCount = store->GetInt(Keys::kSessionCount, Keys::kSessionCountDefault);
    p.contentID = store->GetString(Keys::kContentID, Keys::kContentIDDefault);
  }
  if (p.sessionCount < INT_MAX) ++p.sessionCount;
  if (store) {
    store->SetInt(Keys::kSessionCount, p.sessionCount);
    store->Save();
  } else {
    engine::LogWarning("ManagerApp: no key-value store; this launch is not counted");
  }
  return p;
}

void DataLocalParams::SetContentID(std::string cID) {
  contentID = std::move(cID);
  if (engine::KeyValueStore* store = Store()) store->SetString(Keys::kContentID, contentID);
}

void DataLocalParams::MakeCustomDone() {
  customDone = true;
  if (engine::KeyValueStore* store = Store()) {
    store->SetInt(Keys::kCustomDone, 1);
    store->Save();
  }
}

// --- ManagerApp: class-wide ----------------------------------------------------------------------

ManagerApp* ManagerApp::Instance() { return State().instance.Get(); }
DataServerParams& ManagerApp::ServerParams() { return State().serverParams; }
DataLocalParams& ManagerApp::LocalParams() { return State().localParams; }
DeviceType ManagerApp::DeviceTypeStatic() { return State().deviceType; }
double& ManagerApp::GoOutTimeSnap() { return State().goOutTimeSnap; }
std::string& ManagerApp::GoOutFromWhere() { return State().goOutFromWhere; }

float ManagerApp::BalloonGlobalScale() {
  return DeviceTypeStatic() == DeviceType::TABLET ? kTabletBalloonScale : kPhoneBalloonScale;
}

void ManagerApp::IncreaseCount() {
  engine::KeyValueStore* store = Store();
  if (!store) return;
  int n = store->GetInt(Keys::kFinishGameCount, Keys::kFinishGameCountDefault);
  if (n < INT_MAX) store->SetInt(Keys::kFinishGameCount, n + 1);
}

DeviceType ManagerApp::ClassifyScreen(double cornerX, double cornerY) {
  if (!(cornerY > 0) || !std::isfinite(cornerX)) return DeviceType::TABLET;
  // The corner is computed in float: a screen of exactly 1.61 may come out a hair above it.
  constexpr double kRounding = 1e-5;
  return cornerX / cornerY <= kTabletMaxRatio + kRounding ? DeviceType::TABLET : DeviceType::PHONE;
}

void ManagerApp::FlushStore() {
  if (engine::KeyValueStore* store = Store()) store->Save();
}

void ManagerApp::ReportRateReturn(double seconds) {
  long long whole = seconds > 0 ? (long long)seconds : 0;  // a clock set back gives no negative
  ManagerAnalytics::Analytics_SimpleEvent("p_r_d", "sec", int(std::min<long long>(whole, INT_MAX)));
}

void ManagerApp::CheckOtherAppsInstalls() {
  // The cross-promotion manager is not part of the game yet; once it is, this calls its
  // CheckStartupInstalls() when it has an instance.
}

// --- ManagerApp: instance ------------------------------------------------------------------------

void ManagerApp::Fields(engine::FieldVisitor& f) {
  f("settingsID_Android", settingsID_Android);
  f("shareSimple", shareSimple);
  f("shareDynamicLink", shareDynamicLink);
  f("iapBannersURl", iapBannersURl);
  f("notification_title", notification_title);
  f("notification_messages", notification_messages);
  f("notification_data", notification_data);
  f("privacyPolict_Android", privacyPolict_Android);
  f("appStreamId", appStreamId);
  f("analyticsCollectorUrl", analyticsCollectorUrl);
}

void ManagerApp::Awake() {
  ClassState& s = State();
  if (s.instance && s.instance.Get() != this) {
    engine::Destroy(node());
    return;
  }
  // The main scene holding this node stays loaded for the whole run, so nothing else keeps it.
  s.instance = this;
  _isInstance = true;
  InitContent();
}

void ManagerApp::InitContent() {
  // Frame rate (60) and the never-sleeping screen are the runner's: its frame loop runs at 60
  // frames per second and keeps the screen saver off for the whole run.
  State().serverParams = DataServerParams::Create();
  State().localParams = DataLocalParams::Create();
  InitTweens();
  DetectDeviceType();
  const DataLocalParams& local = State().localParams;
  engine::EmitEvent("app_params", {{"device", DeviceName(State().deviceType)},
                                   {"sessionCount", local.sessionCount},
                                   {"contentID", local.contentID},
                                   {"customDone", local.customDone}});
}

void ManagerApp::InitTweens() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return;
  // Room for the tweens and sequences a busy ride runs, so steady frames never allocate.
  e->Tweens().SetCapacity(200, 20);
  e->Tweens().SetDefaultEase(engine::Ease::OutQuad);
}

void ManagerApp::DetectDeviceType() {
  engine::Vec3 corner;
  if (engine::Camera* cam = engine::Camera::Main()) {
    corner = cam->ViewportToWorldPoint({1, 1, 0});
  } else if (engine::Engine* e = engine::Engine::Current()) {
    // No camera yet: the default view of this screen, centred on the origin.
    engine::CameraView view;
    view.screen = e->ScreenSize();
    engine::Rect r = view.WorldRect();
    corner = {r.x + r.w, r.y + r.h, 0};
  }
  State().deviceType = ClassifyScreen(corner.x, corner.y);
}

std::string ManagerApp::GetRandomNotificationText() const {
  if (notification_messages.empty()) return {};
  engine::Engine* e = engine::Engine::Current();
  int i = e ? e->GetRandom().Range(0, int(notification_messages.size())) : 0;
  // The authored messages are the English ones; the text table has them as notification_1, ...
  return ManagerLanguage::TextOr("notification_" + std::to_string(i + 1),
                                 notification_messages[size_t(i)]);
}

void ManagerApp::OnEnable() {
  if (!_isInstance) return;
  if (engine::Engine* e = engine::Engine::Current()) e->GetAppEvents().AddListener(this);
}

void ManagerApp::OnDisable() {
  if (engine::Engine* e = engine::Engine::Current()) e->GetAppEvents().RemoveListener(this);
}

void ManagerApp::OnDestroy() {
  if (!_isInstance) return;
  FlushStore();
}

void ManagerApp::FocusChanged(bool hasFocus) {
  if (!hasFocus) {
    _away = true;
    FlushStore();
  } else {
    MaybeReturned();
  }
}

void ManagerApp::Paused(bool paused) {
  if (paused) {
    _away = true;
    FlushStore();
  } else {
    MaybeReturned();
  }
}

void ManagerApp::QuitRequested() { FlushStore(); }

void ManagerApp::MaybeReturned() {
  // A trip out shows up as a pause, a loss of focus (an opened browser on a desktop), or both:
  // it counts once, when the app has its focus back and runs again.
  engine::Engine* e = engine::Engine::Current();
  if (!_away || !e || !e->GetAppEvents().HasFocus() || e->GetAppEvents().IsPaused()) return;
  _away = false;
  OnReturnToApp();
}

void ManagerApp::OnReturnToApp() {
  double& snap = GoOutTimeSnap();
  if (snap > 0) {
    double t = Common::TimeNow_Seconds() - snap;
    if (GoOutFromWhere() == "r") ReportRateReturn(t);
  }
  CheckOtherAppsInstalls();
  snap = 0;
}

}  // namespace WumoLibs

ENGINE_REGISTER_COMPONENT(WumoLibs::ManagerApp);
