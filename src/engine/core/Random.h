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
};

}  // namespace engine
