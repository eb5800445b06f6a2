// The platform's random source. Integer ranges are half-open, float ranges closed.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class Random {
 public:
  explicit Random(uint64_t seed) : _gen(seed) {}
  void Seed(uint64_t seed) { _gen.seed(seed); }
  // Uniform in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(_gen);
  }
  // Uniform in [min, max].
  float Range(float min, float max) { return min + (max - min) * Value(); }
  // Uniform in [0, 1].
  float Value() { return float(double(_gen() >> 11) * (1.0 / 9007199254740991.0)); }
  std::mt19937_64& Generator() { return _gen; }

 private:
  std::mt19937_64 _gen;
};

}  // namespace engine
