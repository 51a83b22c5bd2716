/*
 * Checks how a Strip takes over a description and how it draws a random one. The first test copies
 * a road and a land description into strips and reads the fields back. The second runs 300 seeds
 * and repeats the expected draws by hand on another stream with the same seed, so the order of
 * draws is fixed along with the results.
 */
#include "world/Strip.h"

#include <gtest/gtest.h>

#include "common/RandomStream.h"

namespace {
TEST(Strip, SetStripDataCopiesTheTrafficOfARoadAndMarksLandOtherwise) {
  Strip road;
  road.SetStripData(57, StripDescription::Road(4, SpeedClass::medium, RoadDirection::goingLeft,
                                               VehicleType::truck));
  EXPECT_TRUE(road.IsRoad());
  EXPECT_FALSE(road.IsLand());
  EXPECT_EQ(road.id, 57);
  EXPECT_EQ(road.vehiclesOnRoad, 4);
  EXPECT_EQ(road.vehicleSpeed, SpeedClass::medium);
  EXPECT_EQ(road.direction, RoadDirection::goingLeft);
  EXPECT_EQ(road.vehicle, VehicleType::truck);

  Strip land;
  land.SetStripData(58, StripDescription::Land());
  EXPECT_TRUE(land.IsLand());
  EXPECT_FALSE(land.IsRoad());
  EXPECT_EQ(land.id, 58);
  EXPECT_EQ(land.vehiclesOnRoad, 0);
}

TEST(Strip, RandomStripDrawsShapeDirectionVehicleSpeedAndCountInThatOrder) {
  const OrderedWeights<SpeedClass> speeds = {
      {SpeedClass::slow, 1}, {SpeedClass::medium, 2}, {SpeedClass::fast, 5}};
  const OrderedWeights<int> counts = {{2, 5}, {3, 10}, {4, 20}, {5, 20}};
  const OrderedWeights<VehicleType> vehicles = {{VehicleType::car, 8},
                                                {VehicleType::truck, 6},
                                                {VehicleType::van, 4},
                                                {VehicleType::lorry, 1}};
  // Lorries ignore the counts table the caller passes in and draw from this one, so a lorry road
  // holds 2 or 3 vehicles, with 2 twice as likely.
  const OrderedWeights<int> lorryCounts = {{2, 20}, {3, 10}};
  const Strip strip;
  int roads = 0;
  for (std::uint64_t seed = 0; seed < 300; ++seed) {
    RandomStream drawn(seed);
    const StripDescription got = strip.RandomStrip(speeds, counts, drawn);

    RandomStream expected(seed);
    // The shape is drawn first, and land ends the comparison here because it has no traffic to
    // check.
    if (expected.Range(0, 3) == 2) {
      EXPECT_TRUE(got.IsLand());
      continue;
    }
    ++roads;
    const auto direction =
        expected.Range(0, 2) == 0 ? RoadDirection::goingLeft : RoadDirection::goingRight;
    const VehicleType vehicle = WeightedRandom(vehicles, expected);
    const SpeedClass speed = WeightedRandom(speeds, expected);
    const int count =
        WeightedRandom(vehicle == VehicleType::lorry ? lorryCounts : counts, expected);
    EXPECT_EQ(got.shape, StripShape::road);
    EXPECT_EQ(got.direction, direction);
    EXPECT_EQ(got.vehicle, vehicle);
    EXPECT_EQ(got.vehicleSpeed, speed);
    EXPECT_EQ(got.vehiclesOnRoad, count);
    // An extra or missing draw would leave the streams at different places even when each field
    // above matched.
    EXPECT_EQ(drawn.Next(), expected.Next()) << "no draw more or less than these";
  }
  EXPECT_GT(roads, 150);
}
}  // namespace
