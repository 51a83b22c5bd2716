/*
 * Checks how GameManager keeps player data in PlayerPrefs: defaults and type repair at start,
 * saturating arithmetic, comma-joined lists, refused values, and the state carried between runs.
 * Tests that need existing data write it to the store before Create, since creation and Start act
 * on what they find there. Create(false) leaves Start pending until a frame runs, which separates
 * work done at creation from work done in Start. Results are read through GameManager's loaders,
 * or straight from PlayerPrefs where the key or stored type matters.
 */
#include "progression/GameManager.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "engine/core/Log.h"
#include "progression/PlayerDataKeys.h"

namespace {

using engine::PlayerPrefs;
using progressiontest::GameManagerFixture;

class GameManagerTest : public GameManagerFixture {};

// The stored type shows through the typed getters: any other type reads as the default asked.
bool HoldsInt(std::string_view key, int expected) {
  // Asks with two defaults that both differ from the expected value. For HoldsInt("Coins", 0) a
  // missing or mistyped key would answer 1 and then 2, never 0. Expected values must stay below
  // INT_MAX - 1, or the additions overflow.
  return PlayerPrefs::GetInt(key, expected + 1) == expected &&
         PlayerPrefs::GetInt(key, expected + 2) == expected;
}
bool HoldsFloat(std::string_view key, float expected) {
  // Exact comparison is intended, as a stored float should come back unchanged. The defaults
  // differ from the expected value only while adding 1 is visible in a float, which stops at
  // 16777216; the largest value used here is 4000.25.
  return PlayerPrefs::GetFloat(key, expected + 1) == expected &&
         PlayerPrefs::GetFloat(key, expected + 2) == expected;
}
bool HoldsString(std::string_view key, const std::string& expected) {
  // Appending a letter gives a default that differs from any expected text, including the empty
  // one.
  return PlayerPrefs::GetString(key, expected + "x") == expected &&
         PlayerPrefs::GetString(key, expected + "y") == expected;
}

TEST_F(GameManagerTest, FirstStartWritesEveryDefaultWithItsType) {
  // The type letter decides which column counts: number for 'i', text for 's'. Rows marked 'f' use
  // neither and are compared with 0.0f.
  struct Row {
    const char* key;
    char type;  // i, f, s
    int number;
    const char* text;
  };
  const std::vector<Row> expected = {
      {"SeenTutorial", 'i', 0, ""},
      {"SeenComic", 'i', 0, ""},
      {"Distance", 'f', 0, ""},
      {"TotalDistance", 'f', 0, ""},
      {"Coins", 'i', 0, ""},
      {"CoinPowerup", 'i', 1, ""},
      {"BoostPowerup", 'i', 0, ""},
      {"FrogsPowerup", 'i', 0, ""},
      {"TimePowerup", 'i', 0, ""},
      {"LazerPowerup", 'i', 0, ""},
      {"ShakedownPowerup", 'i', 0, ""},
      {"SpeedUpgrade", 'i', 0, ""},
      {"CheckpointCoinUpgrade", 'i', 0, ""},
      {"DefenseUpgrade", 'i', 0, ""},
      {"PowerupMagnetUpgrade", 'i', 0, ""},
      {"CoinValueUpgrade", 'i', 0, ""},
      {"musicAudio", 'i', 1, ""},
      {"soundEffectsAudio", 'i', 1, ""},
      {"unlockedSkins", 's', 0, "topdownSquid"},
      {"equippedSkin", 's', 0, "topdownSquid"},
      {"equippedPowerups", 's', 0, ""},
      {"gamesPlayed", 'i', 0, ""},
      {"noAds", 'i', 0, ""},
      {"squidsSaved", 'i', 0, ""},
      {"squidsSavedSkins", 's', 0, ""},
      {"runDistance", 'f', 0, ""},
      {"ghostRuns", 'i', 1, ""},
  };
  // The table drives the defaults, so its order is the order they are written in.
  ASSERT_EQ(kPlayerDataKeys.size(), expected.size());
  // The size assertion above keeps this index inside both tables.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(kPlayerDataKeys[i].key, expected[i].key) << "row " << i;
  }

  // Start has not run yet, so the store must still lack the key; the single frame below runs it.
  Create(false);
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins")) << "defaults wait for Start";
  fake.Frames(1);
  for (const Row& r : expected) {
    SCOPED_TRACE(r.key);
    ASSERT_TRUE(PlayerPrefs::HasKey(r.key));
    const bool held = r.type == 'i'   ? HoldsInt(r.key, r.number)
                      : r.type == 'f' ? HoldsFloat(r.key, 0.0f)
                                      : HoldsString(r.key, r.text);
    EXPECT_TRUE(held);
  }
  EXPECT_EQ(GameManager::instance->LoadPowerupLevel(PowerupType::CoinPowerup), 1);
  EXPECT_EQ(GameManager::instance->LoadPowerupLevel(PowerupType::SpeedUpgrade), 0);
}

TEST_F(GameManagerTest, PresentKeysKeepTheirValuesAtStart) {
  // Zeros and empty text are chosen because they look unset. CoinPowerup and musicAudio default to
  // 1 and unlockedSkins to a skin name, so a start that tested the value instead of the key's
  // presence would overwrite them.
  PlayerPrefs::SetInt("Coins", 0);
  PlayerPrefs::SetString("unlockedSkins", "");
  PlayerPrefs::SetInt("CoinPowerup", 0);
  PlayerPrefs::SetInt("musicAudio", 0);
  PlayerPrefs::SetFloat("Distance", 812.5f);
  PlayerPrefs::SetFloat("TotalDistance", 4000.25f);
  PlayerPrefs::SetString("equippedSkin", "squidSkin4");
  Create();
  EXPECT_TRUE(HoldsInt("Coins", 0));
  EXPECT_TRUE(HoldsString("unlockedSkins", ""));
  EXPECT_TRUE(HoldsInt("CoinPowerup", 0));
  EXPECT_TRUE(HoldsInt("musicAudio", 0));
  EXPECT_TRUE(HoldsFloat("Distance", 812.5f));
  EXPECT_TRUE(HoldsFloat("TotalDistance", 4000.25f));
  EXPECT_TRUE(HoldsString("equippedSkin", "squidSkin4"));
  EXPECT_TRUE(HoldsInt("soundEffectsAudio", 1)) << "absent keys still get theirs";
}

TEST_F(GameManagerTest, ANegativeBalanceIsClearedAtCreation) {
  PlayerPrefs::SetInt("Coins", -2);
  Create(false);
  // No frame has run, so the clearing cannot come from Start. The fallback of 99 shows that a real
  // 0 was stored, not that the key is missing.
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 99), 0);
}

TEST_F(GameManagerTest, OneInstanceSurvivesSceneLoadsAndASecondRemovesItself) {
  GameManager& first = Create();
  EXPECT_EQ(GameManager::instance, &first);
  // Living in the persistent scene is what lets the object outlast the LoadScene call below.
  EXPECT_EQ(first.gameObject().sceneId(), fake.engine.scenes().persistentScene().id());

  GameManager& second = Create(false);
  EXPECT_EQ(GameManager::instance, &first);
  // The duplicate is marked destroyed at creation but inspected only before the next frame; after
  // that frame a search finds one GameManager.
  EXPECT_TRUE(second.gameObject().isDestroyed());
  fake.Frames(1);
  EXPECT_EQ(fake.engine.FindObjectsOfType<GameManager>().size(), 1u);

  fake.engine.scenes().Register("Game", [](engine::Scene& s) { s.CreateObject("GamePrefab"); });
  fake.engine.scenes().LoadScene("Game");
  fake.Frames(2);
  EXPECT_EQ(GameManager::instance, &first);
  // Finding the new scene's object proves that the load really happened, so the surviving instance
  // is not just the result of nothing having changed.
  EXPECT_NE(fake.engine.Find("GamePrefab"), nullptr);

  engine::Destroy(first.gameObject());
  fake.Frames(1);
  EXPECT_EQ(GameManager::instance, nullptr);
}

TEST_F(GameManagerTest, CoinsSaturateAboveAndNeverWrap) {
  struct Case {
    int start;
    bool increase;
    int amount;
    int expected;
  };
  // Increases stop at 9999999: 9999990 + 20 would be 10000010. Decreases do not apply that cap, so
  // 5 - INT_MIN, which is 2147483653, stops at INT_MAX. At the low end both stop at INT_MIN.
  // Negative results are otherwise kept, as 3 + -5 = -2 shows; clearing them is left to
  // ResolveNegativeBalance.
  const std::vector<Case> cases = {
      {9999990, true, 20, 9999999},
      {3, true, -5, -2},
      {100, false, 30, 70},
      {10, false, 25, -15},
      {INT_MAX, true, INT_MAX, 9999999},
      {INT_MIN, true, -1, INT_MIN},
      {INT_MIN + 1, false, 5, INT_MIN},
      {5, false, INT_MIN, INT_MAX},
  };
  GameManager& gm = Create();
  for (const Case& c : cases) {
    // Writing the balance straight to the store keeps the cases independent of one another.
    PlayerPrefs::SetInt("Coins", c.start);
    c.increase ? gm.IncreaseCoins(c.amount) : gm.DecreaseCoins(c.amount);
    EXPECT_EQ(gm.LoadCoins(), c.expected) << c.start << (c.increase ? " + " : " - ") << c.amount;
  }
  PlayerPrefs::SetInt("Coins", -2);
  gm.ResolveNegativeBalance();
  EXPECT_EQ(gm.LoadCoins(), 0);
}

TEST_F(GameManagerTest, DistancesBestIsStoredAsGivenTotalSums) {
  GameManager& gm = Create();
  gm.SaveDistance(250.5f);
  EXPECT_FLOAT_EQ(gm.LoadDistance(), 250.5f);
  gm.SaveTotalDistance(300);
  // Adding zero must leave the sum alone: 300 + 0 + 120 gives the 420 expected at the end.
  gm.SaveTotalDistance(0);
  EXPECT_FLOAT_EQ(gm.LoadTotalDistance(), 300);
  gm.SaveTotalDistance(120);
  EXPECT_FLOAT_EQ(gm.LoadTotalDistance(), 420);
}

TEST_F(GameManagerTest, LevelsLiveUnderTheMembersNames) {
  GameManager& gm = Create();
  // Casting the counter relies on the enum members running from 0 without gaps.
  for (int i = 0; i < kPowerupTypeCount; ++i) {
    const auto member = static_cast<PowerupType>(i);
    // Read first because starting levels differ: CoinPowerup begins at 1 and ends at 3, while the
    // ones that begin at 0 end at 2.
    const int before = gm.LoadPowerupLevel(member);
    gm.IncreasePowerupLevel(member);
    gm.IncreasePowerupLevel(member);
    // Reads the store by the member's name, so renaming an enum member would cut players off from
    // the level they saved under the old name.
    EXPECT_EQ(PlayerPrefs::GetInt(PowerupTypeName(member)), before + 2) << PowerupTypeName(member);
  }
  PlayerPrefs::SetInt("DefenseUpgrade", INT_MAX);
  // One more than INT_MAX would be signed overflow, which is undefined, so the level has to stay
  // where it is.
  gm.IncreasePowerupLevel(PowerupType::DefenseUpgrade);
  EXPECT_EQ(gm.LoadPowerupLevel(PowerupType::DefenseUpgrade), INT_MAX);
}

TEST_F(GameManagerTest, FlagsStoreOneOrZero) {
  GameManager& gm = Create();
  // Pairs a storage key with the setter and loader that should use it, so a setter writing to
  // another flag's key is caught.
  struct Flag {
    const char* key;
    void (GameManager::*set)(bool);
    int (GameManager::*load)() const;
  };
  const std::vector<Flag> flags = {
      {"SeenTutorial", &GameManager::SetSeenTutorial, &GameManager::LoadSeenTutorial},
      {"SeenComic", &GameManager::SetSeenComic, &GameManager::LoadSeenComic},
      {"musicAudio", &GameManager::SetMusic, &GameManager::LoadMusic},
      {"soundEffectsAudio", &GameManager::SetSoundEffects, &GameManager::LoadSoundEffects},
  };
  // Both directions are needed. The Seen flags start at 0 and the audio flags at 1, so a setter
  // that did nothing would pass one half of the loop for either kind.
  for (const Flag& f : flags) {
    (gm.*f.set)(true);
    EXPECT_EQ((gm.*f.load)(), 1) << f.key;
    EXPECT_EQ(PlayerPrefs::GetInt(f.key), 1) << f.key;
    (gm.*f.set)(false);
    EXPECT_EQ((gm.*f.load)(), 0) << f.key;
  }
}

TEST_F(GameManagerTest, SkinsAppendWithoutDuplicateChecksAndEquip) {
  GameManager& gm = Create();
  gm.SetSkins("squidSkin2");
  // The comma goes before the new name, because the list already holds the default skin.
  EXPECT_EQ(gm.LoadSkins(), "topdownSquid,squidSkin2");
  gm.SetSkins("squidSkin2");
  EXPECT_EQ(gm.LoadSkins(), "topdownSquid,squidSkin2,squidSkin2");
  gm.SetEquippedSkin("squidSkin2");
  EXPECT_EQ(gm.LoadEquippedSkin(), "squidSkin2");
  gm.SetEquippedPowerups("TimePowerup", "BoostPowerup", "LazerPowerup");
  EXPECT_EQ(gm.LoadEquippedPowerups(), "TimePowerup,BoostPowerup,LazerPowerup");
}

TEST_F(GameManagerTest, SavedSquidsRecordTheSkinWornEachTime) {
  GameManager& gm = Create();
  engine::LogCapture log;
  gm.IncreaseSquidsSaved();
  gm.SetEquippedSkin("squidSkin3");
  gm.IncreaseSquidsSaved();
  EXPECT_EQ(gm.LoadSquidsSaved(), 2);
  // Here a comma follows each name, unlike in the unlocked list, so the number of commas equals
  // the number of squids saved: two of each.
  EXPECT_EQ(gm.GetSavedSquidSkins(), "topdownSquid,squidSkin3,");
  EXPECT_TRUE(log.Contains("squids saved: 2"));
  EXPECT_TRUE(log.Contains("topdownSquid,squidSkin3,"));
}

// What the writers refuse would make the save text unimportable on another device.
TEST_F(GameManagerTest, WritersRefuseWhatTheGameDoesNotHaveWithALogLine) {
  GameManager& gm = Create();
  // Equipping a valid skin first lets the refusal of "hat" show that the previous choice is kept.
  // This skin is not in the unlocked list, so the setter checks that a skin exists, not that the
  // player owns it.
  gm.SetEquippedSkin("squidSkin4");
  engine::LogCapture log;
  gm.SetSkins("squidSkin9");
  gm.SetEquippedSkin("hat");
  // The middle name contains '=' and ';', which separate keys and values in the save text, so
  // storing it could pass for another entry. One bad name refuses the whole set, and the stored
  // value stays empty.
  gm.SetEquippedPowerups("TimePowerup", "Coins=5;x", "LazerPowerup");
  EXPECT_EQ(log.Count("GAMEMANAGER: "), 3) << log.Text();
  EXPECT_EQ(gm.LoadSkins(), "topdownSquid");
  EXPECT_EQ(gm.LoadEquippedSkin(), "squidSkin4");
  EXPECT_EQ(gm.LoadEquippedPowerups(), "");

  // A skin edited into the store by hand still takes its saved squid's place, empty.
  PlayerPrefs::SetString("equippedSkin", "edited by hand");
  gm.IncreaseSquidsSaved();
  // The unknown name is dropped but its comma is written, which keeps the list in step with the
  // count of 1.
  EXPECT_EQ(gm.GetSavedSquidSkins(), ",");
  EXPECT_EQ(gm.LoadSquidsSaved(), 1);
}

// A damaged or hand-edited file may hold a key under another type; read as 0 it would travel
// in the save text and overwrite the cloud copy.
TEST_F(GameManagerTest, StoredValuesOfTheWrongTypeAreTreatedAsAbsent) {
  PlayerPrefs::SetString("Coins", "5000");
  PlayerPrefs::SetFloat("CoinPowerup", 3.0f);
  PlayerPrefs::SetInt("equippedSkin", 2);
  // A number of the wrong numeric type is not converted: this 120 is discarded and the key comes
  // back as a float.
  PlayerPrefs::SetInt("Distance", 120);
  PlayerPrefs::SetString("musicAudio", "0");
  PlayerPrefs::SetInt("SpeedUpgrade", 2);  // right type: kept
  PlayerPrefs::SetString("notOurs", "x");  // not a key of the game: none of its business
  // Capturing has to begin before Create, since the repair is reported during start.
  engine::LogCapture log;
  GameManager& gm = Create();
  // One line covers the repaired keys together; the loop below looks for their names.
  EXPECT_EQ(log.Count("GAMEMANAGER: stored values of the wrong type"), 1) << log.Text();
  for (const char* key : {"Coins", "CoinPowerup", "equippedSkin", "Distance", "musicAudio"})
    EXPECT_TRUE(log.Contains(key)) << key;
  EXPECT_EQ(PlayerPrefs::TypeOf("Coins"), engine::PrefType::Int);
  EXPECT_EQ(gm.LoadCoins(), 0);
  EXPECT_EQ(gm.LoadPowerupLevel(PowerupType::CoinPowerup), 1) << "the first-start default";
  EXPECT_EQ(gm.LoadEquippedSkin(), "topdownSquid");
  EXPECT_EQ(PlayerPrefs::TypeOf("Distance"), engine::PrefType::Float);
  EXPECT_EQ(gm.LoadMusic(), 1);
  EXPECT_EQ(gm.LoadPowerupLevel(PowerupType::SpeedUpgrade), 2);
  EXPECT_EQ(PlayerPrefs::GetString("notOurs"), "x");
}

TEST_F(GameManagerTest, TheSaveTextLoggedAtStartStaysWithinTheLineCap) {
  // 8 << 20 is 8388608 bytes.
  PlayerPrefs::SetString("equippedPowerups", std::string(8 << 20, 'x'));  // edited by hand
  engine::LogCapture log;
  Create();
  const std::size_t start = log.Text().find("GAMEMANAGER: save text at start: SeenTutorial=");
  // Stops the test before npos could reach the substr below, which would throw. The failure text
  // is limited to 200 characters because the log may be very long.
  ASSERT_NE(start, std::string::npos) << log.Text().substr(0, 200);
  const std::string line = log.Text().substr(start, log.Text().find('\n', start) - start);
  EXPECT_LT(line.size(), engine::Log::kMaxMessageBytes + 100);
  // No import would take the value, so the save text does not carry it.
  EXPECT_NE(line.find(";equippedPowerups=;"), std::string::npos) << line.substr(0, 600);
  EXPECT_EQ(PlayerPrefs::GetString("equippedPowerups").size(), 8u << 20) << "the store keeps it";
}

TEST_F(GameManagerTest, GamesPlayedCountsAndReportsTheNewCount) {
  GameManager& gm = Create();
  gm.IncreaseGamesPlayed();
  gm.IncreaseGamesPlayed();
  EXPECT_EQ(gm.LoadGamesPlayed(), 2);
  const auto events = Analytics::RecentEvents();
  // One event per call; the second must carry the count after its own increase, 2 rather than 1.
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].name, "gamesPlayed");
  EXPECT_FALSE(events[1].standard);
  EXPECT_EQ(events[1].params.at("gamesPlayed"), AnalyticsValue(2));
}

TEST_F(GameManagerTest, DeleteSavesEmptiesTheStoreUntilTheNextStart) {
  GameManager& gm = Create();
  gm.SetSeenTutorial(true);
  gm.IncreaseCoins(50);
  gm.DeleteSaves();
  // Running frames shows that the defaults are not written again while this object lives. The
  // loaders therefore return 0 or empty text, not first-start values such as "topdownSquid".
  fake.Frames(3);
  EXPECT_FALSE(PlayerPrefs::HasKey("musicAudio"));
  EXPECT_EQ(gm.LoadSeenTutorial(), 0);
  EXPECT_EQ(gm.LoadSkins(), "");
  EXPECT_EQ(gm.LoadCoins(), 0);
}

TEST_F(GameManagerTest, ContinuingTwiceCarriesTheLatestRunAndTheFirstRunDistance) {
  GameManager& gm = Create();
  fake.engine.scenes().Register("Game", [](engine::Scene&) {});
  // The two calls treat their arguments differently. Coins add up, 40 + 25 = 65, and the game
  // counter reaches 2. The run distance keeps the first call's 300.5, while the saved state holds
  // only the latest pair, 710 and 3.
  gm.CarryOverRun(40, 300.5f, 2);
  gm.CarryOverRun(25, 710.0f, 3);
  EXPECT_EQ(gm.sequentialGame, 2);
  EXPECT_EQ(gm.earnedCoins, 65);
  EXPECT_FLOAT_EQ(gm.runDistance, 300.5f);
  EXPECT_FLOAT_EQ(gm.GetRunDistance(), 300.5f);
  EXPECT_FLOAT_EQ(gm.GetSavedState()[0], 710.0f);
  EXPECT_FLOAT_EQ(gm.GetSavedState()[1], 3.0f);
  fake.Frames(1);  // the reload keeps the carry-over
  EXPECT_EQ(GameManager::instance, &gm);
  EXPECT_EQ(gm.sequentialGame, 2);
  // Clears the carried counters held by the object. GetRunDistance still answers 300.5 because
  // that value is kept in the store.
  gm.ResetSavedState();
  EXPECT_EQ(gm.sequentialGame, 0);
  EXPECT_EQ(gm.earnedCoins, 0);
  EXPECT_FLOAT_EQ(gm.GetRunDistance(), 300.5f) << "the stored first-run distance stays";
}

TEST_F(GameManagerTest, RunValuesStartAsDocumented) {
  GameManager& gm = Create();
  EXPECT_EQ(gm.userName, "Username not found");
  EXPECT_EQ(gm.GetUsername(), "Username not found");
  EXPECT_TRUE(gm.firstInstatiation);
  EXPECT_EQ(gm.lastPowerupCar, VehicleType::coinCar);
  EXPECT_EQ(gm.mySurfacingId, "rewardedVideo");
  EXPECT_FLOAT_EQ(gm.GethalfRoadWidth(), 16);
  EXPECT_EQ(std::string(GameManager::SAVE_NAME), "MySave");
  // The exact text after a normal start. Further startup entries would change it, which is why
  // tests of later steps compare from a mark.
  EXPECT_EQ(gm.GetDebugText(), "Debug: KWT: VERSION 1, KWT: AndroidServicesInit: Running, ");
  EXPECT_EQ(gm.GetVehicleNumber(), 0);
  gm.IncrementVehicleNumber();
  EXPECT_EQ(gm.GetVehicleNumber(), 1);
}

TEST_F(GameManagerTest, PellamLogIsSilentUnlessForced) {
  engine::LogCapture log;
  GameManager::PellamLog("quiet", false);
  // Leaving out the second argument must behave like false.
  GameManager::PellamLog(42);
  EXPECT_EQ(log.Text(), "");
  GameManager::PellamLog("loud ", true);
  GameManager::PellamLog(7.5, true);
  EXPECT_EQ(log.Count("GAME: "), 2);
  EXPECT_TRUE(log.Contains("loud"));
  EXPECT_TRUE(log.Contains("7.5"));
}

}  // namespace
