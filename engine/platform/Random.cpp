/*
 * Draws numbers from a 64-bit Mersenne Twister seeded by the system or the caller, and holds the
 * process-wide instance, created on first use.
 */
#include "engine/platform/Random.h"

namespace engine {

RandomSource::RandomSource() {
  std::random_device device;
  // Each device call yields 32 bits, so two calls fill the seed; the cast must precede the shift.
  gen_.seed((static_cast<std::uint64_t>(device()) << 32) ^ device());
}

int RandomSource::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  // The distribution includes both ends, hence the - 1: Range(0, 52) draws 0 to 51.
  std::uniform_int_distribution<int> dist(minInclusive, maxExclusive - 1);
  return dist(gen_);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  std::uniform_real_distribution<float> dist(minInclusive, maxInclusive);
  return dist(gen_);
}

namespace random {
RandomSource& Shared() {
  static RandomSource source;
  return source;
}
}  // namespace random

}  // namespace engine
