// Power-ups carried by cars and the permanent upgrades. The player's level of each is stored
// under the member's name, so the names are part of the save format.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "common/EnumNames.h"

/// Power-ups (the first six, one per power-up car) and upgrades.
enum class PowerupType : int {
  TimePowerup = 0,
  BoostPowerup = 1,
  CoinPowerup = 2,
  FrogsPowerup = 3,
  LazerPowerup = 4,
  ShakedownPowerup = 5,
  SpeedUpgrade = 6,
  CheckpointCoinUpgrade = 7,
  DefenseUpgrade = 8,
  PowerupMagnetUpgrade = 9,
  CoinValueUpgrade = 10,
};

/// Number of members of PowerupType (values 0 to kPowerupTypeCount - 1).
inline constexpr int kPowerupTypeCount = 11;

namespace powerup_type_detail {
inline constexpr std::array<std::string_view, kPowerupTypeCount> kNames = {
    "TimePowerup",    "BoostPowerup",         "CoinPowerup",     "FrogsPowerup",
    "LazerPowerup",   "ShakedownPowerup",     "SpeedUpgrade",    "CheckpointCoinUpgrade",
    "DefenseUpgrade", "PowerupMagnetUpgrade", "CoinValueUpgrade"};
}  // namespace powerup_type_detail

/// The member's name, which is also its preference key ("TimePowerup", ...); out of range gives "".
constexpr std::string_view PowerupTypeName(PowerupType type) {
  return EnumName(powerup_type_detail::kNames, type);
}

/// The member with that exact name, or nullopt.
constexpr std::optional<PowerupType> PowerupTypeFromName(std::string_view name) {
  return EnumFromName<PowerupType>(powerup_type_detail::kNames, name);
}
