#include "lib/time/common.h"

#include <chrono>
#include <ctime>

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
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  // to_time_t may round; keep the fraction relative to the whole second actually used.
  double fraction = duration<double>(now - system_clock::from_time_t(t)).count();
  std::tm local{};
  localtime_r(&t, &local);
  // The local fields taken as UTC: the local time plus its offset from UTC.
  return double(timegm(&local)) + fraction;
}

}  // namespace WumoLibs
