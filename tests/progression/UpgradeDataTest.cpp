/*
 * Checks the shop's catalogue in UpgradeData: level tables, shop order, texts, skins and colours.
 * The tables are fixed data, while the player's current level comes from PlayerPrefs, and GetLevel
 * and GetValue join the two. Most expectations are therefore literal values, and the tests of
 * levels write the store first. Levels and shop indices that fall outside their range are expected
 * to be clamped and logged, not to fail.
 */
#include "progression/UpgradeData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "common/HexToRGBA.h"
#include "engine/core/Log.h"

namespace {

using engine::PlayerPrefs;
using progressiontest::GameManagerFixture;

class UpgradeDataTest : public GameManagerFixture {
 protected:
  // Runs no frame, so the component is returned before its Start has happened. A test that needs
  // the state after Start has to run a frame itself.
  UpgradeData& Catalogue() {
    engine::GameObject& o = fake.engine.CreateObject("UpgradeData");
    return o.AddComponent<UpgradeData>();
  }
};

// Three lookups must agree: index to type, index to table, and type to table. Comparing addresses
// and not contents catches two members swapped even if their rows were equal, and proves that the
// lookups return the members themselves and not copies.
TEST_F(UpgradeDataTest, ShopOrderPairsEachMemberWithItsOwnTable) {
  UpgradeData& data = Catalogue();
  const std::vector<std::pair<PowerupType, const LevelTable*>> expected = {
      {PowerupType::TimePowerup, &data.timePowerup},
      {PowerupType::BoostPowerup, &data.boostPowerup},
      {PowerupType::FrogsPowerup, &data.frogsPowerup},
      {PowerupType::LazerPowerup, &data.lazerPowerup},
      {PowerupType::ShakedownPowerup, &data.ShakedownPowerup},
      {PowerupType::SpeedUpgrade, &data.speedUpgrade},
      {PowerupType::CheckpointCoinUpgrade, &data.checkpointCoinUpgrade},
      {PowerupType::DefenseUpgrade, &data.defenseUpgrade},
      {PowerupType::PowerupMagnetUpgrade, &data.powerupMagnetUpgrade},
      {PowerupType::CoinValueUpgrade, &data.coinValueUpgrade},
  };
  // Usable before its own Start has run: the scene's other Starts may come first.
  for (int i = 0; i < UpgradeData::kEntries; ++i) {
    EXPECT_EQ(data.GetUpgradeFromOrder(i), expected[i].first) << i;
    EXPECT_EQ(&data.GetUpgradeList(i), expected[i].second) << i;
    EXPECT_EQ(data.GetTable(expected[i].first), expected[i].second) << i;
    EXPECT_NE(data.GetUpgradeFromOrder(i), PowerupType::CoinPowerup);
  }
  // Start has now run; entry 5 must still be the speed table, so Start may not reorder or extend
  // what was usable before it.
  fake.Frames(1);
  EXPECT_EQ(&data.GetUpgradeList(5), &data.speedUpgrade);
  // CoinPowerup is a valid type without a table or a place in the shop, so callers of GetTable
  // have to expect null.
  EXPECT_EQ(data.GetTable(PowerupType::CoinPowerup), nullptr);
}

TEST_F(UpgradeDataTest, TablesHaveTheirLevelsValuesAndPrices) {
  UpgradeData& data = Catalogue();
  // The highest level is the last row's index, one less than the number of rows: lazerPowerup has
  // two rows and a maximum of 1. A type without a table gives 0.
  const std::vector<std::pair<PowerupType, int>> maxLevels = {
      {PowerupType::TimePowerup, 5},           {PowerupType::DefenseUpgrade, 5},
      {PowerupType::PowerupMagnetUpgrade, 5},  {PowerupType::BoostPowerup, 4},
      {PowerupType::FrogsPowerup, 4},          {PowerupType::ShakedownPowerup, 4},
      {PowerupType::CheckpointCoinUpgrade, 4}, {PowerupType::CoinValueUpgrade, 4},
      {PowerupType::SpeedUpgrade, 3},          {PowerupType::LazerPowerup, 1},
      {PowerupType::CoinPowerup, 0},
  };
  for (const auto& [member, max] : maxLevels) {
    EXPECT_EQ(data.GetMaxLevel(member), max) << PowerupTypeName(member);
  }
  // A row is the value followed by the price, and the row index is the level. So timePowerup[2]
  // says that level 2 has the value 2 and costs 600.
  EXPECT_EQ(data.timePowerup[1], (LevelRow{1, 5}));
  EXPECT_EQ(data.timePowerup[2], (LevelRow{2, 600}));
  EXPECT_EQ(data.boostPowerup[1], (LevelRow{2, 200}));
  EXPECT_EQ(data.lazerPowerup, (LevelTable{{0, 0}, {1, 30000}}));
  EXPECT_EQ(data.speedUpgrade[0], (LevelRow{15, 0}));
  // Values need not rise with the level: this one is 100 at level 0 and 88 at level 5.
  EXPECT_EQ(data.defenseUpgrade[5], (LevelRow{88, 9700}));
  EXPECT_EQ(data.checkpointCoinUpgrade[4], (LevelRow{100, 16700}));
  EXPECT_EQ(data.coinValueUpgrade[3], (LevelRow{50, 3510}));
  EXPECT_EQ(data.powerupMagnetUpgrade[5], (LevelRow{6, 13000}));
  EXPECT_EQ(data.ShakedownPowerup[1], (LevelRow{1, 610}));
  for (int i = 0; i < UpgradeData::kEntries; ++i) {
    // Level 0 is what a player has before buying anything, so its price has to be 0.
    EXPECT_EQ(data.GetUpgradeList(i)[0][1], 0) << "row 0 is never bought, entry " << i;
  }
}

TEST_F(UpgradeDataTest, NamesAndTemplatesAreTheShopTexts) {
  UpgradeData& data = Catalogue();
  // An assertion that stops the test, because the lines below index up to entry 9.
  ASSERT_EQ(data.upgradeNames.size(), 10u);
  const std::vector<std::string> titles = {"Regenerate", "Boost",       "Riot",       "Nuke",
                                           "Shakedown",  "Accelerate",  "Accumulate", "Harden",
                                           "Attract",    "Small change"};
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(data.upgradeNames[i][0], titles[i]);
  // The texts are templates: "{x}" is still unfilled at this point, and "\n" separates the effects
  // of one entry. Entry 3 has no "{x}" at all, so code that fills the templates must cope with
  // that.
  EXPECT_EQ(data.upgradeNames[0][1], "- Recover {x} health.");
  EXPECT_EQ(data.upgradeNames[1][1], "- Multiply your speed by {x}.\n- Become invulnerable.");
  EXPECT_EQ(data.upgradeNames[3][1], "- Destroy all vehicles in the area.");
  EXPECT_EQ(data.upgradeNames[4][1], "- Get {x} coins when you hit vehicles.\n- Stackable effect.");
  EXPECT_EQ(data.upgradeNames[8][1],
            "- Permanently make powerups within {x} metres move towards you.");
  EXPECT_EQ(data.upgradeNames[9][1], "- Permanently increase the value of collected coins to {x}.");
}

// The order matters as much as the contents, because a skin's index is its position in this list.
// The starting skin holds place 0, which is why squidSkin4 is found at 4; an unknown name gives
// -1.
TEST_F(UpgradeDataTest, SkinsKeepTheirOrderPricesAndColours) {
  UpgradeData& data = Catalogue();
  const std::vector<std::pair<std::string, int>> skins = {
      {"topdownSquid", 0},  {"squidSkin1", 50},    {"squidSkin2", 100},
      {"squidSkin3", 250},  {"squidSkin4", 500},   {"squidSkin5", 1500},
      {"squidSkin6", 5000}, {"squidSkin7", 20000}, {"squidSkin8", 50000}};
  EXPECT_EQ(data.skins, skins);
  EXPECT_EQ(data.GetSkinIndex("squidSkin4"), 4);
  EXPECT_EQ(data.GetSkinIndex("squidSkin9"), -1);
  EXPECT_EQ(data.tentacleColours.at("topdownSquid"), "#A3FEFF");
  EXPECT_EQ(data.tentacleColours.at("squidSkin1"), data.tentacleColours.at("squidSkin2"));
  EXPECT_EQ(data.tentacleColours.at("squidSkin8"), "#999999");
  EXPECT_EQ(data.GetTentacleColour("squidSkin3"), HexToRGBA("#00FF94"));
  // Spelled out in channels of 255, so this expectation does not depend on HexToRGBA as the one
  // before it does.
  EXPECT_EQ(data.GetTentacleColour("squidSkin4"),
            engine::Color(241 / 255.f, 90 / 255.f, 36 / 255.f, 1));
  EXPECT_EQ(data.GetTentacleColour("nobody"), engine::Color::White());
}

TEST_F(UpgradeDataTest, LevelsOutsideTheirTableAreClampedAndLoggedOncePerMember) {
  // Start has to write the first-start defaults here: the stored CoinPowerup level of 1 read at
  // the end comes from them.
  Create();
  UpgradeData& data = Catalogue();
  PlayerPrefs::SetInt("SpeedUpgrade", 99);
  PlayerPrefs::SetInt("DefenseUpgrade", -4);
  PlayerPrefs::SetInt("TimePowerup", 2);
  engine::LogCapture log;
  // Repeated to show that the report is made once per member and not once per read. Level 99 is
  // treated as 3, the last row, with value 25; level -4 is treated as 0, with value 100.
  // TimePowerup at 2 is within its table and logs nothing, so two lines remain.
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(data.GetLevel(PowerupType::SpeedUpgrade), 3);
    EXPECT_EQ(data.GetValue(PowerupType::SpeedUpgrade), 25);
    EXPECT_EQ(data.GetValue(PowerupType::DefenseUpgrade), 100);
    EXPECT_EQ(data.GetValue(PowerupType::TimePowerup), 2);
  }
  EXPECT_EQ(log.Count("UPGRADES: "), 2) << log.Text();
  EXPECT_TRUE(log.Contains("stored level 99 of SpeedUpgrade"));
  EXPECT_TRUE(log.Contains("stored level -4 of DefenseUpgrade"));
  EXPECT_EQ(data.GetValue(PowerupType::CoinPowerup), 0);
  EXPECT_EQ(data.GetLevel(PowerupType::CoinPowerup), 1) << "no table: the stored level as is";
}

// An index past the end gives the last entry and a negative one gives the first: 10 is read as 9
// and -1 as 0. Each of the two calls logs a line.
TEST_F(UpgradeDataTest, ShopIndicesOutsideTheTenAreClamped) {
  UpgradeData& data = Catalogue();
  engine::LogCapture log;
  EXPECT_EQ(&data.GetUpgradeList(10), &data.coinValueUpgrade);
  EXPECT_EQ(data.GetUpgradeFromOrder(-1), PowerupType::TimePowerup);
  EXPECT_EQ(log.Count("UPGRADES: "), 2);
}

}  // namespace
