/*
 * Keeps the current mode in memory and reads the saved switch straight from the store's file.
 * SetKioskMode passes a real change to the one hook; KioskSaved works apart from both and changes
 * nothing.
 */
#include "lib/ui/kiosk_mode.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "lib/persisted_keys.h"
#include "platform/core/file_store.h"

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
  // Stored before the hook runs, so a hook that asks KioskMode() gets the new value.
  g_kiosk = on;
  if (Hook()) Hook()(on);
}
void SetKioskHook(std::function<void(bool on)> hook) { Hook() = std::move(hook); }

bool KioskSaved(const std::string& userDir) {
  if (userDir.empty()) return false;
  std::ifstream in(std::filesystem::path(userDir) / engine::FileStore::kFileName, std::ios::binary);
  if (!in) return false;
  // One byte above the store's limit bounds the read; gcount then gives the length really read.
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

}  // namespace app
