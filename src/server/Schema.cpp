#include "server/Schema.h"

namespace service {

std::vector<std::vector<std::string>> SchemaVersions(SqlDialect dialect) {
  const bool pg = dialect == SqlDialect::Postgres;
  const std::string id = pg ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY";
  const std::string bytes = pg ? "BYTEA" : "BLOB";
  return {
      {
          "CREATE TABLE players (id " + id +
              ", token_hash TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
              " created_ms BIGINT NOT NULL)",
          "CREATE TABLE saved_games (player_id BIGINT NOT NULL REFERENCES players (id),"
          " name TEXT NOT NULL, version BIGINT NOT NULL, played_ms BIGINT NOT NULL,"
          " description TEXT NOT NULL, modified_ms BIGINT NOT NULL, data " +
              bytes + " NOT NULL, PRIMARY KEY (player_id, name))",
          "CREATE TABLE scores (board INTEGER NOT NULL, player_id BIGINT NOT NULL"
          " REFERENCES players (id), score BIGINT NOT NULL, achieved_ms BIGINT NOT NULL,"
          " PRIMARY KEY (board, player_id))",
          "CREATE INDEX scores_by_rank ON scores (board, score DESC, achieved_ms, player_id)",
      },
      {
          // A refused stale commit that played longer than the newest version, kept for the
          // next open to weigh: the longest-played of them per saved game.
          "CREATE TABLE save_conflicts (player_id BIGINT NOT NULL, name TEXT NOT NULL,"
          " played_ms BIGINT NOT NULL, description TEXT NOT NULL, data " +
              bytes +
              " NOT NULL, PRIMARY KEY (player_id, name),"
              " FOREIGN KEY (player_id, name) REFERENCES saved_games (player_id, name)"
              " ON DELETE CASCADE)",
      },
      {
          // Each UTC day's best per player; the recording is kept only for the day's best few.
          "CREATE TABLE daily_scores (day TEXT NOT NULL, player_id BIGINT NOT NULL"
          " REFERENCES players (id), score BIGINT NOT NULL, achieved_ms BIGINT NOT NULL,"
          " recording " +
              bytes + ", PRIMARY KEY (day, player_id))",
          "CREATE INDEX daily_by_rank ON daily_scores (day, score DESC, achieved_ms, player_id)",
          // Runs sent for the watched boards: state 0 waits for its check, 1 is on the board,
          // 2 was refused (verdict and detail say why). The recording goes once checked.
          "CREATE TABLE runs (id " + id +
              ", player_id BIGINT NOT NULL REFERENCES players (id), board INTEGER NOT NULL,"
              " day TEXT NOT NULL, score BIGINT NOT NULL, version TEXT NOT NULL,"
              " submitted_ms BIGINT NOT NULL, state INTEGER NOT NULL, verdict TEXT NOT NULL,"
              " detail TEXT NOT NULL, recording " +
              bytes + ")",
          "CREATE INDEX runs_waiting ON runs (state, id)",
      },
  };
}

}  // namespace service
