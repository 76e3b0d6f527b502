// The engine's random source for interactive randomness (shuffles, picks, icons).
// One process-wide generator, seedable so tests can repeat a sequence. Code that needs
// a reproducible stream of its own (deals from a seed) keeps a RandomSource apart.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
 public:
  RandomSource();  // seeded from the system's entropy source
  explicit RandomSource(std::uint64_t seed) : gen_(seed) {}

  void Seed(std::uint64_t seed) { gen_.seed(seed); }
  // Uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  int Range(int minInclusive, int maxExclusive);
  // Uniform float in [minInclusive, maxInclusive].
  float Range(float minInclusive, float maxInclusive);
  // Uniform float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }
  std::uint64_t NextU64() { return gen_(); }

 private:
  std::mt19937_64 gen_;
};

namespace random {
// The shared generator.
RandomSource& Shared();
inline void Seed(std::uint64_t seed) {
  Shared().Seed(seed);
}
inline int Range(int minInclusive, int maxExclusive) {
  return Shared().Range(minInclusive, maxExclusive);
}
inline float Range(float minInclusive, float maxInclusive) {
  return Shared().Range(minInclusive, maxInclusive);
}
inline float Value() {
  return Shared().Value();
}
}  // namespace random

}  // namespace engine
