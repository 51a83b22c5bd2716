/*
 * Copies the upgrade catalogue into tables this object owns and answers lookups in them. An
 * upgrade is reached either by shop position, through order and kShopEntries, or by type, through
 * GetTable. Levels are not held here: GetLevel asks GameManager for the stored one on each call
 * and fits it to the table, and GetValue reads the row at that level.
 */
#include "progression/UpgradeData.h"

#include <algorithm>

#include "common/HexToRGBA.h"
#include "engine/core/Log.h"
#include "progression/GameManager.h"

namespace {
constexpr const char* kArea = "UPGRADES";

LevelTable ToTable(std::span<const LevelRow> rows) {
  return LevelTable(rows.begin(), rows.end());
}
}  // namespace

UpgradeData::UpgradeData() {
  using namespace upgrade_catalogue;
  powerupMagnetUpgrade = ToTable(kPowerupMagnetUpgrade);
  speedUpgrade = ToTable(kSpeedUpgrade);
  checkpointCoinUpgrade = ToTable(kCheckpointCoinUpgrade);
  coinValueUpgrade = ToTable(kCoinValueUpgrade);
  defenseUpgrade = ToTable(kDefenseUpgrade);
  timePowerup = ToTable(kTimePowerup);
  boostPowerup = ToTable(kBoostPowerup);
  frogsPowerup = ToTable(kFrogsPowerup);
  lazerPowerup = ToTable(kLazerPowerup);
  ShakedownPowerup = ToTable(kShakedownPowerup);
  for (const ShopEntry& e : kShopEntries) {
    upgradeNames.push_back({std::string(e.title), std::string(e.description)});
  }
  // skins keeps the order of kSkins, which is what makes the position found by GetSkinIndex a skin
  // index.
  for (const SkinEntry& s : kSkins) {
    skins.emplace_back(std::string(s.id), s.price);
    tentacleColours.emplace(std::string(s.id), std::string(s.tentacleColour));
  }
  AssembleOrder();
}

void UpgradeData::Start() {
  AssembleOrder();
}

// Position i must name the same upgrade here as in kShopEntries, since GetUpgradeList reads this
// list and GetUpgradeFromOrder reads that one. The pointers lead to this object's own members, so
// they hold only for this object.
void UpgradeData::AssembleOrder() {
  order = {&timePowerup,          &boostPowerup,    &frogsPowerup,          &lazerPowerup,
           &ShakedownPowerup,     &speedUpgrade,    &checkpointCoinUpgrade, &defenseUpgrade,
           &powerupMagnetUpgrade, &coinValueUpgrade};
}

int UpgradeData::ClampEntry(int i) {
  if (i >= 0 && i < kEntries) return i;
  engine::Log::Error(kArea, "no shop entry " + std::to_string(i) + " (there are " +
                                std::to_string(kEntries) + "); using the nearest one");
  return std::clamp(i, 0, kEntries - 1);
}

const LevelTable& UpgradeData::GetUpgradeList(int i) const {
  return *order[static_cast<std::size_t>(ClampEntry(i))];
}

PowerupType UpgradeData::GetUpgradeFromOrder(int i) const {
  return upgrade_catalogue::kShopEntries[static_cast<std::size_t>(ClampEntry(i))].member;
}

const LevelTable* UpgradeData::GetTable(PowerupType member) const {
  switch (member) {
    case PowerupType::TimePowerup:
      return &timePowerup;
    case PowerupType::BoostPowerup:
      return &boostPowerup;
    case PowerupType::FrogsPowerup:
      return &frogsPowerup;
    case PowerupType::LazerPowerup:
      return &lazerPowerup;
    case PowerupType::ShakedownPowerup:
      return &ShakedownPowerup;
    case PowerupType::SpeedUpgrade:
      return &speedUpgrade;
    case PowerupType::CheckpointCoinUpgrade:
      return &checkpointCoinUpgrade;
    case PowerupType::DefenseUpgrade:
      return &defenseUpgrade;
    case PowerupType::PowerupMagnetUpgrade:
      return &powerupMagnetUpgrade;
    case PowerupType::CoinValueUpgrade:
      return &coinValueUpgrade;
    // This type has no table: GetMaxLevel and GetValue then give 0, and GetLevel passes the stored
    // level on unclamped.
    case PowerupType::CoinPowerup:
      break;
  }
  return nullptr;
}

int UpgradeData::GetMaxLevel(PowerupType member) const {
  const LevelTable* table = GetTable(member);
  return table && !table->empty() ? static_cast<int>(table->size()) - 1 : 0;
}

int UpgradeData::ClampLevel(const LevelTable& table, int level) {
  // With no rows the upper bound would be -1, below the lower one, which std::clamp does not
  // allow.
  if (table.empty()) return 0;
  return std::clamp(level, 0, static_cast<int>(table.size()) - 1);
}

int UpgradeData::GetLevel(PowerupType member) const {
  int stored = 0;
  if (GameManager::instance) {
    stored = GameManager::instance->LoadPowerupLevel(member);
  } else if (!loggedNoManager_) {
    loggedNoManager_ = true;
    engine::Log::Warning(kArea, "no GameManager yet; upgrades read at their base level");
  }
  const LevelTable* table = GetTable(member);
  if (!table) return stored;
  const int level = ClampLevel(*table, stored);
  // The insert succeeds once per type, so each is reported once while the clamp applies on every
  // call: in a table of 6 rows a stored 9 reads as 5. The stored value itself is not changed here.
  if (level != stored && loggedOutOfRange_.insert(member).second) {
    engine::Log::Warning(
        kArea, "stored level " + std::to_string(stored) + " of " +
                   std::string(PowerupTypeName(member)) + " is outside its table (0 to " +
                   std::to_string(GetMaxLevel(member)) + "); using level " + std::to_string(level));
  }
  return level;
}

int UpgradeData::GetValue(PowerupType member) const {
  const LevelTable* table = GetTable(member);
  // The empty check matters because GetLevel yields 0 for an empty table, and there is no row 0 to
  // read.
  if (!table || table->empty()) return 0;
  return (*table)[static_cast<std::size_t>(GetLevel(member))][0];
}

int UpgradeData::GetSkinIndex(std::string_view skin) const {
  for (std::size_t i = 0; i < skins.size(); ++i) {
    if (skins[i].first == skin) return static_cast<int>(i);
  }
  // An unknown skin gives -1, so test the result before using it as an index into skins.
  return -1;
}

engine::Color UpgradeData::GetTentacleColour(std::string_view skin) const {
  auto it = tentacleColours.find(skin);
  return it == tentacleColours.end() ? engine::Color::White() : HexToRGBA(it->second);
}
