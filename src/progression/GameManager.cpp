// GameManager: lifecycle, first-start defaults and the persistent player data.
#include "progression/GameManager.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "player/Frog.h"
#include "progression/PlayerDataKeys.h"
#include "progression/Skins.h"
#include "run/Game.h"
#include "services/Analytics.h"

using engine::PlayerPrefs;

// Claimed in Awake and released in OnDestroy by the same object; it is null outside that span, so
// callers have to test it.
GameManager* GameManager::instance = nullptr;

namespace {
constexpr const char* kArea = "GAMEMANAGER";

// Clamps to the 32-bit range instead of wrapping: 2147483648 becomes 2147483647.
std::int32_t ToInt32(std::int64_t v) {
  constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
  constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}

// Maps the kind declared in the key table to the type the preferences should hold. String leaves
// the switch for the final return, which also gives the function a result after every path.
engine::PrefType StoredType(PlayerDataKind kind) {
  switch (kind) {
    case PlayerDataKind::Int:
      return engine::PrefType::Int;
    case PlayerDataKind::Float:
      return engine::PrefType::Float;
    case PlayerDataKind::String:
      break;
  }
  return engine::PrefType::String;
}

const char* TypeName(engine::PrefType type) {
  switch (type) {
    case engine::PrefType::Int:
      return "int";
    case engine::PrefType::Float:
      return "float";
    case engine::PrefType::String:
      break;
  }
  return "string";
}

// The skin as the skin lists may hold it: a skin of the catalogue, or nothing.
std::string_view KnownSkinOrEmpty(std::string_view skin, const char* what) {
  // An empty name passes without an error, since it stands for no skin. Callers compare the result
  // with their input: a difference means the name was refused. The returned view points into the
  // caller's text and must not outlive it.
  if (skin.empty() || upgrade_catalogue::IsSkinId(skin)) return skin;
  engine::Log::Error(kArea, std::string(what) + ": \"" + std::string(skin.substr(0, 48)) +
                                "\" is not a skin of the game; recording none");
  return {};
}

// Counters come from an editable file and a cloud text; they must not wrap.
void IncrementInt(std::string_view key) {
  // The sum is formed in 64 bits, so a counter already at the 32-bit maximum stays there instead
  // of turning negative.
  PlayerPrefs::SetInt(key, ToInt32(std::int64_t{PlayerPrefs::GetInt(key)} + 1));
}
}  // namespace

// ---- lifecycle ----

void GameManager::Awake() {
  triedToLoad = false;
  sequentialGame = 0;
  earnedCoins = 0;
  // A second manager, such as one brought in by loading its scene again, removes itself here
  // before it touches the stored data or starts the services.
  if (instance && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
  engine::DontDestroyOnLoad(gameObject());
  // Has to come before the balance check, which reads the coins as an int. Keys deleted here are
  // filled with defaults later, when Start runs.
  ForgetValuesOfTheWrongType();
  ResolveNegativeBalance();
  AndroidServicesInit();
  engine::Log::Info(kArea, "save text at start: " + GameDataToString());
}

void GameManager::Start() {
  if (instance != this) return;  // a duplicate on its way out
  WriteFirstStartDefaults();
}

void GameManager::OnDestroy() {
  // The test matters for duplicates: their destruction must not clear the pointer to the manager
  // that stays.
  if (instance == this) instance = nullptr;
}

void GameManager::ForgetValuesOfTheWrongType() {
  std::string found;
  for (const PlayerDataKey& k : kPlayerDataKeys) {
    const std::optional<engine::PrefType> type = PlayerPrefs::TypeOf(k.key);
    // An absent key has no type and is left for WriteFirstStartDefaults; a key of the right type
    // keeps its value.
    if (!type || *type == StoredType(k.kind)) continue;
    // Read as 0 it would travel in the save text and overwrite the cloud copy.
    PlayerPrefs::DeleteKey(k.key);
    found += (found.empty() ? "" : ", ") + std::string(k.key) + " (a " + TypeName(*type) +
             ", not a " + std::string(SaveTextType(k.kind)) + ")";
  }
  if (!found.empty()) {
    engine::Log::Warning(kArea, "stored values of the wrong type are treated as absent: " + found);
  }
}

void GameManager::WriteFirstStartDefaults() {
  for (const PlayerDataKey& k : kPlayerDataKeys) {
    // Only absent keys are written, so running this at each start leaves the player's progress
    // alone, and a key newly added to the table gets its default in an existing save.
    if (PlayerPrefs::HasKey(k.key)) continue;
    switch (k.kind) {
      case PlayerDataKind::Int:
        PlayerPrefs::SetInt(k.key, k.intDefault);
        break;
      case PlayerDataKind::Float:
        if (k.key == player_key::kDistance) {
          SaveDistance(0);
        } else if (k.key == player_key::kTotalDistance) {
          // This method adds to the stored total. The key is absent here, so the sum is 0 + 0 and
          // the key comes into being with 0.
          SaveTotalDistance(0);
        } else {
          PlayerPrefs::SetFloat(k.key, 0.0f);
        }
        break;
      case PlayerDataKind::String:
        PlayerPrefs::SetString(k.key, k.stringDefault);
        break;
    }
  }
}

// ---- persistent data ----

int GameManager::LoadCoins() const {
  return PlayerPrefs::GetInt(player_key::kCoins);
}

// Adds in 64 bits and caps the result at kMaxCoins, so a large reward on a nearly full balance
// stops at the cap instead of overflowing.
void GameManager::IncreaseCoins(int amount) {
  const std::int64_t sum = std::int64_t{LoadCoins()} + amount;
  PlayerPrefs::SetInt(player_key::kCoins, sum > kMaxCoins ? kMaxCoins : ToInt32(sum));
}

// Does not check that the balance covers the amount; callers must do so first. Taking 80 from 50
// stores -30, which ResolveNegativeBalance sets to 0 at the next Awake.
void GameManager::DecreaseCoins(int amount) {
  PlayerPrefs::SetInt(player_key::kCoins, ToInt32(std::int64_t{LoadCoins()} - amount));
}

void GameManager::ResolveNegativeBalance() {
  if (LoadCoins() < 0) PlayerPrefs::SetInt(player_key::kCoins, 0);
}

// The level is stored under the power-up's own name, so renaming a type in PowerupTypeName would
// detach players from the levels they have bought.
int GameManager::LoadPowerupLevel(PowerupType powerupName) const {
  return PlayerPrefs::GetInt(PowerupTypeName(powerupName));
}

void GameManager::IncreasePowerupLevel(PowerupType powerupName) {
  const std::string_view key = PowerupTypeName(powerupName);
  // A type without a name has no key to store under, so nothing is changed.
  if (key.empty()) return;
  // A damaged negative level counts as the base one, so a purchase always lands on level 1.
  if (PlayerPrefs::GetInt(key) < 0) PlayerPrefs::SetInt(key, 0);
  IncrementInt(key);
}

float GameManager::LoadDistance() const {
  return PlayerPrefs::GetFloat(player_key::kDistance);
}

// Replaces the stored value, whereas SaveTotalDistance adds to it.
void GameManager::SaveDistance(float distance) {
  PlayerPrefs::SetFloat(player_key::kDistance, distance);
}

float GameManager::LoadTotalDistance() const {
  return PlayerPrefs::GetFloat(player_key::kTotalDistance);
}

// Takes the distance to add, not the new total: with 1000 stored, passing 250 stores 1250. Calling
// it twice for one run counts that run twice.
void GameManager::SaveTotalDistance(float distance) {
  PlayerPrefs::SetFloat(player_key::kTotalDistance, LoadTotalDistance() + distance);
}

// Reads what CarryOverRun stored for the first run of a chain, not the distance of the latest run.
float GameManager::GetRunDistance() const {
  return PlayerPrefs::GetFloat(player_key::kRunDistance);
}

int GameManager::LoadSeenTutorial() const {
  return PlayerPrefs::GetInt(player_key::kSeenTutorial);
}

void GameManager::SetSeenTutorial(bool value) {
  PlayerPrefs::SetInt(player_key::kSeenTutorial, value ? 1 : 0);
}

int GameManager::LoadSeenComic() const {
  return PlayerPrefs::GetInt(player_key::kSeenComic);
}

void GameManager::SetSeenComic(bool value) {
  PlayerPrefs::SetInt(player_key::kSeenComic, value ? 1 : 0);
}

int GameManager::LoadMusic() const {
  return PlayerPrefs::GetInt(player_key::kMusicAudio);
}

void GameManager::SetMusic(bool value) {
  PlayerPrefs::SetInt(player_key::kMusicAudio, value ? 1 : 0);
}

// The fallback of 1 leaves ghost runs switched on when the key is absent.
int GameManager::LoadGhostRuns() const {
  return PlayerPrefs::GetInt(player_key::kGhostRuns, 1);
}

void GameManager::SetGhostRuns(bool value) {
  PlayerPrefs::SetInt(player_key::kGhostRuns, value ? 1 : 0);
}

int GameManager::LoadSoundEffects() const {
  return PlayerPrefs::GetInt(player_key::kSoundEffectsAudio);
}

void GameManager::SetSoundEffects(bool value) {
  PlayerPrefs::SetInt(player_key::kSoundEffectsAudio, value ? 1 : 0);
}

int GameManager::LoadGamesPlayed() const {
  return PlayerPrefs::GetInt(player_key::kGamesPlayed);
}

void GameManager::IncreaseGamesPlayed() {
  IncrementInt(player_key::kGamesPlayed);
  // Sent after the increment, so the event carries the count including this game.
  Analytics::CustomEvent("gamesPlayed", {{"gamesPlayed", LoadGamesPlayed()}});
}

int GameManager::LoadSquidsSaved() const {
  return PlayerPrefs::GetInt(player_key::kSquidsSaved);
}

// The counter and the skin list grow together here; raising one without the other would break the
// match between the n-th squid and the n-th entry.
void GameManager::IncreaseSquidsSaved() {
  IncrementInt(player_key::kSquidsSaved);
  AddSavedSquidSkin();
  engine::Log::Info(kArea, "squids saved: " + std::to_string(LoadSquidsSaved()));
}

void GameManager::AddSavedSquidSkin() {
  // An unknown skin still takes its place, empty, so entry n stays the n-th saved squid.
  const std::string equipped = LoadEquippedSkin();
  // Each entry ends with a comma, so an unknown skin after "a," gives "a,,": the empty place is
  // kept and later entries do not shift.
  const std::string skins =
      GetSavedSquidSkins() + std::string(KnownSkinOrEmpty(equipped, "saved squid")) + ",";
  PlayerPrefs::SetString(player_key::kSquidsSavedSkins, skins);
  engine::Log::Info(kArea, "saved squid skins: " + skins);
}

std::string GameManager::GetSavedSquidSkins() const {
  return PlayerPrefs::GetString(player_key::kSquidsSavedSkins);
}

std::string GameManager::LoadSkins() const {
  return PlayerPrefs::GetString(player_key::kUnlockedSkins);
}

void GameManager::SetSkins(std::string_view skinToAdd) {
  // A name the game does not have would make the whole list unimportable elsewhere.
  if (KnownSkinOrEmpty(skinToAdd, "SetSkins") != skinToAdd) return;
  // The comma goes in front of the new name, unlike in AddSavedSquidSkin, so adding to an empty
  // list gives ",name" and readers must cope with an empty first entry. Nothing here checks
  // whether the skin is already listed.
  PlayerPrefs::SetString(player_key::kUnlockedSkins, LoadSkins() + "," + std::string(skinToAdd));
}

std::string GameManager::LoadEquippedSkin() const {
  return PlayerPrefs::GetString(player_key::kEquippedSkin);
}

// Gives a skin that can be shown, where LoadEquippedSkin gives the stored text as it is. The
// stored value is not corrected, so the fallback is chosen again on each call.
std::string GameManager::LoadWornSkin() const {
  std::string skin = LoadEquippedSkin();
  if (upgrade_catalogue::IsSkinId(skin)) return skin;
  // Remembers the last unknown name, so repeated calls with the same bad value log it once.
  if (loggedUnknownSkin_ != skin) {
    loggedUnknownSkin_ = skin;
    engine::Log::Warning(kArea, "equipped skin \"" + skin.substr(0, 48) +
                                    "\" is not a skin of the game; showing the starting skin");
  }
  return std::string(upgrade_catalogue::kStartingSkin);
}

void GameManager::SetEquippedSkin(std::string_view skin) {
  // An empty name equals its own result and is stored, which clears the equipped skin; an unknown
  // name leaves the previous choice in place.
  if (KnownSkinOrEmpty(skin, "SetEquippedSkin") != skin) return;
  PlayerPrefs::SetString(player_key::kEquippedSkin, skin);
}

std::string GameManager::LoadEquippedPowerups() const {
  return PlayerPrefs::GetString(player_key::kEquippedPowerups);
}

void GameManager::SetEquippedPowerups(std::string_view powerup1, std::string_view powerup2,
                                      std::string_view powerup3) {
  // Anything but power-up names could carry the save text's separators.
  for (std::string_view name : {powerup1, powerup2, powerup3}) {
    // An empty name means an empty slot and is allowed. One bad name rejects all three, so the
    // stored set is never half updated.
    if (name.empty() || PowerupTypeFromName(name)) continue;
    engine::Log::Error(kArea, "SetEquippedPowerups: \"" + std::string(name.substr(0, 48)) +
                                  "\" is not a power-up; nothing stored");
    return;
  }
  // Both commas are written even for empty slots, so the position tells the slot: only a second
  // power-up gives ",name,".
  PlayerPrefs::SetString(
      player_key::kEquippedPowerups,
      std::string(powerup1) + "," + std::string(powerup2) + "," + std::string(powerup3));
}

// Removes every stored preference, not only those in the key table. The defaults are not written
// here, so keys stay absent until something writes them or Start runs again. The run carry-over
// held in memory is untouched; ResetSavedState clears its counters.
void GameManager::DeleteSaves() {
  PlayerPrefs::DeleteAll();
}

// ---- run carry-over ----

void GameManager::ResetSavedState() {
  sequentialGame = 0;
  earnedCoins = 0;
}

void GameManager::StartNextRun() {
  engine::GameObject* prefab = gameObject().engine().Find("GamePrefab");
  if (!prefab) {
    engine::Log::Error(kArea, "StartNextRun without a \"GamePrefab\" in the scene; staying put");
    return;
  }
  Game* game = prefab->GetComponent<Game>();
  if (!game) {
    engine::Log::Error(kArea, "StartNextRun: \"GamePrefab\" has no run controller; staying put");
    return;
  }
  // Must run before the coins and the distance are read below, so that whatever it still counts is
  // part of the carry-over.
  game->CountRestOfRun();
  const Frog* frog = game->player ? game->player->GetComponent<Frog>() : nullptr;
  // Without a player or its Frog the multiplier carries over as 0, and the next run is still
  // started.
  CarryOverRun(game->coinsThisTurn, game->GetDistance(), frog ? frog->getShakedownMultipler() : 0);
}

void GameManager::CarryOverRun(int coinsThisTurn, float distance, int shakedownMultiplier) {
  earnedCoins = ToInt32(std::int64_t{earnedCoins} + coinsThisTurn);
  engine::Log::Info(kArea, "earned coins this game: " + std::to_string(earnedCoins));
  // Only the first run of a chain sets the run distance: if 900 is passed first and 1800 next,
  // runDistance stays 900 while savedState[0] moves on to 1800.
  if (sequentialGame == 0) {
    runDistance = distance;
    PlayerPrefs::SetFloat(player_key::kRunDistance, runDistance);
  }
  // Slot 0 holds the distance and slot 1 the shakedown multiplier, cast to float to share the
  // array; code that reads them back must keep this order.
  savedState[0] = distance;
  savedState[1] = static_cast<float>(shakedownMultiplier);
  // Raised after the first-run test above, which needs the old value, and before the scene loads,
  // so the new run finds a count above zero.
  ++sequentialGame;
  SquidsSavedToLeaderboard(static_cast<float>(LoadSquidsSaved()));
  gameObject().engine().scenes().LoadScene("Game");
}
