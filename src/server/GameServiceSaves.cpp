/*
 * Stores each player's named saves in SQL, one row per player and name, with a version that rises
 * by one on every accepted write. Each method runs its statements inside AsPlayer, which hands it
 * the player for the token. Opening creates the row if needed; a commit must then name the version
 * it was based on, and is refused if that is no longer the newest. A refused commit that claims a
 * longer played time is parked in save_conflicts, and the next open either promotes it to a new
 * version or drops it.
 */
#include "server/GameServiceImpl.h"

namespace service {
namespace {

// The order here is a contract with MetaOf, which reads columns 0 to 4 by position. ReadSavedGame
// appends data after these, so it finds the bytes at index 5; a column added here shifts that
// index too.
constexpr const char* kMetaColumns = "name, version, played_ms, description, modified_ms";

SavedGameMeta MetaOf(const SqlRow& row) {
  return SavedGameMeta{SqlText(row.at(0)), SqlInt(row.at(1)), SqlInt(row.at(2)), SqlText(row.at(3)),
                       SqlInt(row.at(4))};
}

}  // namespace

Result<SavedGameMeta> GameService::OpenSavedGame(const Token& token, const std::string& name,
                                                 ConflictStrategy strategy) {
  return impl_->AsPlayer<SavedGameMeta>(token, [&](const Player& player) {
    if (!IsValidSaveName(name))
      return Failed<SavedGameMeta>(ServiceStatus::InvalidInput, "save name refused");
    // Makes the save exist without touching one that is already there. A new row starts at version
    // 0 with no data, so the first commit names base version 0 and yields version 1.
    impl_->db->Run(
        "INSERT INTO saved_games (player_id, name, version, played_ms, description, modified_ms,"
        " data) VALUES (?1, ?2, 0, 0, '', ?3, ?4) ON CONFLICT (player_id, name) DO NOTHING",
        {player.id, name, impl_->Now(), SqlBytes{}});
    if (strategy == ConflictStrategy::LongestPlayedTime) {
      // A refused commit that played longer than the newest version becomes the next version.
      impl_->db->Run(
          "UPDATE saved_games SET version = version + 1, data = c.data, played_ms = c.played_ms,"
          " description = c.description, modified_ms = ?3 FROM save_conflicts c"
          " WHERE saved_games.player_id = ?1 AND saved_games.name = ?2 AND c.player_id = ?1"
          " AND c.name = ?2 AND c.played_ms > saved_games.played_ms",
          {player.id, name, impl_->Now()});
      // Drops the kept commit once it has nothing more to offer. With a save at 5000 ms, a kept
      // 9000 ms was just promoted, so 9000 <= 9000 removes it; a kept 4000 ms was not promoted and
      // goes as well. This has to follow the update, or a promoted copy would stay behind.
      impl_->db->Run(
          "DELETE FROM save_conflicts WHERE player_id = ?1 AND name = ?2 AND played_ms <="
          " (SELECT played_ms FROM saved_games WHERE player_id = ?1 AND name = ?2)",
          {player.id, name});
    }
    SqlRows rows = impl_->db->Run(std::string("SELECT ") + kMetaColumns +
                                      " FROM saved_games WHERE player_id = ?1 AND name = ?2",
                                  {player.id, name});
    // Deleted by another device between the two statements.
    if (rows.empty()) return Failed<SavedGameMeta>(ServiceStatus::NotFound, "deleted");
    return Succeeded(MetaOf(rows[0]));
  });
}

// Reads only the stored newest version: unlike opening, it neither creates a missing save nor
// settles a kept conflict.
Result<SavedGameData> GameService::ReadSavedGame(const Token& token, const std::string& name) {
  return impl_->AsPlayer<SavedGameData>(token, [&](const Player& player) {
    if (!IsValidSaveName(name))
      return Failed<SavedGameData>(ServiceStatus::InvalidInput, "save name refused");
    SqlRows rows = impl_->db->Run(std::string("SELECT ") + kMetaColumns +
                                      ", data FROM saved_games WHERE player_id = ?1 AND name = ?2",
                                  {player.id, name});
    if (rows.empty()) return Failed<SavedGameData>(ServiceStatus::NotFound, "no such save");
    return Succeeded(SavedGameData{MetaOf(rows[0]), SqlText(rows[0].at(5))});
  });
}

// Compare-and-swap on the version. The ?5 and ?7 flags say whether the request carries a
// description or played time, so an absent field keeps its stored value while an empty description
// or a zero time overwrites it.
Result<SavedGameMeta> GameService::CommitSavedGame(const Token& token,
                                                   const CommitRequest& request) {
  return impl_->AsPlayer<SavedGameMeta>(token, [&](const Player& player) {
    const auto& update = request.update;
    if (!IsValidSaveName(request.name))
      return Failed<SavedGameMeta>(ServiceStatus::InvalidInput, "save name refused");
    if (request.bytes.size() > kMaxSaveBytes)
      return Failed<SavedGameMeta>(ServiceStatus::TooLarge, "save data too large");
    if (update.description && update.description->size() > kMaxDescriptionBytes)
      return Failed<SavedGameMeta>(ServiceStatus::InvalidInput, "description too long");
    // The character count is required by the call but not used here. An empty description skips
    // the check, which lets a caller clear the text.
    int chars = 0;
    if (update.description && !update.description->empty() &&
        !IsPrintableUtf8(*update.description, chars))
      return Failed<SavedGameMeta>(ServiceStatus::InvalidInput, "description refused");
    if (update.playedTimeMs && *update.playedTimeMs < 0)
      return Failed<SavedGameMeta>(ServiceStatus::InvalidInput, "negative played time");
    // One statement compares and writes, so two devices committing at once cannot both win.
    SqlRows rows = impl_->db->Run(
        std::string("UPDATE saved_games SET version = version + 1, data = ?4,"
                    " description = CASE WHEN ?5 = 1 THEN ?6 ELSE description END,"
                    " played_ms = CASE WHEN ?7 = 1 THEN ?8 ELSE played_ms END,"
                    " modified_ms = ?9"
                    " WHERE player_id = ?1 AND name = ?2 AND version = ?3 RETURNING ") +
            kMetaColumns,
        {player.id, request.name, request.baseVersion, SqlBytes{request.bytes},
         std::int64_t{update.description ? 1 : 0}, update.description.value_or(""),
         std::int64_t{update.playedTimeMs ? 1 : 0}, update.playedTimeMs.value_or(0), impl_->Now()});
    // RETURNING gives the row as it is after the write, so the caller gets the new version to base
    // its next commit on. No row means that nothing was written.
    if (!rows.empty()) return Succeeded(MetaOf(rows[0]));
    // The failed update does not tell a missing save from a stale version, so the row is looked up
    // again by name alone. Its played time and description also serve the conflict copy below.
    SqlRows head = impl_->db->Run(
        "SELECT version, played_ms, description FROM saved_games WHERE player_id = ?1 AND"
        " name = ?2",
        {player.id, request.name});
    if (head.empty())
      return Failed<SavedGameMeta>(ServiceStatus::NotFound, "commit to an unopened save");
    std::string detail = "stale commit on version " + std::to_string(request.baseVersion) +
                         ", newest is " + std::to_string(SqlInt(head[0][0]));
    // The refused bytes are kept only when the conflict strategy could choose them.
    if (update.playedTimeMs && *update.playedTimeMs > SqlInt(head[0][1])) {
      // One conflict is kept per save, and only a longer one replaces it: with 9000 ms kept, a
      // refused 8000 ms changes nothing and a refused 12000 ms takes its place. A commit without a
      // description keeps the stored save's text, so promoting it later does not blank the
      // description.
      SqlRows kept = impl_->db->Run(
          "INSERT INTO save_conflicts (player_id, name, played_ms, description, data)"
          " VALUES (?1, ?2, ?3, ?4, ?5) ON CONFLICT (player_id, name) DO UPDATE SET"
          " played_ms = excluded.played_ms, description = excluded.description,"
          " data = excluded.data WHERE excluded.played_ms > save_conflicts.played_ms"
          " RETURNING played_ms",
          {player.id, request.name, *update.playedTimeMs,
           update.description.value_or(SqlText(head[0][2])), SqlBytes{request.bytes}});
      // No row comes back when an equally long or longer conflict was already kept, so the message
      // claims only what was stored.
      if (!kept.empty()) detail += "; kept for the next open, having played longer";
    }
    // The answer is a conflict even when the bytes were kept; they become the save only through a
    // later open.
    return Failed<SavedGameMeta>(ServiceStatus::Conflict, detail);
  });
}

Result<std::vector<SavedGameMeta>> GameService::ListSavedGames(const Token& token) {
  return impl_->AsPlayer<std::vector<SavedGameMeta>>(token, [&](const Player& player) {
    // The name breaks ties between saves modified in the same millisecond, so the order, and which
    // saves fall within the limit, stay the same from call to call.
    SqlRows rows = impl_->db->Run(std::string("SELECT ") + kMetaColumns +
                                      " FROM saved_games WHERE player_id = ?1"
                                      " ORDER BY modified_ms DESC, name LIMIT ?2",
                                  {player.id, std::int64_t{kMaxListedSaves}});
    std::vector<SavedGameMeta> saves;
    for (const SqlRow& row : rows) saves.push_back(MetaOf(row));
    return Succeeded(std::move(saves));
  });
}

Result<bool> GameService::DeleteSavedGame(const Token& token, const std::string& name) {
  return impl_->AsPlayer<bool>(token, [&](const Player& player) {
    if (!IsValidSaveName(name))
      return Failed<bool>(ServiceStatus::InvalidInput, "save name refused");
    // RETURNING is there only to show whether a row was deleted; the version itself is not used.
    // Deleting the same save twice therefore answers NotFound the second time.
    SqlRows rows = impl_->db->Run(
        "DELETE FROM saved_games WHERE player_id = ?1 AND name = ?2 RETURNING version",
        {player.id, name});
    if (rows.empty()) return Failed<bool>(ServiceStatus::NotFound, "no such save");
    return Succeeded(true);
  });
}

}  // namespace service
