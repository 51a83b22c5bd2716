#include <gtest/gtest.h>

#include <string>

#include "common/PowerupType.h"
#include "common/VehicleType.h"

namespace {
TEST(EnumNames, EveryMemberRoundTripsThroughItsName) {
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto type = static_cast<VehicleType>(i);
    EXPECT_EQ(VehicleTypeFromName(VehicleTypeName(type)), type);
  }
  for (int i = 0; i < kPowerupTypeCount; ++i) {
    const auto type = static_cast<PowerupType>(i);
    EXPECT_EQ(PowerupTypeFromName(PowerupTypeName(type)), type);
  }
}

TEST(EnumNames, NamesAndValuesAreTheStoredOnes) {
  EXPECT_EQ(VehicleTypeName(VehicleType::lorry), "lorry");
  EXPECT_EQ(static_cast<int>(VehicleType::lorry), 2);
  EXPECT_EQ(VehicleTypeName(VehicleType::invincibleCar), "invincibleCar");
  EXPECT_EQ(static_cast<int>(VehicleType::spacer), 11);
  EXPECT_EQ(PowerupTypeName(PowerupType::TimePowerup), "TimePowerup");
  EXPECT_EQ(PowerupTypeName(PowerupType::CoinValueUpgrade), "CoinValueUpgrade");
  EXPECT_EQ(static_cast<int>(PowerupType::DefenseUpgrade), 8);
}

TEST(EnumNames, UnknownNamesAndValuesAreRejected) {
  EXPECT_FALSE(VehicleTypeFromName("Car"));
  EXPECT_FALSE(VehicleTypeFromName(""));
  EXPECT_FALSE(PowerupTypeFromName("timePowerup"));
  EXPECT_EQ(VehicleTypeName(static_cast<VehicleType>(13)), "");
  EXPECT_EQ(PowerupTypeName(static_cast<PowerupType>(-1)), "");
}
}  // namespace
