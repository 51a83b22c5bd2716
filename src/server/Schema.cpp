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
  };
}

}  // namespace service
