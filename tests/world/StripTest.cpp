#include "world/Strip.h"

#include <gtest/gtest.h>

#include "engine/core/Random.h"

namespace {
TEST(Strip, SetStripDataCopiesTheTrafficOfARoadAndMarksLandOtherwise) {
  Strip road;
  road.SetStripData(57, StripDescription::Road(4, "medium", "goingLeft", VehicleType::truck));
  EXPECT_TRUE(road.IsRoad());
  EXPECT_FALSE(road.IsLand());
  EXPECT_EQ(road.id, 57);
  EXPECT_EQ(road.vehiclesOnRoad, 4);
  EXPECT_EQ(road.vehicleSpeed, "medium");
  EXPECT_EQ(road.direction, "goingLeft");
  EXPECT_EQ(road.vehicle, VehicleType::truck);

  Strip land;
  land.SetStripData(58, StripDescription::Land());
  EXPECT_TRUE(land.IsLand());
  EXPECT_FALSE(land.IsRoad());
  EXPECT_EQ(land.id, 58);
  EXPECT_EQ(land.vehiclesOnRoad, 0);
}

TEST(Strip, RandomStripDrawsShapeDirectionVehicleSpeedAndCountInThatOrder) {
  const OrderedWeights<std::string> speeds = {{"slow", 1}, {"medium", 2}, {"fast", 5}};
  const OrderedWeights<int> counts = {{2, 5}, {3, 10}, {4, 20}, {5, 20}};
  const OrderedWeights<VehicleType> vehicles = {{VehicleType::car, 8},
                                                {VehicleType::truck, 6},
                                                {VehicleType::van, 4},
                                                {VehicleType::lorry, 1}};
  const OrderedWeights<int> lorryCounts = {{2, 20}, {3, 10}};
  const Strip strip;
  int roads = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    engine::Random::InitState(seed);
    const StripDescription got = strip.RandomStrip(speeds, counts);

    engine::Random::InitState(seed);
    if (engine::Random::Range(0, 3) == 2) {
      EXPECT_TRUE(got.IsLand());
      continue;
    }
    ++roads;
    const char* direction = engine::Random::Range(0, 2) == 0 ? "goingLeft" : "goingRight";
    const VehicleType vehicle = WeightedRandom(vehicles);
    const std::string speed = WeightedRandom(speeds);
    const int count = WeightedRandom(vehicle == VehicleType::lorry ? lorryCounts : counts);
    EXPECT_EQ(got.shape, "road");
    EXPECT_EQ(got.direction, direction);
    EXPECT_EQ(got.vehicle, vehicle);
    EXPECT_EQ(got.vehicleSpeed, speed);
    EXPECT_EQ(got.vehiclesOnRoad, count);
  }
  EXPECT_GT(roads, 150);
}
}  // namespace
