// The kinds of vehicle a road can spawn. Values are stable: levels and strips refer to them.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/EnumNames.h"

/// Every vehicle template. Strips only ask for car, van, truck and lorry; spacer is the
/// invisible first vehicle of every road.
enum class VehicleType : int {
  car = 0,
  van = 1,
  lorry = 2,
  truck = 3,
  tank = 4,
  timeCar = 5,
  boostCar = 6,
  policeCar = 7,
  coinCar = 8,
  frogsCar = 9,
  lazerCar = 10,
  spacer = 11,
  invincibleCar = 12,
};

/// Number of members of VehicleType (values 0 to kVehicleTypeCount - 1).
inline constexpr int kVehicleTypeCount = 13;

namespace vehicle_type_detail {
inline constexpr std::array<std::string_view, kVehicleTypeCount> kNames = {
    "car",       "van",     "lorry",    "truck",    "tank",   "timeCar",      "boostCar",
    "policeCar", "coinCar", "frogsCar", "lazerCar", "spacer", "invincibleCar"};
}  // namespace vehicle_type_detail

/// The member's name ("car", "lazerCar", ...); an out-of-range value gives "".
constexpr std::string_view VehicleTypeName(VehicleType type) {
  return EnumName(vehicle_type_detail::kNames, type);
}

/// The member with that exact name, or nullopt.
constexpr std::optional<VehicleType> VehicleTypeFromName(std::string_view name) {
  return EnumFromName<VehicleType>(vehicle_type_detail::kNames, name);
}
