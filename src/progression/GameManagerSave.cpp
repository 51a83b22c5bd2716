// GameManager: the save text (build and apply) and the cloud save's steps.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"
#include "progression/PlayerDataKeys.h"
#include "progression/Skins.h"
#include "run/GameWatcher.h"
#include "services/OnlineService.h"
#include "services/ServiceScreens.h"

using engine::PlayerPrefs;

namespace {
constexpr const char* kArea = "SAVE";
constexpr std::string_view kInvalidPair = "Invalid key value pair in save data";
// Longest piece of outside text quoted in a log line.
constexpr std::size_t kQuoteLimit = 48;
// "equippedPowerups" holds three power-up names; nothing legitimate is longer.
constexpr std::size_t kMaxEquippedPowerups = 256;

// The text as a log line can show it: printable ASCII, other bytes as \xNN, cut at kQuoteLimit.
std::string Quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size() && i < kQuoteLimit; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  out += text.size() > kQuoteLimit ? "\"..." : "\"";
  return out;
}

bool IsPrintableAscii(std::string_view text) {
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}

// Only an optional "-" and decimal digits, the whole text, within 32 bits.
bool ParseInt32(std::string_view text, std::int32_t& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Each element of a ","-separated list is a skin of the catalogue or empty: the game's own
// writers leave empty elements (a trailing separator after each saved squid, a leading one when
// a skin is added to an emptied list).
bool IsSkinList(std::string_view list) {
  for (;;) {
    const std::size_t comma = list.find(',');
    const std::string_view element = list.substr(0, comma);
    if (!element.empty() && !upgrade_catalogue::IsSkinId(element)) return false;
    if (comma == std::string_view::npos) return true;
    list.remove_prefix(comma + 1);
  }
}

// "" when a string value may be stored under key. Empty values are the game's own state after
// DeleteSaves, so they travel too.
std::string CheckStringValue(std::string_view key, std::string_view value) {
  if (value.empty()) return "";
  bool ok = true;
  if (key == "equippedSkin") {
    ok = upgrade_catalogue::IsSkinId(value);
  } else if (key == "unlockedSkins" || key == "squidsSavedSkins") {
    ok = IsSkinList(value);
  } else if (value.size() > kMaxEquippedPowerups) {
    return "Invalid value in save data for " + std::string(key) + ": longer than " +
           std::to_string(kMaxEquippedPowerups) + " characters; keeping the local value";
  }
  if (ok) return "";
  return "Invalid value in save data for " + std::string(key) + ": " + Quote(value) +
         " names a skin the game does not have; keeping the local value";
}

// floor() as a 32-bit int. A float edited to NaN, an infinity or beyond 32 bits cannot travel
// as a whole number, so it is pinned (NaN to 0) with a log line.
std::int32_t FloorToInt32(std::string_view key, float value) {
  const double floored = std::floor(static_cast<double>(value));
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (floored >= lo && floored <= hi) return static_cast<std::int32_t>(floored);
  const std::int32_t pinned = std::isnan(floored) ? 0 : (floored < lo ? INT32_MIN : INT32_MAX);
  engine::Log::Warning(kArea, "stored " + std::string(key) + " is not a 32-bit whole number (" +
                                  std::to_string(value) + "); the save text carries " +
                                  std::to_string(pinned));
  return pinned;
}
// What of a stored string the save text may carry: exactly what an import accepts, so an export
// always imports again. A damaged skin list keeps its skins; any other damaged value travels
// empty, as after DeleteSaves. The stored value itself is left alone.
std::string Exportable(std::string_view key, std::string value) {
  const bool separators = value.find_first_of(";=") != std::string::npos;
  if (!separators && IsPrintableAscii(value) && CheckStringValue(key, value).empty()) return value;
  std::string kept;
  if (key == "unlockedSkins" || key == "squidsSavedSkins") {
    std::string_view list = value;
    for (bool more = true; more;) {
      const std::size_t comma = list.find(',');
      more = comma != std::string_view::npos;
      const std::string_view element = list.substr(0, comma);
      if (more) list.remove_prefix(comma + 1);
      if (!upgrade_catalogue::IsSkinId(element)) continue;
      if (!kept.empty()) kept += ',';
      kept += element;
    }
  }
  // Built by appending: g++ 12 warns falsely (-Wrestrict) on "literal" + std::string at -O2.
  std::string line = "stored ";
  line += key;
  line += ' ';
  line += Quote(value);
  line += " is not a value the save text can carry; it carries ";
  line += Quote(kept);
  engine::Log::Warning(kArea, line);
  return kept;
}
}  // namespace

// ---- building the save text ----

std::string GameManager::GetString(std::string_view key, std::string_view type) const {
  if (type == "int") return std::to_string(PlayerPrefs::GetInt(key));
  if (type == "float") return std::to_string(FloorToInt32(key, PlayerPrefs::GetFloat(key)));
  if (type == "string") return Exportable(key, PlayerPrefs::GetString(key));
  engine::Log::Error(kArea, "no value kind \"" + std::string(type) + "\" for " + std::string(key) +
                                " (want int, float or string)");
  return "";
}

void GameManager::AddToDictionary(std::string_view key, std::string_view type,
                                  SaveDictionary& dictionary) const {
  dictionary.emplace_back(std::string(key), GetString(key, type));
}

std::string GameManager::GameDataToString() const {
  SaveDictionary dictionary;
  for (const SaveTextKey& k : kSaveTextKeys) AddToDictionary(k.key, k.type, dictionary);
  std::string text;
  for (const auto& [key, value] : dictionary) {
    if (!text.empty()) text += ';';
    text += key;
    text += '=';
    text += value;
  }
  return text;
}

std::vector<std::uint8_t> GameManager::EncodeSaveText(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(text.size());
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    bytes.push_back(c < 0x80 ? c : static_cast<std::uint8_t>('?'));
  }
  return bytes;
}

// ---- applying a save text ----

void GameManager::ParseSaveData(std::string_view saveData) {
  int invalid = 0;
  ParseSaveData(saveData, [&invalid](std::string_view problem) {
    if (++invalid <= kLoggedInvalidPairs) engine::Log::Warning(kArea, problem);
  });
  if (invalid > kLoggedInvalidPairs) {
    engine::Log::Warning(kArea, std::to_string(invalid - kLoggedInvalidPairs) +
                                    " more invalid pairs in save data not shown (" +
                                    std::to_string(invalid) + " in all)");
  }
}

void GameManager::ParseSaveData(std::string_view saveData, const InvalidPairHandler& onInvalid) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t semicolon = saveData.find(';', start);
    const std::string_view piece = saveData.substr(start, semicolon - start);
    const std::size_t equals = piece.find('=');
    if (equals == std::string_view::npos || piece.find('=', equals + 1) != std::string_view::npos) {
      onInvalid(std::string(kInvalidPair) + ": " + Quote(piece));
    } else {
      const std::array<std::string_view, 2> keyAndValue = {piece.substr(0, equals),
                                                           piece.substr(equals + 1)};
      const std::string problem = UpdatePlayerPref(keyAndValue);
      if (!problem.empty()) onInvalid(problem);
    }
    if (semicolon == std::string_view::npos) break;
    start = semicolon + 1;
  }
  SetDebugText("KWT: ParseSaveData: Parsed data, ");
  // Refreshing the coin count of a loaded game scene ("GamePrefab") waits for the run
  // controller's UpdateCoinText.
}

std::string GameManager::UpdatePlayerPref(std::span<const std::string_view> keyAndValue) {
  if (keyAndValue.size() != 2) {
    return std::string(kInvalidPair) + ": " + std::to_string(keyAndValue.size()) +
           " parts instead of 2";
  }
  const std::string_view key = keyAndValue[0];
  const std::string_view value = keyAndValue[1];
  // The game writes nothing but printable ASCII, so anything else is damage, not data.
  if (!IsPrintableAscii(key) || !IsPrintableAscii(value)) {
    return std::string(kInvalidPair) + ": " + Quote(key) + "=" + Quote(value) +
           " has bytes outside printable ASCII";
  }
  // Only the store's own keys: an outside text must not add keys to a player's store. The
  // device-only audio settings are among them and read as ints like any other.
  const PlayerDataKey* known = FindPlayerDataKey(key);
  if (!known) return "Unknown key in save data: " + Quote(key) + "; ignored";
  if (known->kind == PlayerDataKind::String) {
    std::string problem = CheckStringValue(key, value);
    if (problem.empty()) PlayerPrefs::SetString(key, value);
    return problem;
  }
  std::int32_t number = 0;
  if (!ParseInt32(value, number)) {
    return "Invalid value in save data for " + std::string(key) + ": " + Quote(value) +
           " is not a whole number from -2147483648 to 2147483647; keeping the local value";
  }
  if (known->kind == PlayerDataKind::Float) {
    PlayerPrefs::SetFloat(key, static_cast<float>(number));
  } else {
    PlayerPrefs::SetInt(key, number);
  }
  return "";
}

// ---- cloud save ----

std::string GameManager::FreshSaveText() {
  std::string text;
  for (const PlayerDataKey& k : kPlayerDataKeys) {
    if (!k.inSaveText) continue;
    if (!text.empty()) text += ';';
    text += std::string(k.key) + "=" +
            (k.kind == PlayerDataKind::String ? std::string(k.stringDefault)
                                              : std::to_string(k.intDefault));
  }
  return text;
}

bool GameManager::LocalDataChangedSinceCloudSave() const {
  const services::OnlineService* svc = services::OnlineService::Current();
  if (!svc) return false;
  const std::string synced = svc->SyncedText();
  const std::string local = GameDataToString();
  // Fresh-install data has nothing to protect: a device that lost its store (a damaged file
  // starts from defaults) must load the cloud copy, not overwrite it with nothing. A device that
  // never reached the cloud counts as changed once it holds more than a fresh install does.
  const std::string fresh = FreshSaveText();
  return local != fresh && local != (synced.empty() ? fresh : synced);
}

void GameManager::AccessCloudSave(bool saving) {
  SetDebugText("KWT: AccessCloudSave: Started, ");
  services::OnlineService* svc = services::OnlineService::Current();
  if (!signedIn || (svc && !svc->IsAuthenticated())) {
    engine::Log::Info(kArea, "User is not using Google Play Games");
    SetDebugText("KWT: AccessCloudSave: User not authenticated, ");
    return;
  }
  SetDebugText("KWT: AccessCloudSave: User authenticated, ");
  isSaving = saving;
  if (!svc) return;
  // The intent travels with its own request, so a save asked for meanwhile cannot turn this
  // load into a save.
  svc->Open(SAVE_NAME, [this, alive = std::weak_ptr<int>(alive_), saving](
                           service::ServiceStatus status, service::SavedGameMeta meta) {
    if (alive.expired()) return;
    const SavedGame game{std::move(meta)};
    OnSavedGameOpened(services::SavedGameStatusName(status), &game, saving);
  });
}

engine::Routine GameManager::TryToLoad() {
  co_await engine::WaitForSeconds(0.2f);
  // Loading would replace what was earned while the cloud was out of reach.
  if (signedIn && LocalDataChangedSinceCloudSave()) {
    engine::Log::Info(kArea,
                      "the local data changed since the last cloud save; saving it instead of "
                      "loading the cloud copy");
    AccessCloudSave(true);
    co_return;
  }
  AccessCloudSave(false);
}

void GameManager::OnSavedGameOpened(std::string_view status, const SavedGame* game, bool saving) {
  SetDebugText("KWT: OnSavedGameOpened: Running with status " + std::string(status) + ", ");
  if (status != "Success") {
    engine::Log::Warning(kArea, "Save game request failed");
    SetDebugText("KWT: OnSavedGameOpened: Save request failed, ");
    return;
  }
  SetDebugText("KWT: OnSavedGameOpened: Save request success, ");
  if (saving) {
    SaveGame(game);
  } else {
    LoadGame(game);
  }
}

void GameManager::LoadGame(const SavedGame* /*game*/) {
  SetDebugText("KWT: LoadGame: Loading game, ");
  services::OnlineService* svc = services::OnlineService::Current();
  if (!svc) return;
  svc->Read(SAVE_NAME, [this, alive = std::weak_ptr<int>(alive_)](service::ServiceStatus status,
                                                                  const std::string& bytes) {
    if (alive.expired()) return;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    OnSavedGameDataRead(services::SavedGameStatusName(status), {data, bytes.size()});
    if (status != service::ServiceStatus::Success || bytes.empty()) return;
    if (auto* s = services::OnlineService::Current()) s->SetSyncedText(GameDataToString());
  });
}

void GameManager::OnSavedGameDataRead(std::string_view status,
                                      std::span<const std::uint8_t> savedData) {
  SetDebugText("KWT: OnSavedGameDataRead: status " + std::string(status) + ", ");
  if (status != "Success") {
    SetDebugText("KWT: OnSavedGameDataRead: Reading data failed, ");
    return;
  }
  SetDebugText("KWT: OnSavedGameDataRead: Reading data successful, ");
  if (savedData.empty()) {
    SetDebugText("KWT: OnSavedGameDataRead: Save data empty, ");
    return;
  }
  // The game in play started from other data; its recording would not play again.
  if (auto* watcher = gameObject().engine().GetService<GameWatcher>();
      watcher && watcher->saveReplaced)
    watcher->saveReplaced();
  // Bytes outside ASCII are refused pair by pair by ParseSaveData.
  ParseSaveData(
      std::string_view(reinterpret_cast<const char*>(savedData.data()), savedData.size()));
}

void GameManager::SaveGame(const SavedGame* game) {
  const std::string text = GameDataToString();
  const std::vector<std::uint8_t> bytes = EncodeSaveText(text);
  SetDebugText("KWT: SaveGame: Commit attempt, ");
  services::OnlineService* svc = services::OnlineService::Current();
  if (!svc) return;
  // An empty metadata update: description, cover image and played time stay as they were.
  service::CommitRequest request;
  request.name = SAVE_NAME;
  request.baseVersion = game ? game->meta.version : 0;
  request.bytes.assign(bytes.begin(), bytes.end());
  svc->Commit(std::move(request), [this, alive = std::weak_ptr<int>(alive_), text](
                                      service::ServiceStatus status, service::SavedGameMeta meta) {
    if (alive.expired()) return;
    const SavedGame written{std::move(meta)};
    OnSavedGameDataWritten(services::SavedGameStatusName(status), &written);
    if (status != service::ServiceStatus::Success) return;
    if (auto* s = services::OnlineService::Current()) s->SetSyncedText(text);
  });
}

void GameManager::OnSavedGameDataWritten(std::string_view status, const SavedGame* /*game*/) {
  SetDebugText("KWT: SaveGame: Commit result " + std::string(status) + ", ");
}

void GameManager::ShowSelectUI() {
  services::OnlineService* svc = services::OnlineService::Current();
  if (!svc) return;
  svc->List([this, alive = std::weak_ptr<int>(alive_)](service::ServiceStatus status,
                                                       std::vector<service::SavedGameMeta> games) {
    if (alive.expired()) return;
    if (status != service::ServiceStatus::Success) {
      OnSavedGameSelected(services::SavedGameStatusName(status), nullptr);
      return;
    }
    if (!services::ServiceScreens::savedGames) {
      OnSavedGameSelected("UserClosedUI", nullptr);
      return;
    }
    services::ServiceScreens::savedGames(games,
                                         [this, alive](const services::SavedGameChoice& choice) {
                                           if (alive.expired()) return;
                                           const SavedGame game{choice.game};
                                           OnSavedGameSelected(choice.status, &game);
                                         });
  });
}

void GameManager::OnSavedGameSelected(std::string_view status, const SavedGame* /*game*/) {
  SetDebugText("KWT: OnSavedGameSelected: status " + std::string(status) + ", ");
}
