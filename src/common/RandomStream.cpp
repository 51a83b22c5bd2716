/*
 * Steps a 64-bit state by a fixed odd constant and returns a mixed copy, so a stream's numbers
 * follow from its starting state alone.
 */
#include "common/RandomStream.h"

#include "engine/core/Random.h"

namespace {
constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ull;

// SplitMix64's finaliser: every bit of the input reaches every bit of the output.
constexpr std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
}  // namespace

RandomStream RandomStream::For(std::uint64_t seed, std::initializer_list<std::int64_t> keys) {
  std::uint64_t state = Mix(seed + kGolden);
  // Each step mixes the state so far, so key order counts: {1, 2} and {2, 1} name different
  // streams.
  for (const std::int64_t key : keys) state = Mix(state ^ Mix(static_cast<std::uint64_t>(key)));
  return RandomStream(state);
}

std::uint64_t RandomStream::Next() {
  state_ += kGolden;
  return Mix(state_);
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
  return engine::Random::MapRange([this] { return Next(); }, minInclusive, maxExclusive);
}
