#include "lib/time/common.h"

#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace WumoLibs {

ScopedRng Common::_rng;

namespace {
// Each ScopedRng's generator in the running app.
struct Generators {
  std::unordered_map<const ScopedRng*, std::mt19937> byOwner;
};
}  // namespace

int ScopedRng::Next(int n) {
  auto& gens = engine::Context<Generators>().byOwner;
  auto it = gens.find(this);
  if (it == gens.end()) {
    engine::Engine* e = engine::Engine::Current();
    const uint32_t seed = e ? uint32_t(e->GetRandom().Generator()()) : std::random_device{}();
    it = gens.emplace(this, std::mt19937(seed)).first;
  }
  return std::uniform_int_distribution<int>(0, n - 1)(it->second);
}

double Common::TimeNow_Seconds() {
  // The engine's clock service when an app runs (game time in runs that must repeat).
  if (engine::Engine* e = engine::Engine::Current()) return e->GetClock().NowSeconds();
  return engine::SystemLocalSeconds();
}

}  // namespace WumoLibs
