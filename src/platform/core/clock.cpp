#include "platform/core/clock.h"

#include <chrono>
#include <ctime>

#include "platform/core/engine.h"

namespace engine {

double SystemLocalSeconds() {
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

double Clock::NowSeconds() const {
  if (_source == ClockSource::Game) return kGameEpochSeconds + _time.time;
  return SystemLocalSeconds();
}

}  // namespace engine
