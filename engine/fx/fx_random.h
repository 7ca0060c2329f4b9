// A small deterministic random generator (PCG32): the same seed gives the same effects on
// every machine and standard library, which std::mt19937's distributions do not promise.
#pragma once

#include <cstdint>
#include <string_view>

namespace hw {

class Rng {
 public:
  explicit Rng(std::uint64_t seed = 1) { reseed(seed); }
  void reseed(std::uint64_t seed);

  std::uint32_t next();
  // Uniform in [0, 1).
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  // Uniform in [lo, hi) (lo when they are equal).
  float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
  // Uniform integer in [0, n); 0 when n <= 0.
  int below(int n);

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 1;
};

// Derives a stream seed from the run's seed and a name (an object path): stable, well mixed.
std::uint64_t mixSeed(std::uint64_t seed, std::string_view salt);

}  // namespace hw
