// PCG32 (O'Neill, pcg-random.org) and a splitmix64 finaliser for seeds.
#include "engine/fx/fx_random.h"

namespace hw {
namespace {

// Each operation is invertible, so different inputs always give different results.
std::uint64_t splitmix(std::uint64_t x) {
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

}  // namespace

void Rng::reseed(std::uint64_t seed) {
  state_ = 0;
  // The increment must be odd for the generator to run through its full period, hence the low bit.
  inc_ = (splitmix(seed ^ 0x5851f42d4c957f2dull) << 1) | 1u;
  next();
  state_ += splitmix(seed);
  next();
}

std::uint32_t Rng::next() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  // The mask keeps the shift below 32: for rot 0 it turns 32 into 0, and the value passes through
  // unrotated.
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

// Scales the 32-bit draw by n and keeps the high word: for n = 6, a draw of 0x80000000 gives 3.
int Rng::below(int n) {
  if (n <= 0) return 0;
  // Lemire's multiply-shift: unbiased enough for effects, and the same everywhere.
  return static_cast<int>((static_cast<std::uint64_t>(next()) * static_cast<std::uint32_t>(n)) >>
                          32);
}

std::uint64_t mixSeed(std::uint64_t seed, std::string_view salt) {
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (char c : salt) {
    // Plain char is signed on some platforms; without the cast, bytes above 127 would hash
    // differently there.
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return splitmix(seed ^ splitmix(h));
}

}  // namespace hw
