/*
 * Runs SQL on PostgreSQL through a small pool of connections that worker threads share. Run and
 * Migrate each take a Lease, do their work inside Guarded, and give the connection back when the
 * Lease is destroyed. Guarded turns exceptions into StorageError and marks a lost connection, so
 * that Give drops it instead of pooling it. The mutex covers only the idle list and the count,
 * never a query or a connection attempt made while serving a call.
 */
#include <condition_variable>
#include <map>
#include <mutex>
#include <pqxx/pqxx>
#include <type_traits>

#include "server/Database.h"

namespace service {
namespace {

// Enough for the HTTP server's worker threads; more would only queue inside PostgreSQL.
constexpr std::size_t kPoolSize = 8;
// Serialises schema changes of servers that start together on one database.
constexpr long kMigrationLockKey = 7310514;

// PostgreSQL type identifiers of the columns the service reads.
constexpr pqxx::oid kInt8 = 20, kInt2 = 21, kInt4 = 23, kBytea = 17;

// Callers number their placeholders: "id = ?1" becomes "id = $1". Every question mark is replaced,
// so the SQL must not hold one in a literal or an operator.
std::string ToPostgresPlaceholders(std::string_view sql) {
  std::string out(sql);
  for (char& c : out)
    if (c == '?') c = '$';
  return out;
}

// Writes bytea's hex text form: the bytes 0x0a 0xff become \x0aff. The loop variable is unsigned
// because a negative char would index before kDigits.
std::string HexBytes(const std::string& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out = "\\x";
  out.reserve(2 + bytes.size() * 2);
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

struct Connection {
  std::unique_ptr<pqxx::connection> link;
  // Prepared statements belong to one session, so each connection keeps its own map. std::less<>
  // lets find take a string_view without building a string.
  std::map<std::string, std::string, std::less<>> prepared;  // SQL to statement name
};

class PostgresDatabase final : public Database {
 public:
  PostgresDatabase(std::string url, LogFn log) : url_(std::move(url)), log_(std::move(log)) {
    idle_.push_back(Connect());
    made_ = 1;
  }

  SqlDialect Dialect() const override { return SqlDialect::Postgres; }

  SqlRows Run(std::string_view sql, const std::vector<SqlValue>& params) override {
    Lease lease(*this);
    return Guarded(lease, [&] {
      Connection& c = *lease.connection;
      auto it = c.prepared.find(sql);
      if (it == c.prepared.end()) {
        // Entries are never removed, so the map's size gives an unused name: q0, q1, and so on.
        // The entry is added only after prepare succeeds.
        std::string name = "q" + std::to_string(c.prepared.size());
        c.link->prepare(name, ToPostgresPlaceholders(sql));
        it = c.prepared.emplace(std::string(sql), name).first;
      }
      std::vector<std::string> texts;
      texts.reserve(params.size());
      for (const SqlValue& p : params) {
        if (const auto* n = std::get_if<std::int64_t>(&p))
          texts.push_back(std::to_string(*n));
        else if (const auto* s = std::get_if<std::string>(&p))
          texts.push_back(*s);
        else if (const auto* b = std::get_if<SqlBytes>(&p))
          texts.push_back(HexBytes(b->data));
        else
          throw StorageError("PostgreSQL: NULL parameters are not used");
      }
      // No transaction block is opened: the statement takes effect on its own, with nothing to
      // commit.
      pqxx::nontransaction work(*c.link);
      pqxx::result result =
          work.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(texts));
      return Rows(result);
    });
  }

  void Migrate(const std::vector<std::vector<std::string>>& versions) override {
    Lease lease(*this);
    Guarded(lease, [&] {
      pqxx::work work(*lease.connection->link);
      // Taken before the version is read, so a server that waited here sees the version the first
      // one committed. The lock ends with the transaction, on commit or rollback.
      work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLockKey);
      work.exec("CREATE TABLE IF NOT EXISTS schema_version (version BIGINT NOT NULL)");
      pqxx::result rows = work.exec("SELECT version FROM schema_version");
      std::int64_t current = rows.empty() ? 0 : rows[0][0].as<std::int64_t>();
      if (rows.empty()) work.exec("INSERT INTO schema_version (version) VALUES (0)");
      if (current > static_cast<std::int64_t>(versions.size()))
        throw StorageError("PostgreSQL: schema version " + std::to_string(current) +
                           " is newer than this program's");
      // Entry v leads from version v to v + 1: with version 1 stored and three entries, entries 1
      // and 2 run and 3 is stored. All steps share one transaction, so a failure in any of them
      // undoes them all.
      for (auto v = static_cast<std::size_t>(current); v < versions.size(); ++v) {
        for (const std::string& statement : versions[v]) work.exec(statement);
        work.exec_params("UPDATE schema_version SET version = $1",
                         static_cast<std::int64_t>(v + 1));
      }
      work.commit();
    });
  }

 private:
  struct Lease;
  // Runs body on a leased connection; whatever libpqxx throws leaves as a StorageError, and a
  // lost connection is not given back to the pool.
  template <typename Body>
  static std::invoke_result_t<Body> Guarded(Lease& lease, Body&& body) {
    try {
      return body();
    } catch (const pqxx::broken_connection& e) {
      lease.broken = true;
      throw StorageError(std::string("PostgreSQL: connection lost: ") + e.what());
    } catch (const StorageError&) {
      throw;
    } catch (const std::exception& e) {
      throw StorageError(std::string("PostgreSQL: ") + e.what());
    }
  }

  // One connection taken from the pool for one statement; a broken one is dropped.
  struct Lease {
    explicit Lease(PostgresDatabase& db) : owner(db), connection(db.Take()) {}
    // Runs after Guarded has returned or thrown, when the transaction object inside the body is
    // already gone.
    ~Lease() { owner.Give(std::move(connection), broken); }
    PostgresDatabase& owner;
    std::unique_ptr<Connection> connection;
    bool broken = false;
  };

  std::unique_ptr<Connection> Connect() {
    try {
      auto c = std::make_unique<Connection>();
      c->link = std::make_unique<pqxx::connection>(url_);
      return c;
    } catch (const std::exception& e) {
      // libpq's message can quote the URL, password included: say only what failed.
      (void)e;
      throw StorageError("PostgreSQL: cannot connect to the database");
    }
  }

  std::unique_ptr<Connection> Take() {
    std::unique_lock lock(mutex_);
    for (;;) {
      if (!idle_.empty()) {
        auto c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
      if (made_ < kPoolSize) {
        // The place is counted before the lock is released, so threads connecting at the same time
        // cannot exceed kPoolSize.
        ++made_;
        lock.unlock();
        try {
          return Connect();
        } catch (...) {
          lock.lock();
          --made_;
          throw;
        }
      }
      // The loop checks again after waking, since another thread may have taken the connection
      // first.
      returned_.wait(lock);
    }
  }

  // A dropped connection lowers the count, so the waiter woken here can open a new one in its
  // place.
  void Give(std::unique_ptr<Connection> c, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken || !c)
      --made_;
    else
      idle_.push_back(std::move(c));
    returned_.notify_one();
  }

  static SqlRows Rows(const pqxx::result& result) {
    SqlRows rows;
    rows.reserve(result.size());
    for (const pqxx::row& r : result) {
      SqlRow row;
      row.reserve(r.size());
      for (const pqxx::field& f : r) {
        // Checked first, because converting a null field to a number would throw. Types not listed
        // below arrive as text, which includes SUM over a BIGINT column, a NUMERIC in PostgreSQL.
        if (f.is_null()) {
          row.emplace_back(std::monostate{});
          continue;
        }
        pqxx::oid type = f.type();
        if (type == kInt8 || type == kInt4 || type == kInt2)
          row.emplace_back(f.as<std::int64_t>());
        else if (type == kBytea)
          row.emplace_back(SqlBytes{pqxx::binarystring(f).str()});
        else
          row.emplace_back(std::string(f.c_str(), f.size()));
      }
      rows.push_back(std::move(row));
    }
    return rows;
  }

  std::string url_;
  LogFn log_;
  std::mutex mutex_;
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Connection>> idle_;
  // Connections idle, leased or being opened; guarded by mutex_ once the constructor is done.
  std::size_t made_ = 0;
};

}  // namespace

// The first connection is opened here, so an unreachable database throws StorageError at once.
std::unique_ptr<Database> OpenPostgresDatabase(const std::string& url, const LogFn& log) {
  return std::make_unique<PostgresDatabase>(url, log);
}

}  // namespace service
