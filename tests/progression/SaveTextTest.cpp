/*
 * Checks the save text, the "key=value;key=value" form in which GameManager carries progress
 * between devices. The tests put values into PlayerPrefs directly or through the manager's own
 * writers, export them with GameDataToString, import text with ParseSaveData, and then read the
 * store back. The store and the log are the shared state: refused pairs appear as "SAVE: " lines,
 * so a test that counts them opens its LogCapture just before the import. Importing into a store
 * emptied by DeleteAll shows that the values came from the text and not from defaults or earlier
 * writes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "ProgressionTestSupport.h"
#include "engine/core/Log.h"
#include "progression/GameManager.h"
#include "progression/PlayerDataKeys.h"
#include "progression/Skins.h"

namespace {

using engine::PlayerPrefs;
using progressiontest::GameManagerFixture;

// Compared as one string, so the order of the keys counts as well as their values. An empty value
// keeps its "=", as in "equippedPowerups=;", and the last pair has no ";" after it; a trailing one
// would make an empty piece, which the import refuses.
constexpr const char* kFreshText =
    "SeenTutorial=0;SeenComic=0;Distance=0;TotalDistance=0;Coins=0;CoinPowerup=1;"
    "BoostPowerup=0;FrogsPowerup=0;TimePowerup=0;LazerPowerup=0;ShakedownPowerup=0;"
    "SpeedUpgrade=0;CheckpointCoinUpgrade=0;DefenseUpgrade=0;PowerupMagnetUpgrade=0;"
    "CoinValueUpgrade=0;unlockedSkins=topdownSquid;equippedSkin=topdownSquid;equippedPowerups=;"
    "gamesPlayed=0;noAds=0;squidsSaved=0;squidsSavedSkins=;runDistance=0";

class SaveTextTest : public GameManagerFixture {};

// Relies on Create running one frame, since Start is what writes the defaults being exported.
TEST_F(SaveTextTest, AFreshInstallWritesTheTwentyFourDefaults) {
  GameManager& gm = Create();
  EXPECT_EQ(gm.GameDataToString(), kFreshText);
}

// Floats are exported as whole numbers by rounding towards minus infinity: 123.7 gives 123 and
// -0.5 gives -1, where plain truncation would give 0. The import then stores 123 as a float again,
// so the fraction is gone after one trip.
TEST_F(SaveTextTest, FloatsTravelRoundedDown) {
  GameManager& gm = Create();
  PlayerPrefs::SetFloat("TotalDistance", 123.7f);
  PlayerPrefs::SetFloat("Distance", -0.5f);
  EXPECT_EQ(gm.GetString("TotalDistance", "float"), "123");
  EXPECT_EQ(gm.GetString("Distance", "float"), "-1");
  gm.ParseSaveData("TotalDistance=123");
  // The default of -1 can't be mistaken for the imported 123, so an absent key would fail here.
  EXPECT_EQ(PlayerPrefs::GetFloat("TotalDistance", -1), 123.0f);

  // Values that fit no 32-bit int still export as something the import accepts: NaN becomes 0 and
  // 1e20 is held at 2147483647. Each of the two substitutions writes one log line.
  engine::LogCapture log;
  PlayerPrefs::SetFloat("runDistance", std::nanf(""));
  PlayerPrefs::SetFloat("Distance", 1e20f);
  EXPECT_EQ(gm.GetString("runDistance", "float"), "0");
  EXPECT_EQ(gm.GetString("Distance", "float"), "2147483647");
  EXPECT_EQ(log.Count("SAVE: "), 2);
}

// The stored values are picked to be awkward: fractions, a negative balance, the largest int, and
// lists with and without a trailing comma. Equality holds between the two texts, not between the
// two stores, because 812.9 comes back as 812.
TEST_F(SaveTextTest, ExportThenImportIntoAnEmptyStoreGivesTheSameValues) {
  GameManager& gm = Create();
  PlayerPrefs::SetInt("SeenTutorial", 1);
  PlayerPrefs::SetFloat("Distance", 812.9f);
  PlayerPrefs::SetFloat("TotalDistance", 51234.5f);
  PlayerPrefs::SetInt("Coins", -40);
  PlayerPrefs::SetInt("SpeedUpgrade", 3);
  PlayerPrefs::SetInt("DefenseUpgrade", 5);
  PlayerPrefs::SetString("unlockedSkins", "topdownSquid,squidSkin3,squidSkin8");
  PlayerPrefs::SetString("equippedSkin", "squidSkin8");
  PlayerPrefs::SetString("equippedPowerups", "TimePowerup,BoostPowerup,LazerPowerup");
  PlayerPrefs::SetInt("gamesPlayed", 2147483647);
  PlayerPrefs::SetString("squidsSavedSkins", "topdownSquid,squidSkin3,");
  PlayerPrefs::SetInt("squidsSaved", 2);
  PlayerPrefs::SetFloat("runDistance", 900.2f);
  PlayerPrefs::SetInt("musicAudio", 0);
  const std::string text = gm.GameDataToString();

  // The manager is not started again after this, so no defaults are rewritten and the keys found
  // later were put there by the import.
  PlayerPrefs::DeleteAll();
  engine::LogCapture log;
  gm.ParseSaveData(text);
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(gm.GameDataToString(), text);
  EXPECT_EQ(PlayerPrefs::GetFloat("Distance"), 812.0f);
  EXPECT_EQ(PlayerPrefs::GetFloat("TotalDistance"), 51234.0f);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), -40);
  EXPECT_EQ(PlayerPrefs::GetString("unlockedSkins"), "topdownSquid,squidSkin3,squidSkin8");
  EXPECT_EQ(PlayerPrefs::GetString("squidsSavedSkins"), "topdownSquid,squidSkin3,");
  for (const SaveTextKey& k : kSaveTextKeys) EXPECT_TRUE(PlayerPrefs::HasKey(k.key)) << k.key;
  EXPECT_FALSE(PlayerPrefs::HasKey("musicAudio")) << "audio settings stay on the device";
}

// An import merges into the store: Coins goes from 5000 to 10 while gamesPlayed, absent from the
// text, keeps its 9. An empty value is a value too, so "equippedPowerups=" stores an empty string
// over "a,b,c" and the key remains.
TEST_F(SaveTextTest, PairsReplaceLocalValuesAndUnmentionedKeysStay) {
  GameManager& gm = Create();
  PlayerPrefs::SetInt("Coins", 5000);
  PlayerPrefs::SetInt("gamesPlayed", 9);
  PlayerPrefs::SetString("equippedPowerups", "a,b,c");
  gm.ParseSaveData("Coins=10;equippedPowerups=");
  EXPECT_EQ(gm.LoadCoins(), 10);
  EXPECT_EQ(gm.LoadGamesPlayed(), 9);
  EXPECT_TRUE(PlayerPrefs::HasKey("equippedPowerups"));
  EXPECT_EQ(gm.LoadEquippedPowerups(), "");
  EXPECT_TRUE(gm.GetDebugText().ends_with("KWT: ParseSaveData: Parsed data, "));
}

// Each text holds one bad piece next to a good one: the good one lands, the bad one is logged
// once and changes nothing.
TEST_F(SaveTextTest, EachBadPairIsLoggedAndSkipped) {
  // The second field is a fragment of the expected log message, which ties each piece to the rule
  // that refuses it and not merely to being refused.
  struct Case {
    std::string bad;
    std::string logged;
  };
  // The pieces go rule by rule: shape, number, character set, skin names, length, key. 2147483648
  // is one more than the largest 32-bit int. "12.5" is refused even for Distance, since the text
  // carries whole numbers only. "equippedSkin=topdownSquid," fails because that key holds one skin
  // and not a list, and " squidSkin1" fails because the space counts as part of the name.
  // "musicaudio" shows that keys are case-sensitive.
  const std::vector<Case> cases = {
      {"Coins", "Invalid key value pair in save data"},
      {"Coins=1=2", "Invalid key value pair in save data"},
      {"", "Invalid key value pair in save data"},
      {"Coins=abc", "not a whole number"},
      {"Coins=99999999999999", "not a whole number"},
      {"Coins=2147483648", "not a whole number"},
      {"Coins=", "not a whole number"},
      {"Coins= 5", "not a whole number"},
      {"Coins=+5", "not a whole number"},
      {"Coins=5x", "not a whole number"},
      {"Coins=0x10", "not a whole number"},
      {"Distance=1e999", "not a whole number"},
      {"Distance=nan", "not a whole number"},
      {"Distance=12.5", "not a whole number"},
      {"Coins=\xC3\xA9", "outside printable ASCII"},
      {"Co\xFFins=5", "outside printable ASCII"},
      {"Coins=5\r", "outside printable ASCII"},
      {"equippedSkin=squidSkin9", "skin the game does not have"},
      {"equippedSkin=topdownSquid,", "skin the game does not have"},
      {"unlockedSkins=topdownSquid,squidSkin9", "skin the game does not have"},
      {"unlockedSkins=topdownSquid, squidSkin1", "skin the game does not have"},
      {"squidsSavedSkins=topdownSquid,hat,", "skin the game does not have"},
      {"equippedPowerups=" + std::string(300, 'x'), "longer than"},
      {"someKey=7", "Unknown key"},
      {"musicaudio=0", "Unknown key"},
      {"=5", "Unknown key"},
  };
  GameManager& gm = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bad);
    // Restored on each pass because the previous import has set SeenComic to 1. The 77 and 3.5 are
    // unlike anything the bad pieces contain, so a half-read value, such as 5 taken from "5x",
    // would show up below.
    PlayerPrefs::SetInt("Coins", 77);
    PlayerPrefs::SetInt("SeenComic", 0);
    PlayerPrefs::SetFloat("Distance", 3.5f);
    engine::LogCapture log;
    // The bad piece sits between two good ones, so the parser has to carry on after refusing it.
    // The empty case turns into ";;", a piece with nothing in it.
    gm.ParseSaveData("SeenComic=1;" + c.bad + ";noAds=1");
    EXPECT_EQ(gm.LoadSeenComic(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("noAds"), 1);
    EXPECT_EQ(gm.LoadCoins(), 77);
    EXPECT_EQ(gm.LoadDistance(), 3.5f);
    EXPECT_EQ(gm.LoadEquippedSkin(), "topdownSquid");
    EXPECT_EQ(gm.LoadSkins(), "topdownSquid");
    EXPECT_EQ(gm.LoadMusic(), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("someKey"));
    // One line exactly: the good neighbours log nothing and the bad piece is not reported twice.
    EXPECT_EQ(log.Count("SAVE: "), 1) << log.Text();
    EXPECT_TRUE(log.Contains(c.logged)) << log.Text();
  }
}

// Lists the game itself writes hold empty elements (after "unlockedSkins=" a skin is added as
// ",squidSkin1"); the audio settings are the store's own keys, kept as ints.
TEST_F(SaveTextTest, SkinListsWithEmptyElementsAndTheAudioSettingsAreApplied) {
  struct Case {
    std::string pair;
    std::string key, stored;
  };
  // Empty elements are allowed at the start, in the middle and at the end of a list, and a list
  // may consist of nothing else. They are stored as written, without tidying, so the same text can
  // be exported again.
  const std::vector<Case> cases = {
      {"unlockedSkins=,squidSkin1", "unlockedSkins", ",squidSkin1"},
      {"unlockedSkins=topdownSquid,,squidSkin1", "unlockedSkins", "topdownSquid,,squidSkin1"},
      {"unlockedSkins=topdownSquid,", "unlockedSkins", "topdownSquid,"},
      {"unlockedSkins=,", "unlockedSkins", ","},
      {"squidsSavedSkins=,squidSkin3,", "squidsSavedSkins", ",squidSkin3,"},
      {"squidsSavedSkins=topdownSquid", "squidsSavedSkins", "topdownSquid"},
      {"squidsSavedSkins=,,", "squidsSavedSkins", ",,"},
  };
  GameManager& gm = Create();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pair);
    engine::LogCapture log;
    gm.ParseSaveData(c.pair);
    EXPECT_EQ(log.Text(), "");
    EXPECT_EQ(PlayerPrefs::GetString(c.key, "absent"), c.stored);
  }
  engine::LogCapture log;
  // These two keys are accepted when a text names them, although the export leaves them out. The
  // type check matters because a value stored as a string would not be the int that the audio
  // settings are kept as.
  gm.ParseSaveData("musicAudio=0;soundEffectsAudio=0");
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(PlayerPrefs::TypeOf("musicAudio"), engine::PrefType::Int);
  EXPECT_EQ(gm.LoadMusic(), 0);
  EXPECT_EQ(gm.LoadSoundEffects(), 0);
  EXPECT_EQ(gm.GameDataToString().find("Audio"), std::string::npos) << "they stay on the device";
}

// Whatever the game's own writers leave in the store, its save text imports elsewhere without
// a single refused pair and exports the same text again.
TEST_F(SaveTextTest, EveryWriterLeavesATextTheImportTakesWhole) {
  struct Case {
    const char* what;
    std::function<void(GameManager&)> write;
  };
  // Each entry drives the manager's own writers and never PlayerPrefs directly, so the values are
  // those that play can produce. The last entry hands over unknown skins and a string with ";" and
  // "=" in it; copied unchanged into the text, that string would break off a second pair naming
  // Coins.
  const std::vector<Case> cases = {
      {"first start", [](GameManager&) {}},
      {"a skin bought twice",
       [](GameManager& gm) {
         gm.SetSkins("squidSkin2");
         gm.SetSkins("squidSkin2");
       }},
      {"a skin bought after an empty list came from the cloud",
       [](GameManager& gm) {
         // Leaves the list empty, so the skin added next follows a comma with nothing before it.
         gm.ParseSaveData("unlockedSkins=");
         gm.SetSkins("squidSkin1");
       }},
      {"every skin worn to the sea",
       [](GameManager& gm) {
         for (const auto& skin : upgrade_catalogue::kSkins) {
           gm.SetSkins(skin.id);
           gm.SetEquippedSkin(skin.id);
           gm.IncreaseSquidsSaved();
         }
       }},
      {"saves deleted, then played on",
       [](GameManager& gm) {
         gm.DeleteSaves();
         gm.SetSkins("squidSkin3");
         gm.IncreaseSquidsSaved();
         gm.IncreaseGamesPlayed();
       }},
      {"progress of every kind",
       [](GameManager& gm) {
         gm.IncreaseCoins(9999999);
         gm.DecreaseCoins(20000000);
         gm.SaveDistance(812.9f);
         gm.SaveTotalDistance(51234.5f);
         for (int t = 0; t < kPowerupTypeCount; ++t)
           gm.IncreasePowerupLevel(static_cast<PowerupType>(t));
         gm.SetSeenTutorial(true);
         gm.SetSeenComic(true);
         gm.SetMusic(false);
         gm.SetEquippedPowerups("TimePowerup", "BoostPowerup", "LazerPowerup");
         gm.CarryOverRun(40, 333.7f, 3);
       }},
      {"no power-ups equipped", [](GameManager& gm) { gm.SetEquippedPowerups("", "", ""); }},
      {"writers handed what the game does not have",
       [](GameManager& gm) {
         gm.SetSkins("squidSkin9");
         gm.SetSkins("a;b=c");
         gm.SetEquippedSkin("hat");
         gm.SetEquippedPowerups("TimePowerup;Coins=5", "x", "y");
         gm.IncreaseSquidsSaved();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PlayerPrefs::DeleteAll();
    // Created after the store is emptied, so its Start writes fresh defaults for this case to
    // build on.
    GameManager& gm = Create();
    c.write(gm);
    const std::string text = gm.GameDataToString();
    PlayerPrefs::DeleteAll();
    std::vector<std::string> refused;
    // This form of the import hands each refusal to the callback. The text is copied into strings
    // so that the list outlives the view it was given.
    gm.ParseSaveData(text, [&](std::string_view problem) { refused.emplace_back(problem); });
    EXPECT_EQ(refused, std::vector<std::string>{}) << text;
    EXPECT_EQ(gm.GameDataToString(), text);
    // Each case makes its own GameManager, so the old one is destroyed and a frame is run before
    // the next is created.
    engine::Destroy(gm.gameObject());
    fake.Frames(1);
  }
}

// Both ends of the 32-bit range are accepted, as are a minus sign and leading zeros: "007" is read
// as decimal 7. A plus sign is not, as the bad pairs above show.
TEST_F(SaveTextTest, NumbersAtTheEdgesOfThirtyTwoBitsAreValid) {
  GameManager& gm = Create();
  engine::LogCapture log;
  gm.ParseSaveData("Coins=-2147483648;gamesPlayed=2147483647;Distance=-7;SpeedUpgrade=007");
  EXPECT_EQ(log.Text(), "");
  EXPECT_EQ(gm.LoadCoins(), INT32_MIN);
  EXPECT_EQ(gm.LoadGamesPlayed(), INT32_MAX);
  EXPECT_EQ(gm.LoadDistance(), -7.0f);
  EXPECT_EQ(gm.LoadPowerupLevel(PowerupType::SpeedUpgrade), 7);
}

// Good pairs stand at both ends of the junk. Coins shows that the start is applied, and
// SeenTutorial shows that parsing goes on to the end long after the log limit has been reached.
TEST_F(SaveTextTest, MegabytesOfJunkKeepTheGoodPairsAndAShortLog) {
  // A fixed seed, so a failure can be repeated with the same bytes.
  std::mt19937 rng(7);
  std::string junk;
  junk.reserve(3 << 20);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int i = 0; i < (3 << 20); ++i) {
    const int b = byte(rng);
    // Byte values 0 to 7 become ";" and 8 to 15 become "=", which raises both separators well
    // above their natural share. With ";" at about 9 in 256, the three megabytes split into
    // roughly 110,000 pieces.
    junk += b < 8 ? ';' : (b < 16 ? '=' : static_cast<char>(b));
  }
  GameManager& gm = Create();
  engine::LogCapture log;
  gm.ParseSaveData("Coins=1234;" + junk + ";SeenTutorial=1");
  EXPECT_EQ(gm.LoadCoins(), 1234);
  EXPECT_EQ(gm.LoadSeenTutorial(), 1);
  // The limit's worth of single reports, plus one closing line for all the rest.
  EXPECT_EQ(log.Count("SAVE: "), GameManager::kLoggedInvalidPairs + 1);
  EXPECT_TRUE(log.Contains("more invalid pairs in save data not shown"));
  EXPECT_LT(log.Text().size(), 20000u) << "quoted pieces are cut short";

  // One huge piece without separators is one line.
  engine::LogCapture one;
  // The previous import used up its reports, yet this one still logs its line, so the limit is
  // counted per call.
  gm.ParseSaveData(std::string(2 << 20, 'A'));
  EXPECT_EQ(one.Count("SAVE: "), 1);
  EXPECT_EQ(gm.LoadCoins(), 1234);
}

}  // namespace
