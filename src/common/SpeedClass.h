// How fast the vehicles of a road row drive.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/EnumNames.h"

/// A road's speed class, slowest first.
enum class SpeedClass : int {
  slow = 0,
  medium = 1,
  fast = 2,
  superfast = 3,
};

/// Number of members of SpeedClass.
inline constexpr int kSpeedClassCount = 4;

namespace speed_class_detail {
inline constexpr std::array<std::string_view, kSpeedClassCount> kNames = {"slow", "medium", "fast",
                                                                          "superfast"};
inline constexpr std::array<float, kSpeedClassCount> kUnitsPerSecond = {4, 6, 12, 15};
}  // namespace speed_class_detail

/// "slow", "medium", "fast" or "superfast"; an out-of-range value gives "".
constexpr std::string_view SpeedClassName(SpeedClass speed) {
  return EnumName(speed_class_detail::kNames, speed);
}

/// The class with that exact name, or nullopt.
constexpr std::optional<SpeedClass> SpeedClassFromName(std::string_view name) {
  return EnumFromName<SpeedClass>(speed_class_detail::kNames, name);
}

/// The vehicles' speed in world units per second (4, 6, 12, 15); 0 for an out-of-range value.
constexpr float SpeedClassUnitsPerSecond(SpeedClass speed) {
  const int i = static_cast<int>(speed);
  return i >= 0 && i < kSpeedClassCount ? speed_class_detail::kUnitsPerSecond[i] : 0.0f;
}
