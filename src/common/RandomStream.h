// Random numbers that belong to one thing, such as the world of a seed or one cell of it, so
// that nothing else drawing random numbers can change them.
#pragma once

#include <cstdint>
#include <initializer_list>

/// A small deterministic generator (SplitMix64). Ranges map exactly as the engine's generator
/// maps them, so a draw means the same whichever source it comes from. Not thread-safe; cheap
/// to make and copy.
class RandomStream {
 public:
  explicit constexpr RandomStream(std::uint64_t seed = 0) : state_(seed) {}

  /// The stream named by `keys` under `seed`: the same seed and keys always give the same
  /// numbers, and streams with different keys are unrelated.
  static RandomStream For(std::uint64_t seed, std::initializer_list<std::int64_t> keys);

  /// The next 64 random bits.
  std::uint64_t Next();
  /// Uniform integer in [minInclusive, maxExclusive); minInclusive (drawing nothing) when the
  /// range is empty.
  int Range(int minInclusive, int maxExclusive);

 private:
  std::uint64_t state_;
};
