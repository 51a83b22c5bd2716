// The service on the wire: every call is a POST of a JSON object to one path, with the
// player's token in "Authorization: Bearer TOKEN" (sign-in of a new player sends none).
// Every answer is a JSON object whose "status" is a StatusName; a failure adds "error".
//
//   /v1/signin         {"displayName"?}                      -> {"player", "token"?}
//   /v1/name           {"displayName"}                       -> {"player"}
//   /v1/saves/open     {"name", "strategy":"longestPlayedTime"} -> {"save"}
//   /v1/saves/read     {"name"}                              -> {"save", "data": base64}
//   /v1/saves/commit   {"name", "baseVersion", "data": base64, "description"?,
//                       "playedTimeMs"?}                     -> {"save"}
//   /v1/saves/list     {}                                    -> {"saves": [save]}
//   /v1/saves/delete   {"name"}                              -> {}
//   /v1/scores/submit  {"board", "score": number}            -> {"best", "improved"}
//   /v1/scores/top     {"board", "count"}                    -> {"entries": [entry]}
//   /v1/scores/around  {"board", "radius"}                   -> {"own"?, "entries": [entry]}
//   /v1/runs/submit    {"board", "score", "day"?, "version", "recording": base64} -> {"run"}
//   /v1/runs/status    {"id"}                                -> {"run"}
//   /v1/daily/top      {"day", "count"}                      -> {"entries": [entry]}
//   /v1/daily/around   {"day", "radius"}                     -> {"own"?, "entries": [entry]}
//   /v1/daily/winners  {"day"}                               -> {"entries": [entry]}
//   /v1/daily/run      {"day"}                               -> {"entry", "recording": base64}
//
// player: {"id", "displayName"}; save: {"name", "version", "playedTimeMs", "description",
// "modifiedUnixMs"}; entry: {"rank", "playerId", "displayName", "score"}; run: {"id", "pending",
// "verdict": status name, "detail"}.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/GameService.h"

namespace service::wire {

using nlohmann::json;

inline constexpr const char* kSignIn = "/v1/signin";
inline constexpr const char* kSetName = "/v1/name";
inline constexpr const char* kOpenSave = "/v1/saves/open";
inline constexpr const char* kReadSave = "/v1/saves/read";
inline constexpr const char* kCommitSave = "/v1/saves/commit";
inline constexpr const char* kListSaves = "/v1/saves/list";
inline constexpr const char* kDeleteSave = "/v1/saves/delete";
inline constexpr const char* kSubmitScore = "/v1/scores/submit";
inline constexpr const char* kTopScores = "/v1/scores/top";
inline constexpr const char* kScoresAround = "/v1/scores/around";
inline constexpr const char* kSubmitRun = "/v1/runs/submit";
inline constexpr const char* kRunStatus = "/v1/runs/status";
inline constexpr const char* kDailyTop = "/v1/daily/top";
inline constexpr const char* kDailyAround = "/v1/daily/around";
inline constexpr const char* kDailyWinners = "/v1/daily/winners";
inline constexpr const char* kDailyRun = "/v1/daily/run";
inline constexpr const char* kLongestPlayedTime = "longestPlayedTime";

json Encode(const Player& player);
json Encode(const SavedGameMeta& meta);
json Encode(const BoardEntry& entry);
json Encode(const RunTicket& ticket);
std::optional<Player> DecodePlayer(const json& j);
std::optional<SavedGameMeta> DecodeSave(const json& j);
std::optional<BoardEntry> DecodeEntry(const json& j);
std::optional<RunTicket> DecodeTicket(const json& j);

/// Field readers that accept only the one JSON type: a number 3.5 is no integer, a string
/// "3" is no number. Absent fields leave out untouched and give `required` negated.
bool ReadString(const json& object, const char* key, std::string& out, bool required = true);
bool ReadInt(const json& object, const char* key, std::int64_t& out, bool required = true);
bool ReadNumber(const json& object, const char* key, double& out, bool required = true);

}  // namespace service::wire
