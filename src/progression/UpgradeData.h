// The shop's catalogue: ten upgrade entries with their level tables, and the skins of Skins.h
// with prices and tentacle colours. It holds no player state; levels and owned skins are in the
// GameManager's store.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/PowerupType.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "progression/Skins.h"

/// One level: [value, price]. The value is what gameplay uses at that level; the price is what
/// moving up to it costs.
using LevelRow = std::array<int, 2>;
/// Row n for level n; row 0 is the base state, price 0, never bought.
using LevelTable = std::vector<LevelRow>;

/// The catalogue as constant data, for the behaviour below, tests and tools.
namespace upgrade_catalogue {

inline constexpr std::array<LevelRow, 6> kTimePowerup = {
    {{0, 0}, {1, 5}, {2, 600}, {3, 800}, {4, 2900}, {5, 8300}}};
inline constexpr std::array<LevelRow, 5> kBoostPowerup = {
    {{0, 0}, {2, 200}, {3, 800}, {4, 3500}, {5, 11100}}};
inline constexpr std::array<LevelRow, 5> kFrogsPowerup = {
    {{0, 0}, {1, 200}, {2, 800}, {3, 3500}, {4, 11100}}};
inline constexpr std::array<LevelRow, 2> kLazerPowerup = {{{0, 0}, {1, 30000}}};
inline constexpr std::array<LevelRow, 5> kShakedownPowerup = {
    {{0, 0}, {1, 610}, {2, 750}, {3, 2800}, {4, 12500}}};
inline constexpr std::array<LevelRow, 4> kSpeedUpgrade = {
    {{15, 0}, {18, 300}, {21, 1400}, {25, 6500}}};
inline constexpr std::array<LevelRow, 5> kCheckpointCoinUpgrade = {
    {{5, 0}, {10, 380}, {25, 1620}, {50, 6000}, {100, 16700}}};
inline constexpr std::array<LevelRow, 6> kDefenseUpgrade = {
    {{100, 0}, {98, 70}, {95, 230}, {92, 790}, {90, 2800}, {88, 9700}}};
inline constexpr std::array<LevelRow, 6> kPowerupMagnetUpgrade = {
    {{0, 0}, {2, 150}, {3, 900}, {4, 3500}, {5, 8200}, {6, 13000}}};
inline constexpr std::array<LevelRow, 5> kCoinValueUpgrade = {
    {{1, 0}, {5, 160}, {25, 780}, {50, 3510}, {100, 10000}}};

/// One entry of the upgrades panel.
struct ShopEntry {
  PowerupType member;
  std::span<const LevelRow> table;
  std::string_view title;
  std::string_view description;  ///< "{x}" stands for the value shown
};

/// The entries in shop order: index i is the i-th upgrade button.
inline constexpr std::array<ShopEntry, 10> kShopEntries = {{
    {PowerupType::TimePowerup, kTimePowerup, "Regenerate", "- Recover {x} health."},
    {PowerupType::BoostPowerup, kBoostPowerup, "Boost",
     "- Multiply your speed by {x}.\n- Become invulnerable."},
    {PowerupType::FrogsPowerup, kFrogsPowerup, "Riot",
     "- Spawn {x} baby squid.\n- Become invulnerable."},
    {PowerupType::LazerPowerup, kLazerPowerup, "Nuke", "- Destroy all vehicles in the area."},
    {PowerupType::ShakedownPowerup, kShakedownPowerup, "Shakedown",
     "- Get {x} coins when you hit vehicles.\n- Stackable effect."},
    {PowerupType::SpeedUpgrade, kSpeedUpgrade, "Accelerate",
     "- Permanently increase your speed by {x}%."},
    {PowerupType::CheckpointCoinUpgrade, kCheckpointCoinUpgrade, "Accumulate",
     "- Permanently get {x} coins from passing regeneration points."},
    {PowerupType::DefenseUpgrade, kDefenseUpgrade, "Harden",
     "- Permanently take {x}% less damage from hitting vehicles."},
    {PowerupType::PowerupMagnetUpgrade, kPowerupMagnetUpgrade, "Attract",
     "- Permanently make powerups within {x} metres move towards you."},
    {PowerupType::CoinValueUpgrade, kCoinValueUpgrade, "Small change",
     "- Permanently increase the value of collected coins to {x}."},
}};

}  // namespace upgrade_catalogue

/// The catalogue behaviour of the game scene. Game and Frog reach it through scene fields.
/// Built once per game-scene load; never changes afterwards. Main thread.
class UpgradeData : public engine::Behaviour {
 public:
  /// Number of shop entries and upgrade buttons.
  static constexpr int kEntries = 10;

  /// The level tables in shop order (pointers to the tables below, not copies).
  std::array<const LevelTable*, kEntries> order{};
  /// [title, description template] in shop order.
  std::vector<std::array<std::string, 2>> upgradeNames;
  LevelTable powerupMagnetUpgrade, speedUpgrade, checkpointCoinUpgrade, coinValueUpgrade,
      defenseUpgrade, timePowerup, boostPowerup, frogsPowerup, lazerPowerup, ShakedownPowerup;
  /// Skin identifier and price in skin index order.
  std::vector<std::pair<std::string, int>> skins;
  /// Tentacle colour ("#RRGGBB") by skin identifier.
  std::map<std::string, std::string, std::less<>> tentacleColours;
  /// Display name of each skin by skin index; set in the scene.
  std::vector<std::string> skinNames;

  /// Fills every field but skinNames from the constant catalogue.
  UpgradeData();
  /// Assembles order (already done on construction, so a caller whose Start runs first is safe).
  void Start() override;

  /// The table of the entry at shop index i (0 to 9; others are clamped with a log line).
  const LevelTable& GetUpgradeList(int i) const;
  /// The member of the entry at shop index i (0 to 9; others are clamped with a log line).
  PowerupType GetUpgradeFromOrder(int i) const;

  /// The level table of a member, or nullptr for CoinPowerup (which has none).
  const LevelTable* GetTable(PowerupType member) const;
  /// The highest level of a member's table (0 for CoinPowerup).
  int GetMaxLevel(PowerupType member) const;
  /// The player's level of a member, clamped into its table; a stored level outside the table
  /// is logged once per member for this catalogue.
  int GetLevel(PowerupType member) const;
  /// The value of the player's current (clamped) level; 0 for CoinPowerup.
  int GetValue(PowerupType member) const;
  /// level clamped into 0 .. table size - 1 (0 for an empty table).
  static int ClampLevel(const LevelTable& table, int level);

  /// Position of a skin in skins, or -1.
  int GetSkinIndex(std::string_view skin) const;
  /// The tentacle colour of a skin; white for a skin without one.
  engine::Color GetTentacleColour(std::string_view skin) const;

 private:
  mutable std::set<PowerupType> loggedOutOfRange_;
  mutable bool loggedNoManager_ = false;
  static int ClampEntry(int i);
  void AssembleOrder();
};
