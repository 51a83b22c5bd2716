/*
 * Checks how WeightedRandom turns one draw from 1 to the total weight into an item. Seeding
 * engine::Random, drawing once and seeding again with the same number reveals the draw the
 * function is about to use, so the tests can name the exact item expected. Frequencies, zero
 * weights and empty lists are covered as well.
 */
#include "common/WeightedRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Random.h"

namespace {
// The draw r that WeightedRandom will make right after seeding with `seed`.
int DrawAfterSeed(std::uint64_t seed, int total) {
  // Uses up the draw, so the caller must seed again before calling WeightedRandom. The upper bound
  // is excluded, hence total + 1.
  engine::Random::InitState(seed);
  return engine::Random::Range(1, total + 1);
}

TEST(WeightedRandom, EachDrawMapsToTheItemOfItsSlotAndTheTotalToTheFirst) {
  // Weights 3, 2, 5 (total 10): draws 1-2 pick a, 3-4 b, 5-9 c, and 10 falls back to a.
  const OrderedWeights<std::string> weights = {{"a", 3}, {"b", 2}, {"c", 5}};
  const std::map<int, std::string> expected = {{1, "a"}, {2, "a"}, {3, "b"}, {4, "b"}, {5, "c"},
                                               {6, "c"}, {7, "c"}, {8, "c"}, {9, "c"}, {10, "a"}};
  std::map<int, int> seen;
  for (std::uint64_t seed = 0; seed < 400; ++seed) {
    const int r = DrawAfterSeed(seed, 10);
    ASSERT_GE(r, 1);
    ASSERT_LE(r, 10);
    engine::Random::InitState(seed);
    EXPECT_EQ(WeightedRandom(weights), expected.at(r)) << "draw " << r;
    ++seen[r];
  }
  EXPECT_EQ(seen.size(), 10u) << "every draw from 1 to the total should occur";
}

TEST(WeightedRandom, FrequenciesFollowTheWeights) {
  engine::Random::InitState(11);
  const OrderedWeights<int> weights = {{2, 5}, {3, 0}, {4, 20}, {5, 15}};
  std::map<int, int> counts;
  constexpr int kDraws = 40000;
  for (int i = 0; i < kDraws; ++i) ++counts[WeightedRandom(weights)];
  EXPECT_EQ(counts[3], 0) << "a zero weight is never drawn";
  // The weights add up to 40, so item 2 is expected in 5 / 40 = 12.5% of the draws, give or take
  // one point.
  EXPECT_NEAR(counts[2] / double(kDraws), 5.0 / 40, 0.01);
  EXPECT_NEAR(counts[4] / double(kDraws), 20.0 / 40, 0.01);
  EXPECT_NEAR(counts[5] / double(kDraws), 15.0 / 40, 0.01);
}

TEST(WeightedRandom, DegenerateListsGiveTheFirstItem) {
  engine::Random::InitState(3);
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(WeightedRandom(OrderedWeights<char>{{'x', 0}, {'y', 0}, {'z', 0}}), 'x');
    EXPECT_EQ(WeightedRandom(OrderedWeights<char>{{'x', 1}}), 'x');
    // With a total of 1 the only draw is the total itself, yet y wins: the fallback does not pick
    // a leading zero weight.
    EXPECT_EQ(WeightedRandom(OrderedWeights<char>{{'x', 0}, {'y', 1}}), 'y');
  }
  engine::LogCapture log;
  // An empty list has no first item, so the result is a default value and the log says why.
  EXPECT_EQ(WeightedRandom(OrderedWeights<int>{}), 0);
  EXPECT_TRUE(log.Contains("empty"));
}

TEST(WeightedRandom, ALeadingZeroWeightIsNeverDrawnEvenOnTheTotal) {
  // Weights 0, 4 (total 4): the draw 4 would fall through the walk to the first entry.
  struct Tile {
    const char* name;
    int weight;
  };
  const std::vector<Tile> tiles = {{"off", 0}, {"on", 4}};
  bool sawTotal = false;
  for (std::uint64_t seed = 0; seed < 200; ++seed) {
    // Records that the edge draw 4 really came up; without it the loop could pass and never test
    // the fallback.
    sawTotal |= DrawAfterSeed(seed, 4) == 4;
    engine::Random::InitState(seed);
    auto it = WeightedRandomIterator(tiles, [](const Tile& t) { return t.weight; });
    // Must hold before it is dereferenced below, so it is an ASSERT.
    ASSERT_NE(it, tiles.end());
    EXPECT_STREQ(it->name, "on");
  }
  EXPECT_TRUE(sawTotal);
  const std::vector<Tile> none;
  EXPECT_EQ(WeightedRandomIterator(none, [](const Tile& t) { return t.weight; }), none.end());
}
}  // namespace
