/*
 * Pins down the numbers drawn through the static Random class and the values a Curve returns.
 * InitState seeds whichever engine is current, and the first two tests call it without creating
 * one; the third runs two engines side by side to show that their sequences do not mix. The curve
 * test checks values between and beyond the end keys.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Curve.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"

using namespace engine;

namespace {

TEST(Random, IntegerRangesExcludeTheUpperBoundFloatRangesIncludeBoth) {
  Random::InitState(42);
  std::set<int> seen;
  // Four values are possible, so 2000 draws leave practically no chance of missing one.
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

// Draws through the static facade from inside its engine's frame.
struct Drawer : Behaviour {
  std::vector<int>* out = nullptr;
  void Update() override { out->push_back(Random::Range(0, 1'000'000)); }
};

TEST(Random, TwoEnginesInOneProcessDrawIndependentSequences) {
  constexpr int kFrames = 12;
  std::vector<int> alone;
  {
    enginetest::FakeEngine e;
    Random::InitState(3);
    e.engine.CreateObject("drawer").AddComponent<Drawer>().out = &alone;
    e.Frames(kFrames);
  }
  std::vector<int> first, second, busy;
  enginetest::FakeEngine a;
  Random::InitState(3);  // the newest engine is the current one
  a.engine.CreateObject("drawer").AddComponent<Drawer>().out = &first;
  enginetest::FakeEngine b;
  Random::InitState(99);
  b.engine.CreateObject("drawer").AddComponent<Drawer>().out = &second;
  // b draws several times per frame of a, and the facade outside any frame reads b too.
  b.engine.CreateObject("busy").AddComponent<Drawer>().out = &busy;
  // Each round a draws once and b six times, two drawers over three frames, with one draw more
  // outside. On a shared stream, first would part from alone.
  for (int i = 0; i < kFrames; ++i) {
    a.Frames();
    b.Frames(3);
    Random::Value();
  }
  EXPECT_EQ(first, alone) << "another engine's draws moved this one's sequence";
  EXPECT_NE(second, alone);
  // The cosmetic streams are per engine too: b's draws leave a's where a fresh one starts.
  for (int i = 0; i < 5; ++i) {
    b.engine.random().NextParticleSeed();
    b.engine.random().effects();
  }
  RandomState fresh;
  // a was seeded with 3, yet these match a default-made state, so InitState leaves the cosmetic
  // streams alone as well.
  EXPECT_EQ(a.engine.random().NextParticleSeed(), fresh.NextParticleSeed());
  EXPECT_EQ(a.engine.random().effects(), fresh.effects());
}

TEST(Curve, ClampsOutsideAndInterpolatesInside) {
  Curve line = Curve::Linear(0, 0, 2, 10);
  // The line rises 5 per unit, so 1 gives 5; before 0 and after 2 the end values hold.
  EXPECT_FLOAT_EQ(line.Evaluate(-1), 0);
  EXPECT_FLOAT_EQ(line.Evaluate(1), 5);
  EXPECT_FLOAT_EQ(line.Evaluate(3), 10);
  Curve ease = Curve::EaseInOut(0, 0, 1, 1);
  EXPECT_FLOAT_EQ(ease.Evaluate(0.5f), 0.5f);
  EXPECT_LT(ease.Evaluate(0.1f), 0.1f) << "starts slowly";
  EXPECT_FLOAT_EQ(Curve().Evaluate(0.3f), 0) << "an empty curve is zero";
}

}  // namespace
