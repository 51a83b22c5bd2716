/*
 * Gives each server test its own empty database and a live HTTP server over it. BackendTest::SetUp
 * makes the database for the backend named by the test parameter, or skips the test when that
 * backend cannot be reached; the first call to Server then opens a service there and listens on a
 * free port. Requests go through real sockets to that port, while Service() reaches the same
 * object directly. Members are destroyed in reverse order, so the server stops before its schema
 * or folder is removed.
 */
#include "ServerFixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <pqxx/pqxx>
#include <random>

namespace servertest {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "squid-server-test-XXXXXX").string();
  // mkdtemp overwrites the X's in place, which is why pattern is a mutable string and holds the
  // real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code overload reports a failed removal through ec, where the other one would throw
  // out of the destructor.
  fs::remove_all(path, ec);
}

TestDatabase::TestDatabase(const std::string& backend) {
  if (backend == "sqlite") {
    location_ = "sqlite:" + dir_.path + "/service.db";
    return;
  }
  const char* url = std::getenv("SQUID_TEST_POSTGRES");
  if (!url || !*url) {
    skip_ = "no PostgreSQL: set SQUID_TEST_POSTGRES to a connection URL (.ci/run does)";
    return;
  }
  adminUrl_ = url;
  std::random_device seed;
  // Process id plus a random number keeps test processes sharing one database apart. The name
  // holds only lower-case letters, digits and underscores, so it can stand unquoted in the SQL and
  // the URL.
  schema_ = "test_" + std::to_string(getpid()) + "_" + std::to_string(seed() % 1000000000);
  try {
    pqxx::connection c(adminUrl_);
    pqxx::nontransaction w(c);
    w.exec("CREATE SCHEMA " + schema_);
  } catch (const std::exception& e) {
    skip_ = std::string("PostgreSQL unreachable: ") + e.what();
    return;
  }
  location_ = adminUrl_ + (adminUrl_.find('?') == std::string::npos ? "?" : "&") +
              "options=-csearch_path%3D" + schema_;
}

TestDatabase::~TestDatabase() {
  // SQLite leaves schema_ empty, and a failed CREATE sets skip_, so in both cases there is nothing
  // to drop.
  if (schema_.empty() || !skip_.empty()) return;
  try {
    pqxx::connection c(adminUrl_);
    pqxx::nontransaction w(c);
    w.exec("DROP SCHEMA " + schema_ + " CASCADE");
  } catch (const std::exception&) {
  }
}

ServedService::ServedService(const std::string& location, service::HttpOptions options)
    : ServedService(service::GameService::Open(location, {}), std::move(options)) {}

ServedService::ServedService(std::unique_ptr<service::GameService> service,
                             service::HttpOptions options)
    : service_(std::move(service)),
      log_(std::make_shared<std::string>()),
      logMutex_(std::make_shared<std::mutex>()) {
  if (!service_) throw std::runtime_error("the service did not open");
  // Captures the shared text and mutex, not this, so the callback stays valid by itself. The lock
  // is needed because Log() reads the text from the test's thread.
  options.log = [log = log_, m = logMutex_](std::string_view line) {
    std::lock_guard lock(*m);
    *log += std::string(line) + "\n";
  };
  http_ = std::make_unique<service::HttpServer>(*service_, std::move(options));
  // Port 0 lets the system choose a free port. Binding comes before the thread starts, so port_ is
  // known before anyone asks for it.
  port_ = http_->Bind("127.0.0.1", 0);
  if (port_ <= 0) throw std::runtime_error("no port");
  thread_ = std::thread([this] { http_->Listen(); });
  // Polls for at most 200 × 5 ms, about one second.
  for (int i = 0; i < 200 && !http_->Running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

ServedService::~ServedService() {
  // Stop has to come before join, which waits for Listen to return.
  http_->Stop();
  if (thread_.joinable()) thread_.join();
}

Reply ServedService::PostRaw(const std::string& path, const std::string& body,
                             const std::string& token) {
  httplib::Client client("127.0.0.1", port_);
  client.set_connection_timeout(5);
  client.set_read_timeout(10);
  httplib::Headers headers;
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto res = client.Post(path.c_str(), headers, body, "application/json");
  if (!res) return {};
  // With exceptions off, a body that is not JSON gives a discarded value, so a test can still look
  // at the status.
  return Reply{res->status, json::parse(res->body, nullptr, false)};
}

std::string ServedService::NewPlayer(const std::string& displayName) {
  json body = json::object();
  if (!displayName.empty()) body["displayName"] = displayName;
  Reply r = Post("/v1/signin", body);
  if (r.http != 200 || !r.body.contains("token")) throw std::runtime_error("sign-in failed");
  return r.body["token"].get<std::string>();
}

std::string ServedService::Log() const {
  std::lock_guard lock(*logMutex_);
  return *log_;
}

void BackendTest::SetUp() {
  db_ = std::make_unique<TestDatabase>(GetParam());
  if (!db_->SkipReason().empty()) GTEST_SKIP() << db_->SkipReason();
}

ServedService& BackendTest::Server(service::HttpOptions options) {
  // Options count only on the first call; later calls return the existing server whatever they
  // pass.
  if (!server_) server_ = std::make_unique<ServedService>(db_->Location(), std::move(options));
  return *server_;
}

service::HttpOptions BackendTest::Unlimited() {
  service::HttpOptions o;
  o.ratePerSecond = 0;
  return o;
}

std::string BackendName(const ::testing::TestParamInfo<std::string>& info) {
  return info.param == "sqlite" ? "SQLite" : "PostgreSQL";
}

}  // namespace servertest
