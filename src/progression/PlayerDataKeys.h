// The player's data as keys of the preference store: their types, first-start defaults and
// which of them travel in the save text. The names are the storage format; never rename them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "progression/Skins.h"

/// How one key's value is kept in the preference store.
enum class PlayerDataKind { Int, Float, String };

/// One persistent key with its first-start default (floats all default to 0).
struct PlayerDataKey {
  std::string_view key;
  PlayerDataKind kind;
  std::int32_t intDefault = 0;       ///< for Int keys
  std::string_view stringDefault{};  ///< for String keys
  bool inSaveText = true;            ///< false for the device-only settings
};

/// The keys the game reads and writes by name; the table below lists them with the rest.
namespace player_key {
inline constexpr std::string_view kSeenTutorial = "SeenTutorial";
inline constexpr std::string_view kSeenComic = "SeenComic";
inline constexpr std::string_view kDistance = "Distance";
inline constexpr std::string_view kTotalDistance = "TotalDistance";
inline constexpr std::string_view kCoins = "Coins";
inline constexpr std::string_view kMusicAudio = "musicAudio";
inline constexpr std::string_view kSoundEffectsAudio = "soundEffectsAudio";
inline constexpr std::string_view kUnlockedSkins = "unlockedSkins";
inline constexpr std::string_view kEquippedSkin = "equippedSkin";
inline constexpr std::string_view kEquippedPowerups = "equippedPowerups";
inline constexpr std::string_view kGamesPlayed = "gamesPlayed";
inline constexpr std::string_view kSquidsSaved = "squidsSaved";
inline constexpr std::string_view kSquidsSavedSkins = "squidsSavedSkins";
inline constexpr std::string_view kRunDistance = "runDistance";
inline constexpr std::string_view kGhostRuns = "ghostRuns";
}  // namespace player_key

/// Every persistent key, in the order in which the first-start defaults are written. The save
/// text is derived from it (kSaveTextKeys).
inline constexpr std::array<PlayerDataKey, 27> kPlayerDataKeys = {{
    {player_key::kSeenTutorial, PlayerDataKind::Int},
    {player_key::kSeenComic, PlayerDataKind::Int},
    {player_key::kDistance, PlayerDataKind::Float},
    {player_key::kTotalDistance, PlayerDataKind::Float},
    {player_key::kCoins, PlayerDataKind::Int},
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
    {player_key::kMusicAudio, PlayerDataKind::Int, 1, {}, false},
    {player_key::kSoundEffectsAudio, PlayerDataKind::Int, 1, {}, false},
    {player_key::kUnlockedSkins, PlayerDataKind::String, 0, upgrade_catalogue::kStartingSkin},
    {player_key::kEquippedSkin, PlayerDataKind::String, 0, upgrade_catalogue::kStartingSkin},
    {player_key::kEquippedPowerups, PlayerDataKind::String},
    {player_key::kGamesPlayed, PlayerDataKind::Int},
    {"noAds", PlayerDataKind::Int},
    {player_key::kSquidsSaved, PlayerDataKind::Int},
    {player_key::kSquidsSavedSkins, PlayerDataKind::String},
    {player_key::kRunDistance, PlayerDataKind::Float},
    {player_key::kGhostRuns, PlayerDataKind::Int, 1, {}, false},
}};

/// The key's row of kPlayerDataKeys, or nullptr for a key the store does not have.
constexpr const PlayerDataKey* FindPlayerDataKey(std::string_view key) {
  for (const PlayerDataKey& k : kPlayerDataKeys) {
    if (k.key == key) return &k;
  }
  return nullptr;
}

/// The kind as the save text names it: "int", "float" or "string".
constexpr std::string_view SaveTextType(PlayerDataKind kind) {
  switch (kind) {
    case PlayerDataKind::Int:
      return "int";
    case PlayerDataKind::Float:
      return "float";
    case PlayerDataKind::String:
      return "string";
  }
  return "";
}

/// One pair of the save text: the key and its kind as the save text names it.
struct SaveTextKey {
  std::string_view key;
  std::string_view type;  ///< "int", "float" or "string"
};

namespace player_data_detail {
constexpr std::size_t CountSaveTextKeys() {
  std::size_t n = 0;
  for (const PlayerDataKey& k : kPlayerDataKeys) n += k.inSaveText ? 1 : 0;
  return n;
}
}  // namespace player_data_detail

/// The pairs of the save text, in the order in which they are written: the persistent keys that
/// travel, in table order.
inline constexpr auto kSaveTextKeys = [] {
  std::array<SaveTextKey, player_data_detail::CountSaveTextKeys()> keys{};
  std::size_t i = 0;
  for (const PlayerDataKey& k : kPlayerDataKeys) {
    if (k.inSaveText) keys[i++] = {k.key, SaveTextType(k.kind)};
  }
  return keys;
}();
