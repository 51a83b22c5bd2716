// The engine's one random generator. Only the application seeds it (--seed); game code never does.
#pragma once

#include <cstdint>

namespace engine {

class Random {
 public:
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  static float Value();
  /// Reseeds the generator. Called by the application and tests only.
  static void InitState(std::uint64_t seed);

  /// The integer mapping Range uses, over any source of uniform 64-bit values (`next()`), so
  /// other generators draw exactly as the engine's does.
  template <class Next>
  static int MapRange(Next&& next, int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Rejection sampling keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - (UINT64_MAX % span);
    std::uint64_t v;
    do {
      v = next();
    } while (v >= limit);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(v % span));
  }
};

}  // namespace engine
