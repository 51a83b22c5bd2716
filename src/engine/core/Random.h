// The engine's one random generator. Only the application seeds it (--seed); game code never does.
#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// Random state of one engine: the game's sequence behind Random, and the streams cosmetic
/// draws use so they never move it. Each engine owns one, so two engines draw independently.
struct RandomState {
  /// Behind Random's statics while this engine is current.
  std::mt19937_64 generator;
  /// Looks only (crash bursts, skins of rescued squids): same seed in every run.
  std::minstd_rand effects{20240611u};
  /// Seeds handed to particle systems in the order they wake.
  std::uint32_t particleSeed = 12345;

  /// The seed for the next particle system.
  std::uint32_t NextParticleSeed() { return particleSeed += 7919; }
};

/// Static facade over the current engine's generator (Engine::Current). Without an engine
/// (tools, pure functions under test) it draws from a process generator, and a new engine
/// starts where that one stands, so seeding before the engine is made seeds its run.
class Random {
 public:
  /// Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Uniform float in [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Uniform float in [0, 1].
  static float Value();
  /// Reseeds the current engine's generator, or without one the process generator. Called by
  /// the application and tests only.
  static void InitState(std::uint64_t seed);
  /// The generator a new engine starts from (a copy of the process generator).
  static std::mt19937_64 StartingGenerator();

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
