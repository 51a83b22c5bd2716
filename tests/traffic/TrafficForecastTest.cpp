/*
 * Checks the traffic forecast in two ways: single tracks against hand-worked times, and whole
 * roads against what their bodies go on to do. The second test asks all its questions about a road
 * before stepping the world, then records at each step whether a body covers the column and
 * compares the two.
 */
#include "traffic/TrafficForecast.h"

#include <gtest/gtest.h>

#include <vector>

#include "TrafficTestSupport.h"
#include "engine/physics/Collider2D.h"

namespace {

using traffic_forecast::Covers;
using traffic_forecast::Loop;
using traffic_forecast::Track;

TEST(TrafficForecast, ABodyCoversTheColumnWhenItOrItsLoopImageReachesIt) {
  const Loop loop{0, 16};
  struct Case {
    const char* what;
    Track track;
    float from, to;
    bool covers;
  };
  // A column 1 wide at x = 0; bodies 3 long, so within 2 of the column's middle they touch.
  const Case cases[] = {
      {"standing on it", {1.5f, 0, 1.5f}, 0, 5, true},
      {"standing beside it", {2.5f, 0, 1.5f}, 0, 5, false},
      {"arriving in time", {-6, 4, 1.5f}, 0, 1.1f, true},
      {"arriving too late", {-6, 4, 1.5f}, 0, 0.9f, false},
      {"gone by then", {-6, 4, 1.5f}, 2.1f, 3, false},
      {"back round the loop", {3, 10, 1.5f}, 2.9f, 3.0f, true},  // 3 + 29 - 32 = 0
      {"between the passes", {3, 10, 1.5f}, 0.1f, 2.6f, false},
      {"driving left into it", {6, -4, 1.5f}, 1.0f, 1.2f, true},
      {"left, round the loop", {-3, -10, 1.5f}, 2.9f, 3.0f, true},
      {"ahead of the loop: it jumps back first", {17, 4, 1.5f}, 3.2f, 3.4f, true},  // -15 + 13
      {"behind the loop: it drives in", {-25, 4, 1.5f}, 0, 5, false},
  };
  for (const Case& c : cases) {
    // The column is centred on 0 with half width 0.5. A body at -6 with speed 4 is at -1.6 after
    // 1.1 s, within the 2 units needed to touch, but only at -2.4 after 0.9 s.
    EXPECT_EQ(Covers(c.track, loop, 0, 0.5f, c.from, c.to), c.covers) << c.what;
  }
}

class TrafficForecastScene : public traffictest::TrafficFixture {};

// What the forecast says at the start equals what the bodies then do, step by step.
TEST_F(TrafficForecastScene, TheForecastAgreesWithTheRoadsBodies) {
  NoPowerups();
  const traffictest::Recipe recipes[] = {
      {RoadDirection::goingRight, 5, SpeedClass::fast, VehicleType::car},
      {RoadDirection::goingLeft, 4, SpeedClass::medium, VehicleType::truck},
      {RoadDirection::goingLeft, 3, SpeedClass::superfast, VehicleType::lorry},
  };
  std::vector<Road*> roads;
  int row = 6;
  for (const auto& r : recipes) roads.push_back(&MakeRoad(row += 2, r));
  f.Frames(2);  // placed and driving
  constexpr float kColumn = 1.5f, kHalf = 0.5f;
  constexpr int kSteps = 200;
  for (std::size_t i = 0; i < roads.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "road " << i);
    const float rowY = roads[i]->transform().position().y + 1.5f;
    // The truth, sampled at every step from now on.
    std::vector<bool> covered;
    struct Ask {
      int a, b;
      bool said;
    };
    std::vector<Ask> asks;
    for (int a = 0; a < kSteps; a += 7) {
      // Windows of 0, 3, 11 and 40 steps, all counted from the present moment; those running past
      // the last sampled step are dropped. Steps 7 to 47 are asked as 0.14 to 0.94 s.
      for (int b : {a, a + 3, a + 11, a + 40}) {
        if (b <= kSteps) {
          asks.push_back({a, b,
                          traffic_forecast::AnyVehicleCovers(f.engine, kColumn, kHalf, rowY,
                                                             a * kStep, b * kStep)});
        }
      }
    }
    // Sampling comes before stepping, so entry 0 is the moment the questions were asked, and 200
    // steps give 201 entries.
    for (int s = 0; s <= kSteps; ++s) {
      bool any = false;
      for (engine::GameObject* o : Vehicles(*roads[i])) {
        // The spacer is invisible and does not count as cover.
        if (o->GetComponent<Vehicle>()->isSpacer) continue;
        const engine::Bounds b = o->GetComponent<engine::Collider2D>()->bounds();
        any = any || (b.max().x > kColumn - kHalf && b.min().x < kColumn + kHalf);
      }
      covered.push_back(any);
      if (s < kSteps) f.Frames(1);
    }
    int yes = 0, no = 0;
    for (const Ask& q : asks) {
      bool truth = false;
      // Both ends of the window belong to it, so a window of 0 steps still looks at one sample.
      for (int s = q.a; s <= q.b; ++s) truth = truth || covered[static_cast<std::size_t>(s)];
      EXPECT_EQ(truth, q.said) << "steps " << q.a << " to " << q.b;
      (truth ? yes : no) += 1;
    }
    // Both answers were asked for.
    EXPECT_GT(yes, 0);
    EXPECT_GT(no, 0);
  }
}

}  // namespace
