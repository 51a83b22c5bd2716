// What the service's calls share: the database, the clock and the token check.
#pragma once

#include <string>

#include "server/Database.h"
#include "server/GameService.h"
#include "server/ServiceText.h"

namespace service {

struct GameService::Impl {
  std::unique_ptr<Database> db;
  ServiceOptions options;

  std::int64_t Now() const { return options.clock(); }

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
