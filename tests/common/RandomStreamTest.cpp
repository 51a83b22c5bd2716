/*
 * Checks that a RandomStream is fixed by its seed and keys alone, draws evenly and can stand in
 * for the engine's generator in WeightedRandom. Many tests compare two streams with equal seeds:
 * if their next numbers agree, both have used up the same number of draws.
 */
#include "common/RandomStream.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "common/WeightedRandom.h"
#include "engine/core/Random.h"

namespace {
// The stream is taken by value, so drawing here does not advance the caller's.
std::vector<int> Draws(RandomStream stream, int n, int lo, int hi) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(stream.Range(lo, hi));
  return out;
}

TEST(RandomStream, TheSameSeedAndKeysGiveTheSameNumbersAndAnyChangeGivesOthers) {
  const std::vector<int> base = Draws(RandomStream::For(7, {1, 20, -3}), 32, 0, 1000);
  EXPECT_EQ(Draws(RandomStream::For(7, {1, 20, -3}), 32, 0, 1000), base);
  // Engine draws in between change nothing.
  engine::Random::InitState(1);
  RandomStream stream = RandomStream::For(7, {1, 20, -3});
  std::vector<int> interleaved;
  for (int i = 0; i < 32; ++i) {
    engine::Random::Range(0, 100);
    interleaved.push_back(stream.Range(0, 1000));
  }
  EXPECT_EQ(interleaved, base);

  // Each entry changes one thing: the seed, a single key, a sign, the order of the keys, their
  // number, or having keys at all.
  const RandomStream others[] = {RandomStream::For(8, {1, 20, -3}),
                                 RandomStream::For(7, {2, 20, -3}),
                                 RandomStream::For(7, {1, 21, -3}),
                                 RandomStream::For(7, {1, 20, 3}),
                                 RandomStream::For(7, {1, -3, 20}),
                                 RandomStream::For(7, {1, 20}),
                                 RandomStream(7)};
  for (const RandomStream& other : others) EXPECT_NE(Draws(other, 32, 0, 1000), base);
}

TEST(RandomStream, RangesExcludeTheUpperBoundAndHitEveryValueEvenly) {
  struct Case {
    int lo, hi;
  };
  for (const Case& c : {Case{0, 2}, Case{1, 11}, Case{-2, 2}, Case{0, 3}}) {
    RandomStream stream(c.lo * 100 + c.hi);
    std::map<int, int> seen;
    // Gives each value an expected count of 6000 whatever the width of the range. The tolerance of
    // 400 is more than five standard deviations, even for the ten values of 1 to 11.
    const int n = 6000 * (c.hi - c.lo);
    for (int i = 0; i < n; ++i) ++seen[stream.Range(c.lo, c.hi)];
    ASSERT_EQ(static_cast<int>(seen.size()), c.hi - c.lo) << c.lo << ".." << c.hi;
    EXPECT_EQ(seen.begin()->first, c.lo);
    EXPECT_EQ(seen.rbegin()->first, c.hi - 1);
    for (const auto& [value, count] : seen) EXPECT_NEAR(count, 6000, 400) << value;
  }
}

TEST(RandomStream, AnEmptyRangeGivesItsLowerBoundAndDrawsNothing) {
  RandomStream a(3), b(3);
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  // Equal next numbers show that the two empty ranges left a's state untouched.
  EXPECT_EQ(a.Next(), b.Next());
}

TEST(RandomStream, FeedsTheWeightedChoiceWithTheSameSlotsAsTheEngine) {
  // Weights 3, 2, 5: the draw r picks as in the engine's case, whichever source drew it.
  const OrderedWeights<char> weights = {{'a', 3}, {'b', 2}, {'c', 5}};
  // Indexed by the draw, 1 to 10, so entry 0 is a filler. Each item still owns as many draws as
  // its weight: a has 1, 2 and 10.
  const char bySlot[] = {'?', 'a', 'a', 'b', 'b', 'c', 'c', 'c', 'c', 'c', 'a'};
  std::set<int> slots;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    RandomStream peek(seed), source(seed);
    const int r = peek.Range(1, 11);
    slots.insert(r);
    EXPECT_EQ(WeightedRandom(weights, source), bySlot[r]) << "draw " << r;
    EXPECT_EQ(source.Next(), peek.Next()) << "one draw per choice";
  }
  // Shows that the seeds reached each of the ten slots.
  EXPECT_EQ(slots.size(), 10u);
}
}  // namespace
