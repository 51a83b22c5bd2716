// A game service on a fresh database of each backend, served over HTTP on 127.0.0.1.
// PostgreSQL runs when SQUID_TEST_POSTGRES holds a connection URL; each test gets a schema
// of its own there.
#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/GameService.h"
#include "server/HttpServer.h"

namespace servertest {

using nlohmann::json;

/// A scratch folder removed with the object.
struct TempDir {
  TempDir();
  ~TempDir();
  std::string path;
};

/// A database location of one backend, made empty for one test and dropped after it.
class TestDatabase {
 public:
  /// backend "sqlite" or "postgres"; skip is set (with the reason) when it cannot run here.
  explicit TestDatabase(const std::string& backend);
  ~TestDatabase();
  const std::string& Location() const { return location_; }
  const std::string& SkipReason() const { return skip_; }

 private:
  TempDir dir_;
  std::string location_, schema_, adminUrl_, skip_;
};

struct Reply {
  int http = 0;  ///< 0 when the connection failed
  json body;
};

/// An HTTP server of a service, listening on a thread of its own.
class ServedService {
 public:
  ServedService(const std::string& location, service::HttpOptions options);
  ServedService(std::unique_ptr<service::GameService> service, service::HttpOptions options);
  ~ServedService();
  int Port() const { return port_; }
  service::GameService& Service() { return *service_; }
  /// POSTs body (raw text) to path with the token as a bearer token when not empty.
  Reply PostRaw(const std::string& path, const std::string& body, const std::string& token = {});
  Reply Post(const std::string& path, const json& body, const std::string& token = {}) {
    return PostRaw(path, body.dump(), token);
  }
  /// A new player's token.
  std::string NewPlayer(const std::string& displayName = {});
  /// The lines the server logged.
  std::string Log() const;

 private:
  std::unique_ptr<service::GameService> service_;
  std::unique_ptr<service::HttpServer> http_;
  std::thread thread_;
  int port_ = -1;
  std::shared_ptr<std::string> log_;
  std::shared_ptr<std::mutex> logMutex_;
};

/// Tests run once per backend.
class BackendTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override;
  /// The served service, made on first use with these options.
  ServedService& Server(service::HttpOptions options = Unlimited());
  static service::HttpOptions Unlimited();
  std::unique_ptr<TestDatabase> db_;
  std::unique_ptr<ServedService> server_;
};

/// The two backends, as test names read them.
std::string BackendName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace servertest
