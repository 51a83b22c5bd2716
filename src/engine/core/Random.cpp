#include "engine/core/Random.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// Same seed, same numbers on every platform: the bounded mappings below avoid the
// implementation-defined standard distributions.
std::mt19937_64& ProcessGenerator() {
  static std::mt19937_64 gen(
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return gen;
}
std::mt19937_64& Generator() {
  Engine* e = Engine::TryCurrent();
  return e ? e->random().generator : ProcessGenerator();
}
}  // namespace

int Random::Range(int minInclusive, int maxExclusive) {
  std::mt19937_64& gen = Generator();
  return MapRange([&gen] { return gen(); }, minInclusive, maxExclusive);
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
  const std::uint32_t bits = static_cast<std::uint32_t>(Generator()() >> 40);
  return static_cast<float>(bits) / 16777215.0f;
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}

void Random::InitState(std::uint64_t seed) {
  Generator().seed(seed);
}

std::mt19937_64 Random::StartingGenerator() {
  return ProcessGenerator();
}

}  // namespace engine
