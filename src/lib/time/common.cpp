#include "lib/time/common.h"

#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace WumoLibs {

ScopedRng Common::_rng;

int ScopedRng::Next(int n) {
  engine::Engine* e = engine::Engine::Current();
  uint64_t serial = e ? e->Serial() : 0;
  if (!_made || serial != _engineSerial) {
    _gen.seed(e ? uint32_t(e->GetRandom().Generator()()) : std::random_device{}());
    _made = true;
    _engineSerial = serial;
  }
  return std::uniform_int_distribution<int>(0, n - 1)(_gen);
}

double Common::TimeNow_Seconds() {
  // The engine's clock service when an app runs (game time in runs that must repeat).
  if (engine::Engine* e = engine::Engine::Current()) return e->GetClock().NowSeconds();
  return engine::SystemLocalSeconds();
}

}  // namespace WumoLibs
