#include "traffic/RoadPlacement.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using road_placement::Inputs;

Inputs Ordinary() {
  Inputs in;
  in.squidX = 1.5f;
  in.squidWidth = 1.8f;
  in.halfRoadWidth = 16;
  in.speed = 6;
  in.vehicleY = 40.5f;
  in.initialPlayerY = 1.5f;
  in.playerSpeed = 15;
  in.initialTime = 0.1f;
  in.now = 1.3f;
  return in;
}

// Distance between two x values on the loop of 2h around the squid.
float LoopDistance(float a, float b, float h) {
  const float d = std::fmod(std::fabs(a - b), 2 * h);
  return std::min(d, 2 * h - d);
}

TEST(RoadPlacementTest, LanesSpreadTheLoopOutsideTheSquidAndNarrowOnPauseRows) {
  Inputs in = Ordinary();
  // (2h - 4 pw) / 4 = (32 - 7.2) / 4.
  EXPECT_NEAR(road_placement::LaneWidth(in), 6.2f, 1e-5);
  const auto slots = road_placement::SlotOffsets(in);
  const float expected[] = {1.8f + 3.1f, 1.8f + 9.3f, 1.8f + 15.5f, 1.8f + 21.7f};
  for (int k = 0; k < road_placement::kSlots; ++k) EXPECT_NEAR(slots[k], expected[k], 1e-4) << k;

  in.pauseRow = true;
  EXPECT_NEAR(road_placement::LaneWidth(in), 6.2f - 6.0f / 8, 1e-5);
  const auto nearer = road_placement::SlotOffsets(in);
  for (int k = 0; k < road_placement::kSlots; ++k) EXPECT_LT(nearer[k], slots[k]) << k;
}

TEST(RoadPlacementTest, ArrivalIsTheClimbAtNinetySixPercentPlusHalfASecondPerEarlierPause) {
  struct Case {
    float vehicleY, initialY, speed, pausesBefore, eta;
  };
  const Case cases[] = {
      {40.5f, 1.5f, 15, 0, 39.0f / (0.96f * 15)},
      {40.5f, 1.5f, 15, 3, 39.0f / (0.96f * 15) + 1.5f},
      {100.5f, 10.5f, 25, 1, 90.0f / (0.96f * 25) + 0.5f},
      // A squid with no speed is taken to be there already.
      {40.5f, 1.5f, 0, 2, 1.0f},
  };
  for (const Case& c : cases) {
    Inputs in = Ordinary();
    in.vehicleY = c.vehicleY;
    in.initialPlayerY = c.initialY;
    in.playerSpeed = c.speed;
    in.pausesBefore = c.pausesBefore;
    EXPECT_NEAR(road_placement::ExpectedArrival(in), c.eta, 1e-4);
  }
}

// The promise of the placement: a vehicle placed for target x is there, on the loop, at the
// squid's expected arrival, on both kinds of road; a left-going road mirrors it about x = 0.
TEST(RoadPlacementTest, EveryVehicleReachesItsTargetWhenTheSquidIsExpected) {
  struct Case {
    float squidX, speed, vehicleY, now;
    bool pause;
    float pausesBefore;
  };
  const Case cases[] = {
      {1.5f, 4, 10.5f, 0.4f, false, 0},   {1.5f, 6, 40.5f, 1.3f, false, 2},
      {1.5f, 12, 70.5f, 3.0f, true, 1},   {1.5f, 15, 301.5f, 17.0f, false, 7},
      {-7.5f, 15, 61.5f, 2.2f, true, 0},  {22.5f, 6, 130.5f, 8.8f, false, 3},
      {1.5f, 15, 19.5f, 1.25f, false, 0},
  };
  for (const Case& c : cases) {
    Inputs in = Ordinary();
    in.squidX = c.squidX;
    in.speed = c.speed;
    in.vehicleY = c.vehicleY;
    in.now = c.now;
    in.pauseRow = c.pause;
    in.pausesBefore = c.pausesBefore;
    const float untilArrival = in.initialTime + road_placement::ExpectedArrival(in) - in.now;
    const auto slots = road_placement::SlotOffsets(in);
    for (int k = -1; k < road_placement::kSlots; ++k) {
      const float target = in.squidX + (k < 0 ? 0.0f : slots[k]);
      const float a = road_placement::StartX(in, target);
      SCOPED_TRACE(::testing::Message()
                   << "squid " << c.squidX << " speed " << c.speed << " slot " << k);
      // Placed inside the loop around the squid.
      EXPECT_GE(a, in.squidX - in.halfRoadWidth - 1e-3);
      EXPECT_LE(a, in.squidX + in.halfRoadWidth + 1e-3);
      for (int sign : {1, -1}) {
        const float x = road_placement::WorldX(in, sign, a, untilArrival);
        EXPECT_LT(LoopDistance(x, sign * target, in.halfRoadWidth), 2e-3) << "sign " << sign;
      }
    }
  }
}

TEST(RoadPlacementTest, TheLoopJumpsBackOnlyAheadInTheDirectionOfTravel) {
  Inputs in = Ordinary();
  in.squidX = 0;
  in.speed = 10;
  struct Case {
    int sign;
    float start, seconds, x;
  };
  const Case cases[] = {
      {1, 10, 0.5f, 15},    // still inside the loop
      {1, 10, 0.7f, -15},   // passed +16: back by 32
      {1, 10, 4.0f, -14},   // 50 is two loops on
      {1, -30, 0.5f, -25},  // behind the loop: it drives in
      {-1, 10, 0.5f, -15},  // mirrored start, driving left
      {-1, 10, 0.7f, 15},   // passed -16: forward by 32
      {-1, -30, 0.5f, 25},  // behind a left-going loop
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(road_placement::WorldX(in, c.sign, c.start, c.seconds), c.x, 1e-4)
        << c.sign << " " << c.start << " " << c.seconds;
  }
}

}  // namespace
