/*
 * Pins the names, numbers and order of the shared enums, and the lookups in both directions
 * between members and names. The first test walks the members by number up to each count constant,
 * the next two fix particular names and values, and the last covers input that matches no member.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "common/PowerupType.h"
#include "common/RoadDirection.h"
#include "common/SpeedClass.h"
#include "common/Theme.h"
#include "common/VehicleType.h"

namespace {
// Casting 0 to count - 1 relies on the members being numbered without gaps. A name that is missing
// or shared by two members breaks the round trip, since the lookup cannot give both back.
TEST(EnumNames, EveryMemberRoundTripsThroughItsName) {
  for (int i = 0; i < kVehicleTypeCount; ++i) {
    const auto type = static_cast<VehicleType>(i);
    EXPECT_EQ(VehicleTypeFromName(VehicleTypeName(type)), type);
  }
  for (int i = 0; i < kPowerupTypeCount; ++i) {
    const auto type = static_cast<PowerupType>(i);
    EXPECT_EQ(PowerupTypeFromName(PowerupTypeName(type)), type);
  }
  for (int i = 0; i < kThemeCount; ++i) {
    const auto theme = static_cast<Theme>(i);
    EXPECT_EQ(ThemeFromName(ThemeName(theme)), theme);
    EXPECT_EQ(ThemeIndex(theme), static_cast<std::size_t>(i));
  }
  for (int i = 0; i < kRoadDirectionCount; ++i) {
    const auto direction = static_cast<RoadDirection>(i);
    EXPECT_EQ(RoadDirectionFromName(RoadDirectionName(direction)), direction);
  }
  for (int i = 0; i < kSpeedClassCount; ++i) {
    const auto speed = static_cast<SpeedClass>(i);
    EXPECT_EQ(SpeedClassFromName(SpeedClassName(speed)), speed);
  }
}

TEST(EnumNames, TheWorldsVocabularyInItsOrder) {
  // Themes in the order a run visits them, directions in the order of the strip draw.
  const std::vector<std::string_view> themes = {"city", "dirt", "alien"};
  // The loop runs to kThemeCount, so the list above needs one name for each theme.
  for (int i = 0; i < kThemeCount; ++i) EXPECT_EQ(ThemeName(static_cast<Theme>(i)), themes[i]);
  EXPECT_EQ(RoadDirectionName(RoadDirection::goingLeft), "goingLeft");
  EXPECT_EQ(RoadDirectionName(RoadDirection::goingRight), "goingRight");
  struct Case {
    SpeedClass speed;
    const char* name;
    float unitsPerSecond;
  };
  for (const Case& c :
       {Case{SpeedClass::slow, "slow", 4}, Case{SpeedClass::medium, "medium", 6},
        Case{SpeedClass::fast, "fast", 12}, Case{SpeedClass::superfast, "superfast", 15}}) {
    EXPECT_EQ(SpeedClassName(c.speed), c.name);
    // Exact comparison is fine here: these small whole numbers have exact float values.
    EXPECT_EQ(SpeedClassUnitsPerSecond(c.speed), c.unitsPerSecond) << c.name;
  }
}

// Fixes numbers as well as names: inserting a member ahead of lorry, spacer or DefenseUpgrade
// would shift its value and fail here.
TEST(EnumNames, NamesAndValuesAreTheStoredOnes) {
  EXPECT_EQ(VehicleTypeName(VehicleType::lorry), "lorry");
  EXPECT_EQ(static_cast<int>(VehicleType::lorry), 2);
  EXPECT_EQ(VehicleTypeName(VehicleType::invincibleCar), "invincibleCar");
  EXPECT_EQ(static_cast<int>(VehicleType::spacer), 11);
  EXPECT_EQ(PowerupTypeName(PowerupType::TimePowerup), "TimePowerup");
  EXPECT_EQ(PowerupTypeName(PowerupType::CoinValueUpgrade), "CoinValueUpgrade");
  EXPECT_EQ(static_cast<int>(PowerupType::DefenseUpgrade), 8);
}

// Lookup by name is exact, including case: "Car" does not find car. Values outside the enum give
// an empty name, no index or a speed of 0 rather than a neighbouring member's data.
TEST(EnumNames, UnknownNamesAndValuesAreRejected) {
  EXPECT_FALSE(VehicleTypeFromName("Car"));
  EXPECT_FALSE(VehicleTypeFromName(""));
  EXPECT_FALSE(PowerupTypeFromName("timePowerup"));
  EXPECT_EQ(VehicleTypeName(static_cast<VehicleType>(13)), "");
  EXPECT_EQ(PowerupTypeName(static_cast<PowerupType>(-1)), "");
  EXPECT_FALSE(ThemeFromName("City"));
  EXPECT_FALSE(RoadDirectionFromName("left"));
  EXPECT_FALSE(SpeedClassFromName("superFast"));
  EXPECT_EQ(ThemeName(static_cast<Theme>(3)), "");
  // A negative value must yield no index, because converted to std::size_t it would become a huge
  // one.
  EXPECT_EQ(ThemeIndex(static_cast<Theme>(-1)), std::nullopt);
  EXPECT_EQ(SpeedClassUnitsPerSecond(static_cast<SpeedClass>(4)), 0.0f);
}
}  // namespace
