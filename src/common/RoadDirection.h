// Which way the traffic of a road row drives.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/EnumNames.h"

/// The direction of a road's traffic; the values are the order of the strip generator's draw.
enum class RoadDirection : int {
  goingLeft = 0,
  goingRight = 1,
};

/// Number of members of RoadDirection.
inline constexpr int kRoadDirectionCount = 2;

namespace road_direction_detail {
inline constexpr std::array<std::string_view, kRoadDirectionCount> kNames = {"goingLeft",
                                                                             "goingRight"};
}  // namespace road_direction_detail

/// "goingLeft" or "goingRight"; an out-of-range value gives "".
constexpr std::string_view RoadDirectionName(RoadDirection direction) {
  return EnumName(road_direction_detail::kNames, direction);
}

/// The direction with that exact name, or nullopt.
constexpr std::optional<RoadDirection> RoadDirectionFromName(std::string_view name) {
  return EnumFromName<RoadDirection>(road_direction_detail::kNames, name);
}
