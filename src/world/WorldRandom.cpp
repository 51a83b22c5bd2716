#include "world/WorldRandom.h"

#include "engine/core/Random.h"

std::uint64_t DrawWorldSeed() {
  // The engine's generator hands out ints; four 16-bit draws make the 64 bits.
  std::uint64_t seed = 0;
  for (int i = 0; i < 4; ++i) {
    seed = (seed << 16) | static_cast<std::uint64_t>(engine::Random::Range(0, 1 << 16));
  }
  return seed;
}
