// What the service's calls share: the database, the clock and the token check.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "server/Database.h"
#include "server/GameService.h"
#include "server/ServiceText.h"

namespace service {

// One board's rows: the lifetime boards by board number, the daily board by day.
struct BoardKey {
  const char* table;
  const char* column;
  SqlValue value;
};

struct GameService::Impl {
  std::unique_ptr<Database> db;
  ServiceOptions options;

  std::int64_t Now() const { return options.clock(); }

  BoardKey KeyOf(Board board) const;
  std::vector<BoardEntry> Top(const BoardKey& key, int count);
  BoardNeighbourhood Around(const BoardKey& key, const Player& player, int radius);
  // Keep the score when it beats the player's best; true when it did.
  bool RecordBest(Board board, std::int64_t playerId, std::int64_t value, std::int64_t achievedMs);
  bool RecordDailyBest(const std::string& day, std::int64_t playerId, std::int64_t value,
                       std::int64_t achievedMs, const std::string& recording);

  // Runs waiting for their check (ids in the runs table) and the threads that check them.
  mutable std::mutex runsMutex;
  std::condition_variable runsChanged;
  std::deque<std::int64_t> waiting;
  std::size_t reserved = 0;  // slots taken by submissions being written
  std::size_t checking = 0;
  bool stopping = false;
  std::vector<std::thread> checkers;
  void StartChecks();
  void StopChecks();
  void CheckLoop();
  void Check(std::int64_t id);
  void ForgetOldRuns();

  // Finds the token's player and runs body(player); database failures become Unavailable.
  template <typename T, typename Body>
  Result<T> AsPlayer(const Token& token, Body&& body) {
    try {
      if (!IsWellFormedToken(token))
        return Failed<T>(ServiceStatus::NotAuthenticated, "missing or malformed token");
      SqlRows rows =
          db->Run("SELECT id, display_name FROM players WHERE token_hash = ?1", {TokenHash(token)});
      if (rows.empty()) return Failed<T>(ServiceStatus::NotAuthenticated, "unknown token");
      Player player{SqlInt(rows[0][0]), SqlText(rows[0][1])};
      return body(player);
    } catch (const std::exception& e) {
      // The database failed (StorageError) or memory or randomness ran out: nothing stored.
      return Failed<T>(ServiceStatus::Unavailable, e.what());
    }
  }
};

}  // namespace service
