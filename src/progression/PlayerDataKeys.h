// The player's data as keys of the preference store: their types, first-start defaults and
// which of them travel in the save text. The names are the storage format; never rename them.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

/// How one key's value is kept in the preference store.
enum class PlayerDataKind { Int, Float, String };

/// One persistent key with its first-start default (floats all default to 0).
struct PlayerDataKey {
  std::string_view key;
  PlayerDataKind kind;
  std::int32_t intDefault = 0;       ///< for Int keys
  std::string_view stringDefault{};  ///< for String keys
  bool inSaveText = true;            ///< false for the device-only audio settings
};

/// Every persistent key, in the order in which the first-start defaults are written.
inline constexpr std::array<PlayerDataKey, 26> kPlayerDataKeys = {{
    {"SeenTutorial", PlayerDataKind::Int},
    {"SeenComic", PlayerDataKind::Int},
    {"Distance", PlayerDataKind::Float},
    {"TotalDistance", PlayerDataKind::Float},
    {"Coins", PlayerDataKind::Int},
    {"CoinPowerup", PlayerDataKind::Int, 1},
    {"BoostPowerup", PlayerDataKind::Int},
    {"FrogsPowerup", PlayerDataKind::Int},
    {"TimePowerup", PlayerDataKind::Int},
    {"LazerPowerup", PlayerDataKind::Int},
    {"ShakedownPowerup", PlayerDataKind::Int},
    {"SpeedUpgrade", PlayerDataKind::Int},
    {"CheckpointCoinUpgrade", PlayerDataKind::Int},
    {"DefenseUpgrade", PlayerDataKind::Int},
    {"PowerupMagnetUpgrade", PlayerDataKind::Int},
    {"CoinValueUpgrade", PlayerDataKind::Int},
    {"musicAudio", PlayerDataKind::Int, 1, {}, false},
    {"soundEffectsAudio", PlayerDataKind::Int, 1, {}, false},
    {"unlockedSkins", PlayerDataKind::String, 0, "topdownSquid"},
    {"equippedSkin", PlayerDataKind::String, 0, "topdownSquid"},
    {"equippedPowerups", PlayerDataKind::String},
    {"gamesPlayed", PlayerDataKind::Int},
    {"noAds", PlayerDataKind::Int},
    {"squidsSaved", PlayerDataKind::Int},
    {"squidsSavedSkins", PlayerDataKind::String},
    {"runDistance", PlayerDataKind::Float},
}};

/// One pair of the save text: the key and its kind as the save text names it.
struct SaveTextKey {
  std::string_view key;
  std::string_view type;  ///< "int", "float" or "string"
};

/// The pairs of the save text, in the order in which they are written.
inline constexpr std::array<SaveTextKey, 24> kSaveTextKeys = {{
    {"SeenTutorial", "int"},
    {"SeenComic", "int"},
    {"Distance", "float"},
    {"TotalDistance", "float"},
    {"Coins", "int"},
    {"CoinPowerup", "int"},
    {"BoostPowerup", "int"},
    {"FrogsPowerup", "int"},
    {"TimePowerup", "int"},
    {"LazerPowerup", "int"},
    {"ShakedownPowerup", "int"},
    {"SpeedUpgrade", "int"},
    {"CheckpointCoinUpgrade", "int"},
    {"DefenseUpgrade", "int"},
    {"PowerupMagnetUpgrade", "int"},
    {"CoinValueUpgrade", "int"},
    {"unlockedSkins", "string"},
    {"equippedSkin", "string"},
    {"equippedPowerups", "string"},
    {"gamesPlayed", "int"},
    {"noAds", "int"},
    {"squidsSaved", "int"},
    {"squidsSavedSkins", "string"},
    {"runDistance", "float"},
}};
