/*
 * Keeps the service's data in one SQLite file and picks the database backend from a location
 * string. Opening checks the file first; a damaged one is renamed and a fresh one made in its
 * place. Statements go through RunLocked, which takes a compiled statement from a cache, binds the
 * parameters, steps through the rows and copies them out. One mutex guards the connection and the
 * cache: Run and Migrate take it and then call RunLocked, which expects it held, while the
 * constructor works before the object is shared.
 */
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>

#include "server/Database.h"

namespace service {
namespace {

namespace fs = std::filesystem;

// Writers from other processes (two game profiles on one file) wait this long for the lock.
constexpr int kBusyTimeoutMs = 5000;

class SqliteDatabase final : public Database {
 public:
  SqliteDatabase(std::string path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {
    if (OpenChecked()) return;
    Close();
    SetAside();
    if (!OpenChecked()) {
      Close();
      throw StorageError("SQLite: cannot make a fresh database at " + path_);
    }
  }
  ~SqliteDatabase() override { Close(); }

  SqlDialect Dialect() const override { return SqlDialect::Sqlite; }

  SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
    std::lock_guard lock(mutex_);
    return RunLocked(sql, params);
  }

  // Brings the schema up to date in one transaction, so a failing step undoes the ones before it.
  // With version 1 stored and three lists given, it runs versions[1] and versions[2] and ends with
  // 3 stored. A list must therefore keep its place once a database has run it, and new ones go at
  // the end.
  void Migrate(const std::vector<std::vector<std::string>>& versions) override {
    std::lock_guard lock(mutex_);
    RunLocked("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)", {});
    // Takes the write lock before the version is read, so a second process starting at the same
    // time waits and then sees the first one's result.
    RunLocked("BEGIN IMMEDIATE", {});
    try {
      SqlRows rows = RunLocked("SELECT version FROM schema_version", {});
      std::int64_t current = rows.empty() ? 0 : SqlInt(rows[0][0]);
      if (rows.empty()) RunLocked("INSERT INTO schema_version (version) VALUES (0)", {});
      if (current > static_cast<std::int64_t>(versions.size()))
        throw StorageError("SQLite: schema version " + std::to_string(current) +
                           " is newer than this program's");
      for (auto v = static_cast<std::size_t>(current); v < versions.size(); ++v) {
        for (const std::string& statement : versions[v]) RunLocked(statement, {});
        RunLocked("UPDATE schema_version SET version = ?1", {static_cast<std::int64_t>(v + 1)});
      }
      RunLocked("COMMIT", {});
    } catch (...) {
      try {
        RunLocked("ROLLBACK", {});
      } catch (const StorageError&) {
        // The failure that brought us here is the one to report.
      }
      throw;
    }
  }

 private:
  // Opens the file and proves it is a database; false when it is not.
  bool OpenChecked() {
    // NOMUTEX turns off SQLite's own locking of the connection; mutex_ does that work.
    if (sqlite3_open_v2(path_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      // Nothing to set aside when the folder itself is unusable.
      std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
      // A failed open can still leave a handle, and the message belongs to that handle, so the
      // text is copied before closing.
      Close();
      throw StorageError("SQLite: cannot open " + path_ + ": " + why);
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    sqlite3_extended_result_codes(db_, 1);
    try {
      RunLocked("PRAGMA journal_mode=WAL", {});
      // Every acknowledged commit survives a crash of the process or the machine.
      RunLocked("PRAGMA synchronous=FULL", {});
      RunLocked("PRAGMA foreign_keys=ON", {});
      SqlRows check = RunLocked("PRAGMA quick_check", {});
      return !check.empty() && SqlText(check[0][0]) == "ok";
    } catch (const StorageError& e) {
      // Extended codes carry the primary one in the low byte: 267 & 0xff is 11, SQLITE_CORRUPT.
      // Other errors, such as a lock held too long, do not show damage and are rethrown, so the
      // file is not moved aside for them.
      int code = sqlite3_errcode(db_) & 0xff;
      if (code == SQLITE_NOTADB || code == SQLITE_CORRUPT) return false;
      throw;
    }
  }

  void SetAside() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    std::string aside = path_ + ".corrupt-" + std::to_string(ms);
    std::error_code ec;
    fs::rename(path_, aside, ec);
    if (ec) throw StorageError("SQLite: cannot move aside the damaged " + path_);
    // A stale log beside a fresh file would be replayed into it.
    for (const char* suffix : {"-wal", "-shm"}) {
      // Either file may be absent, so errors are ignored here; the remove deletes what could not
      // be renamed.
      fs::rename(path_ + suffix, aside + suffix, ec);
      fs::remove(path_ + suffix, ec);
    }
    log_("SQLite: " + path_ + " is not a sound database; moved it to " + aside +
         " and started a fresh one");
  }

  void Close() {
    // SQLite refuses to close a connection that still has live statements, so these go first.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    statements_.clear();
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
  }

  // Statements stay cached by their exact text until Close, so changing values belong in the
  // parameters, not in the SQL. Just the first statement in the text is compiled; anything after
  // its semicolon is ignored, which is why Migrate takes its statements as separate strings.
  sqlite3_stmt* Prepare(std::string_view sql) {
    auto it = statements_.find(sql);
    if (it != statements_.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
      throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    statements_.emplace(std::string(sql), statement);
    return statement;
  }

  SqlRows RunLocked(std::string_view sql, const std::vector<SqlValue>& params) {
    sqlite3_stmt* statement = Prepare(sql);
    // Runs on every way out, a throw included: the cached statement must be ready for its next use
    // and must not keep its locks or old values.
    struct Reset {
      sqlite3_stmt* s;
      ~Reset() {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
      }
    } reset{statement};
    for (std::size_t i = 0; i < params.size(); ++i) {
      int index = static_cast<int>(i + 1);
      const SqlValue& p = params[i];
      int rc = SQLITE_OK;
      if (const auto* n = std::get_if<std::int64_t>(&p)) {
        rc = sqlite3_bind_int64(statement, index, *n);
      } else if (const auto* s = std::get_if<std::string>(&p)) {
        rc = sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
      } else if (const auto* b = std::get_if<SqlBytes>(&p)) {
        rc =
            sqlite3_bind_blob64(statement, index, b->data.data(), b->data.size(), SQLITE_TRANSIENT);
      } else {
        rc = sqlite3_bind_null(statement, index);
      }
      if (rc != SQLITE_OK) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
    }
    SqlRows rows;
    for (;;) {
      int rc = sqlite3_step(statement);
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) throw StorageError(std::string("SQLite: ") + sqlite3_errmsg(db_));
      SqlRow row;
      int columns = sqlite3_column_count(statement);
      for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(statement, c)) {
          case SQLITE_INTEGER:
            row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
            break;
          case SQLITE_BLOB: {
            const void* data = sqlite3_column_blob(statement, c);
            int size = sqlite3_column_bytes(statement, c);
            row.emplace_back(SqlBytes{std::string(static_cast<const char*>(data), size)});
            break;
          }
          case SQLITE_NULL:
            row.emplace_back(std::monostate{});
            break;
          // Takes text and also REAL columns, which come back in text form. The text is fetched
          // before its size because fetching may convert the value, and the size must be that of
          // the converted one.
          default: {
            const unsigned char* text = sqlite3_column_text(statement, c);
            int size = sqlite3_column_bytes(statement, c);
            row.emplace_back(std::string(reinterpret_cast<const char*>(text), size));
          }
        }
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::string path_;
  LogFn log_;
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  std::map<std::string, sqlite3_stmt*, std::less<>> statements_;
};

}  // namespace

std::unique_ptr<Database> OpenSqliteDatabase(const std::string& path, const LogFn& log) {
  return std::make_unique<SqliteDatabase>(path, log);
}

// NULL, text and bytes all read as 0, so a caller that must tell them apart has to look at the
// variant itself.
std::int64_t SqlInt(const SqlValue& v) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) return *n;
  return 0;
}

std::string SqlText(const SqlValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  if (const auto* b = std::get_if<SqlBytes>(&v)) return b->data;
  return {};
}

std::unique_ptr<Database> OpenDatabase(const std::string& location, const LogFn& log) {
  constexpr std::string_view kSqlite = "sqlite:";
  // SQLite gets what follows the prefix, so "sqlite:a.db" opens a.db, while PostgreSQL gets the
  // whole URL.
  if (location.starts_with(kSqlite)) {
    std::string path = location.substr(kSqlite.size());
    if (path.empty()) throw StorageError("no path after sqlite:");
    return OpenSqliteDatabase(path, log);
  }
  if (location.starts_with("postgresql://") || location.starts_with("postgres://"))
    return OpenPostgresDatabase(location, log);
  throw StorageError("unknown database location (want sqlite:PATH or postgresql://...)");
}

}  // namespace service
