#include "app/kiosk.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

#include "app/persisted_keys.h"
#include "balloons/item_balloon.h"
#include "platform/core/camera.h"
#include "platform/core/engine.h"
#include "platform/core/file_store.h"
#include "platform/core/node.h"
#include "platform/core/world.h"

namespace app {
namespace {
bool g_kiosk = false;
std::function<void(bool)>& Hook() {
  static std::function<void(bool)> hook;
  return hook;
}
}  // namespace

bool KioskMode() { return g_kiosk; }
void SetKioskMode(bool on) {
  if (on == g_kiosk) return;
  g_kiosk = on;
  if (Hook()) Hook()(on);
}
void SetKioskHook(std::function<void(bool on)> hook) { Hook() = std::move(hook); }

bool KioskSaved(const std::string& userDir) {
  if (userDir.empty()) return false;
  std::ifstream in(std::filesystem::path(userDir) / engine::FileStore::kFileName, std::ios::binary);
  if (!in) return false;
  std::string text(engine::FileStore::kMaxFileBytes + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  text.resize(size_t(in.gcount()));
  // A file the store cannot read is its business (it sets it aside with a log line): off here.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return false;
  auto it = j.find(WumoLibs::PersistedKeys::kKiosk);
  if (it == j.end()) return false;
  if (it->is_number_integer()) return it->get<long long>() != 0;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_string()) return *it == "1" || *it == "true";
  return false;
}

bool KeyPopTarget(engine::Engine& e, engine::Vec2& fraction) {
  engine::Camera* cam = engine::Camera::Main();
  const engine::Vec2 size = e.ScreenSize();
  if (!cam || size.x <= 0 || size.y <= 0) return false;
  std::vector<popride::ItemBalloon*> balloons;
  for (const auto& s : e.GetWorld().Scenes()) s->FindComponents(balloons, false);
  bool found = false;
  for (popride::ItemBalloon* b : balloons) {
    if (!b->IsActiveAndEnabled() || b->State() != popride::ItemBalloon::kRising) continue;
    const engine::Vec3 p = cam->WorldToScreenPoint(b->IconPosition());
    const engine::Vec2 f{p.x / size.x, 1.0f - p.y / size.y};
    // Inside the screen, and below the top bar where the X and the progress sit.
    if (f.x < 0.02f || f.x > 0.98f || f.y < 0.15f || f.y > 0.98f) continue;
    if (!found || f.y < fraction.y) fraction = f;
    found = true;
  }
  return found;
}

}  // namespace app
