// The one object that lives as long as the application: the player's data (through the
// preference store), the run carry-over between consecutive runs, the save text and cloud save,
// and the online services.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/PowerupType.h"
#include "common/VehicleType.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"

// Handles owned by the online service clients; the service layer defines them.
class ReviewManager;
class PlayReviewInfo;
class SavedGame;

/// The save text's pairs as they are built: key and value text, in order.
using SaveDictionary = std::vector<std::pair<std::string, std::string>>;
/// Receives one line per invalid pair of a save text (see ParseSaveData).
using InvalidPairHandler = std::function<void(std::string_view problem)>;

/// Reached everywhere as GameManager::instance. Every persistent accessor reads or writes the
/// preference store at the moment it is called; nothing is cached. All calls: main thread.
class GameManager : public engine::Behaviour {
 public:
  /// The single shared instance; null until the first one wakes, and again once it is destroyed.
  static GameManager* instance;
  /// Half the width of a road, in world units.
  static constexpr float halfRoadWidth = 16;
  /// Vertical cell offset of the world's start; written by the tile streamer.
  int offset = 0;
  /// A size of the squid in world units; written by the squid at its start.
  float playerHeight = 0;
  /// Running number handed to vehicles.
  int vehicleNumber = 0;
  /// Display name of the signed-in player.
  std::string userName = "Username not found";
  /// True when created; the loader clears it when it finds an instance already present.
  bool firstInstatiation = true;
  /// Whether the game scene has shown the front end since the app started.
  bool frontendSeen = false;
  /// Index of the next game-music track.
  int musicTrack = 0;
  /// Kind of the last power-up car spawned.
  VehicleType lastPowerupCar = VehicleType::coinCar;
  /// Advertising game identifier; unused.
  std::string gameId;
  /// Games ended since the app started.
  int gameCounter = 0;
  /// The in-app review client, made on creation once the service layer provides one.
  std::shared_ptr<ReviewManager> _reviewManager;
  /// The review token, or none.
  std::shared_ptr<PlayReviewInfo> _playReviewInfo;
  /// Result of the sign-in.
  bool signedIn = false;
  bool triedToLoad = false;
  bool testMode = false;
  /// Advertising placement name; unused.
  std::string mySurfacingId = "rewardedVideo";
  /// A review token was obtained since the app started.
  bool requestedReviewInfo = false;
  /// The UTC day ("YYYY-MM-DD") of the daily game in play, from its start to its game over;
  /// empty for any other game.
  std::string dailyDay;
  /// How many times the current game has been continued after the sea; 0 in its first run.
  int sequentialGame = 0;
  /// Carried into the next run: [0] the distance reached, [1] the squid's shakedown multiplier.
  std::array<float, 2> savedState{0.0f, 0.0f};
  /// In-memory copy of "runDistance".
  float runDistance = 0;
  /// Coins collected in the earlier runs of the current game.
  int earnedCoins = 0;
  /// Name of the cloud saved game.
  static constexpr const char* SAVE_NAME = "MySave";
  /// Intent of the most recent cloud open: true = write.
  bool isSaving = false;
  bool isCloudDataLoaded = false;
  /// In-memory diagnostic trail of the online-service steps (see SetDebugText).
  std::string debugText = "Debug: ";
  /// The trail keeps at most this many bytes.
  static constexpr std::size_t kDebugTrailBytes = 4096;

  /// Coin balances saturate here.
  static constexpr std::int32_t kMaxCoins = 9999999;
  /// Invalid pairs of one save text that get their own log line; the rest are counted.
  static constexpr int kLoggedInvalidPairs = 20;

  // ---- lifecycle ----
  /// On creation: claims the instance (a second one removes itself), survives scene loads,
  /// forgets stored values of the wrong type, clears a negative balance, starts the services,
  /// logs the save text.
  void Awake() override;
  /// Before the first frame step: the first-start defaults.
  void Start() override;
  /// Clears instance when it is this one.
  void OnDestroy() override;
  /// Removes every persistent key whose stored value has another type than its own (a damaged
  /// or hand-edited file), with one log line, so the first-start default applies.
  void ForgetValuesOfTheWrongType();
  /// Writes the default of every absent persistent key, in table order. Present keys, whatever
  /// their value, are kept.
  void WriteFirstStartDefaults();

  // ---- persistent data ----
  int LoadCoins() const;
  /// Adds amount, saturating at kMaxCoins; no lower bound.
  void IncreaseCoins(int amount);
  /// Subtracts amount with no bound (callers check the balance first).
  void DecreaseCoins(int amount);
  /// A negative balance becomes 0.
  void ResolveNegativeBalance();
  /// The stored level under the member's name, unchecked; UpgradeData clamps it to its table.
  int LoadPowerupLevel(PowerupType powerupName) const;
  /// Stores level + 1 (a negative stored level counts as 0); no upper bound.
  void IncreasePowerupLevel(PowerupType powerupName);
  float LoadDistance() const;
  /// Stores distance as the best; the caller decides that it is one.
  void SaveDistance(float distance);
  float LoadTotalDistance() const;
  /// Adds distance to the stored total.
  void SaveTotalDistance(float distance);
  float GetRunDistance() const;
  int LoadSeenTutorial() const;
  void SetSeenTutorial(bool value);
  int LoadSeenComic() const;
  void SetSeenComic(bool value);
  int LoadMusic() const;
  void SetMusic(bool value);
  int LoadSoundEffects() const;
  void SetSoundEffects(bool value);
  /// Whether the best game of a world climbs beside the player as a ghost (1, the default).
  int LoadGhostRuns() const;
  void SetGhostRuns(bool value);
  int LoadGamesPlayed() const;
  /// Adds 1 and sends the "gamesPlayed" analytics event.
  void IncreaseGamesPlayed();
  int LoadSquidsSaved() const;
  /// Adds 1 and records the equipped skin for the new saved squid.
  void IncreaseSquidsSaved();
  /// Appends the equipped skin and "," to "squidsSavedSkins" (nothing and "," when the equipped
  /// skin is not one of the game's, logged).
  void AddSavedSquidSkin();
  /// The skin of every saved squid, each followed by ",".
  std::string GetSavedSquidSkins() const;
  /// Owned skins joined by ",".
  std::string LoadSkins() const;
  /// Appends "," and skinToAdd to the owned skins (duplicates are not checked); a skin the game
  /// does not have is refused with a log line.
  void SetSkins(std::string_view skinToAdd);
  std::string LoadEquippedSkin() const;
  /// The skin the squid and the shop show: the equipped one, or the starting skin when the
  /// store holds none of the game's (logged once per such value).
  std::string LoadWornSkin() const;
  /// Stores skin, or "" for none; a skin the game does not have is refused with a log line.
  void SetEquippedSkin(std::string_view skin);
  std::string LoadEquippedPowerups() const;
  /// Stores the three joined by ","; each is a PowerupType name or empty, anything else is
  /// refused with a log line.
  void SetEquippedPowerups(std::string_view powerup1, std::string_view powerup2,
                           std::string_view powerup3);
  /// Erases every key of the preference store; they stay absent until the next app start.
  void DeleteSaves();

  // ---- values that live only while the app runs ----
  float GethalfRoadWidth() const { return halfRoadWidth; }
  int GetVehicleNumber() const { return vehicleNumber; }
  void IncrementVehicleNumber() { ++vehicleNumber; }
  void SetOffset(int input) { offset = input; }
  void SetPlayerHeight(float input) { playerHeight = input; }
  void SetMusicTrack(int num) { musicTrack = num; }
  /// The carry-over array itself.
  std::array<float, 2>& GetSavedState() { return savedState; }
  /// Ends the current game's carry-over: sequentialGame and earnedCoins back to 0.
  void ResetSavedState();
  /// Continue after the sea: carries the current run over and reloads the game scene.
  void StartNextRun();
  /// The carry-over itself: coins of the run ending, its distance and the squid's shakedown
  /// multiplier; then the squids-saved score and the reload of "Game".
  void CarryOverRun(int coinsThisTurn, float distance, int shakedownMultiplier);
  const std::string& GetUsername() const { return userName; }
  bool IsPlayerSignedIn() const { return signedIn; }
  /// Appends to the diagnostic trail, which keeps only its newest kDebugTrailBytes: the
  /// oldest whole entries (each ends with ", ") go first.
  void SetDebugText(std::string_view appendThis) {
    debugText += appendThis;
    if (debugText.size() <= kDebugTrailBytes) return;
    const std::size_t over = debugText.size() - kDebugTrailBytes;
    const std::size_t entry = debugText.find(", ", over);
    // One entry longer than the whole trail keeps its end.
    const bool whole = entry != std::string::npos && entry + 2 < debugText.size();
    debugText.erase(0, whole ? entry + 2 : over);
  }
  const std::string& GetDebugText() const { return debugText; }
  /// Debug report: written to the log (area "GAME") only when forceShow is true.
  template <class T>
  static void PellamLog(const T& message, bool forceShow = false);

  // ---- save text and cloud save ----
  /// The save text: the 24 pairs "key=value" joined by ";".
  std::string GameDataToString() const;
  /// Adds key with its value text (GetString) to the end of dictionary.
  void AddToDictionary(std::string_view key, std::string_view type,
                       SaveDictionary& dictionary) const;
  /// The value text of key by kind: "int" as decimal, "float" floored to a whole number,
  /// "string" unchanged.
  std::string GetString(std::string_view key, std::string_view type) const;
  /// Applies a save text to the store; every valid pair replaces the local value, keys not
  /// mentioned keep theirs. Invalid pairs are logged (the first kLoggedInvalidPairs, then a
  /// count) and skipped. Never fails.
  void ParseSaveData(std::string_view saveData);
  /// The same, handing every invalid pair to onInvalid instead of the log.
  void ParseSaveData(std::string_view saveData, const InvalidPairHandler& onInvalid);
  /// Applies one [key, value] pair. Returns "" when stored, otherwise why it was refused.
  std::string UpdatePlayerPref(std::span<const std::string_view> keyAndValue);
  /// The saved game's bytes for a save text: one byte per character, "?" outside ASCII.
  static std::vector<std::uint8_t> EncodeSaveText(std::string_view text);

  /// Opens the cloud save to read (false) or write (true).
  void AccessCloudSave(bool saving);
  void BeginCloudLoad() { AccessCloudSave(false); }
  void BeginCloudSave() { AccessCloudSave(true); }
  /// Waits 0.2 seconds of game time, then loads the cloud save.
  engine::Routine TryToLoad();
  /// Completion of an open; saving is the intent of that request, not of a later one.
  void OnSavedGameOpened(std::string_view status, const SavedGame* game, bool saving);
  void LoadGame(const SavedGame* game);
  /// Completion of a read: a non-empty text is applied with ParseSaveData.
  void OnSavedGameDataRead(std::string_view status, std::span<const std::uint8_t> savedData);
  void SaveGame(const SavedGame* game);
  void OnSavedGameDataWritten(std::string_view status, const SavedGame* game);
  /// Shows the service's list of saved games.
  void ShowSelectUI();
  void OnSavedGameSelected(std::string_view status, const SavedGame* game);
  /// The save text of a fresh install after the first-start defaults.
  static std::string FreshSaveText();
  /// Whether this device holds data the cloud has not had yet (see TryToLoad).
  bool LocalDataChangedSinceCloudSave() const;

  // ---- online services ----
  /// Configures the service client and starts the sign-in.
  void AndroidServicesInit();
  /// The sign-in result: status is the service's status name.
  void OnSignInResult(std::string_view status, std::string_view displayName);
  void HighScoreToLeaderboard(float thisScore);
  /// The daily game's distance for its day's board (nothing outside a daily game).
  void DailyToLeaderboard(float thisScore);
  void TotalDistanceToLeaderboard(float thisScore);
  /// Nothing at all for 0 or less.
  void SquidsSavedToLeaderboard(float thisScore);
  /// A score as the leaderboards take it: rounded down, saturating.
  static std::int64_t LeaderboardScore(float thisScore);
  void ShowLeaderboards();
  void StartReviewRequest();
  engine::Routine RequestReviewInfo();
  void StartReviewFlow();
  /// gamesPlayed read at a game over that offers the review: the end of the 11th, 21st, 41st,
  /// 61st ... game.
  static bool IsReviewMilestone(int gamesPlayed) {
    return gamesPlayed == 10 || (gamesPlayed >= 11 && gamesPlayed % 20 == 0);
  }
  engine::Routine LaunchReviewFlow();
  bool ShowAdCondition() const { return false; }

 private:
  bool signInResultSeen_ = false;
  // Service completions hold a weak copy, so one arriving after this object is gone does nothing.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  mutable std::optional<std::string> loggedUnknownSkin_;
  void ReportScore(std::string_view board, std::string_view what, float thisScore);
  // A watched board's score goes with the finished game's recording; false when there is no
  // such recording (no recorder here, or the game has not ended yet).
  bool ReportRun(std::string_view board, std::string_view what, float thisScore);
  /// The completion line of a score report.
  static void LogScoreReported(std::string_view what, bool success);
};

template <class T>
void GameManager::PellamLog(const T& message, bool forceShow) {
  if (!forceShow) return;
  std::ostringstream text;
  text << message;
  engine::Log::Info("GAME", text.str());
}
