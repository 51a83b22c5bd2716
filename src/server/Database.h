// The service's storage: statements with bound parameters on SQLite or PostgreSQL. The
// service writes its SQL once; each backend binds, runs and migrates.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace service {

/// A database that failed or refused a statement. Caught by the service, never by the caller.
struct StorageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

/// Bytes kept as a blob (SQLite) or bytea (PostgreSQL), apart from text.
struct SqlBytes {
  std::string data;
  bool operator==(const SqlBytes&) const = default;
};

/// A bound parameter or a result cell; monostate is NULL.
using SqlValue = std::variant<std::monostate, std::int64_t, std::string, SqlBytes>;
using SqlRow = std::vector<SqlValue>;
using SqlRows = std::vector<SqlRow>;

/// The cell as an integer (0 for NULL or text).
std::int64_t SqlInt(const SqlValue& v);
/// The cell as text or bytes (empty for NULL or an integer).
std::string SqlText(const SqlValue& v);

enum class SqlDialect { Sqlite, Postgres };

using LogFn = std::function<void(std::string_view line)>;

/// Thread-safe: any thread may run statements at once.
class Database {
 public:
  virtual ~Database() = default;
  virtual SqlDialect Dialect() const = 0;
  /// Runs one statement whose placeholders are ?1, ?2, ... bound to params in order.
  /// Throws StorageError.
  virtual SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
  /// Brings the schema to versions.size(): entry i holds the statements that make version
  /// i + 1 from version i. Each version is one transaction; servers starting together on one
  /// database migrate once. Throws StorageError, also for a schema newer than this program's.
  virtual void Migrate(const std::vector<std::vector<std::string>>& versions) = 0;
};

/// A SQLite file in WAL mode, made when absent. A file that is not a sound database is moved
/// aside to PATH.corrupt-TIME with a log line and a fresh one is made. Throws StorageError.
std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path, const LogFn& log);
/// A pool of connections to a PostgreSQL server ("postgresql://..." or "postgres://...").
/// Throws StorageError when the first connection fails.
std::unique_ptr<Database> OpenPostgresDatabase(const std::string& url, const LogFn& log);
/// "sqlite:PATH" or a PostgreSQL URL. Throws StorageError, also for any other location.
std::unique_ptr<Database> OpenDatabase(const std::string& location, const LogFn& log);

}  // namespace service
