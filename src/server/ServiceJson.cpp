/*
 * Turns the service's structs into JSON objects and back, field by field. The encoders write out
 * the whole struct, while the decoders go through the strict readers at the end and return nullopt
 * as soon as one field is missing or has the wrong type. Each decoder fills a local struct, so a
 * half-read value does not reach the caller. Fields that were not asked for are ignored.
 */
#include "server/ServiceJson.h"

namespace service::wire {

json Encode(const Player& player) {
  return {{"id", player.id}, {"displayName", player.displayName}};
}

json Encode(const SavedGameMeta& meta) {
  return {{"name", meta.name},
          {"version", meta.version},
          {"playedTimeMs", meta.playedTimeMs},
          {"description", meta.description},
          {"modifiedUnixMs", meta.modifiedUnixMs}};
}

json Encode(const BoardEntry& entry) {
  return {{"rank", entry.rank},
          {"playerId", entry.playerId},
          {"displayName", entry.displayName},
          {"score", entry.score}};
}

json Encode(const RunTicket& ticket) {
  return {{"id", ticket.id},
          {"pending", ticket.pending},
          {"verdict", StatusName(ticket.verdict)},
          {"detail", ticket.detail}};
}

std::optional<RunTicket> DecodeTicket(const json& j) {
  RunTicket t;
  std::string verdict;
  // ReadInt comes first because it also proves that j is an object; after that, contains guards
  // the const operator[], which must not be used on an absent key.
  if (!ReadInt(j, "id", t.id) || !j.contains("pending") || !j["pending"].is_boolean() ||
      !ReadString(j, "verdict", verdict) || !ReadString(j, "detail", t.detail))
    return std::nullopt;
  t.pending = j["pending"].get<bool>();
  auto status = ParseStatus(verdict);
  // A name that ParseStatus does not know fails the whole ticket.
  if (!status) return std::nullopt;
  t.verdict = *status;
  return t;
}

std::optional<Player> DecodePlayer(const json& j) {
  Player p;
  if (!ReadInt(j, "id", p.id) || !ReadString(j, "displayName", p.displayName)) return std::nullopt;
  return p;
}

std::optional<SavedGameMeta> DecodeSave(const json& j) {
  SavedGameMeta m;
  if (!ReadString(j, "name", m.name) || !ReadInt(j, "version", m.version) ||
      !ReadInt(j, "playedTimeMs", m.playedTimeMs) || !ReadString(j, "description", m.description) ||
      !ReadInt(j, "modifiedUnixMs", m.modifiedUnixMs))
    return std::nullopt;
  return m;
}

std::optional<BoardEntry> DecodeEntry(const json& j) {
  BoardEntry e;
  if (!ReadInt(j, "rank", e.rank) || !ReadInt(j, "playerId", e.playerId) ||
      !ReadString(j, "displayName", e.displayName) || !ReadInt(j, "score", e.score))
    return std::nullopt;
  return e;
}

bool ReadString(const json& object, const char* key, std::string& out, bool required) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end()) return !required;
  // A present field of another type fails even when it is optional, and null counts as present.
  if (!it->is_string()) return false;
  out = it->get<std::string>();
  return true;
}

bool ReadInt(const json& object, const char* key, std::int64_t& out, bool required) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end()) return !required;
  // The JSON library parses a non-negative integer such as 5 as unsigned; this test is true for
  // signed and unsigned alike, but not for 5.0.
  if (it->is_number_integer()) {
    // Unsigned values past the signed range are refused rather than wrapped.
    if (it->is_number_unsigned() && it->get<std::uint64_t>() > INT64_MAX) return false;
    out = it->get<std::int64_t>();
    return true;
  }
  return false;
}

bool ReadNumber(const json& object, const char* key, double& out, bool required) {
  if (!object.is_object()) return false;
  auto it = object.find(key);
  if (it == object.end()) return !required;
  // Integers pass too, so 3 is read as 3.0.
  if (!it->is_number()) return false;
  out = it->get<double>();
  return true;
}

}  // namespace service::wire
