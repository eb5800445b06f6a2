// Wall-clock readings and the list shuffle.
#pragma once

#include <cstdint>
#include <iterator>
#include <random>
#include <ranges>
#include <utility>

namespace WumoLibs {

// A generator owned by one helper class. It is made on first use, seeded from the engine's random
// source (so a seeded run repeats), and kept in the engine's context, so every app — and every
// test — starts fresh. The object itself only names which generator.
class ScopedRng {
 public:
  // Uniform in [0, n); n must be > 0.
  int Next(int n);
};

// Fisher-Yates from the end: while n > 1, k = Next(n), --n, swap(k, n). Draws n - 1 numbers, so
// 0 or 1 elements draw none.
template <std::ranges::random_access_range R>
void ShuffleWith(ScopedRng& rng, R&& range) {
  auto first = std::ranges::begin(range);
  int n = int(std::ranges::distance(range));
  while (n > 1) {
    int k = rng.Next(n);
    --n;
    std::ranges::iter_swap(first + k, first + n);
  }
}

class Common {
 public:
  // The device's local date and time read as if it were universal time, since 1970-01-01: jumps
  // with the time zone, so only differences of two readings mean anything. Read from the
  // engine's clock service, which is game time in headless, scripted and recorded runs.
  static double TimeNow_Seconds();
  static double TimeNow_Minutes() { return TimeNow_Seconds() / 60.0; }
  static double TimeNow_Hours() { return TimeNow_Seconds() / 3600.0; }
  static double TimeNow_Milliseconds() { return TimeNow_Seconds() * 1000.0; }

  // Shuffles in place with Common's own generator.
  template <std::ranges::random_access_range R>
  static void Shuffle(R&& list) {
    ShuffleWith(_rng, list);
  }

 private:
  static ScopedRng _rng;
};

}  // namespace WumoLibs
