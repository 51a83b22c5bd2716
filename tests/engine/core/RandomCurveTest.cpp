#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
  Random::InitState(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(Random::Range(-2, 2));
  EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));
  EXPECT_EQ(Random::Range(1, 1), 1) << "an empty range yields its lower bound";
  EXPECT_EQ(Random::Range(5, 3), 5);
  for (int i = 0; i < 2000; ++i) {
    const float f = Random::Range(0.5f, 0.75f);
    ASSERT_GE(f, 0.5f);
    ASSERT_LE(f, 0.75f);
  }
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 50; ++i) v.push_back(Random::Range(0, 1000));
    return v;
  };
  Random::InitState(7);
  const auto a = draw();
  Random::InitState(7);
  EXPECT_EQ(draw(), a);
  Random::InitState(8);
  EXPECT_NE(draw(), a);
}

TEST(Curve, ClampsOutsideAndInterpolatesInside) {
  Curve line = Curve::Linear(0, 0, 2, 10);
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 5);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 10);
  Curve ease = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f) << "starts slowly";
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0) << "an empty curve is zero";
}

}  // namespace
