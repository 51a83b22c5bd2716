// The game service over HTTP (or HTTPS) with JSON bodies: the paths of ServiceJson.h, a cap
// on request sizes, a per-token rate limit and one log line per refused request.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "server/GameService.h"

namespace httplib {
class Server;
}

namespace service {

struct HttpOptions {
  /// Bodies above this are refused with 413 before they are read: room for a run's recording
  /// in base64; every other field has its own, smaller cap.
  std::size_t maxBodyBytes = GameService::kMaxRecordingBytes / 3 * 4 + 64 * 1024;
  /// Requests per second a token (or an address, for sign-ups) may make; 0: no limit.
  double ratePerSecond = 5;
  /// Requests a quiet token may make at once.
  double rateBurst = 30;
  /// Threads serving requests. A kept-alive connection holds its thread between requests, so
  /// this bounds the clients (or proxy connections) served at once; more wait their turn.
  int threads = 64;
  /// Certificate and key files (PEM); both given: HTTPS.
  std::string certFile, keyFile;
  /// One line per refused request, never a token. Default: standard error.
  std::function<void(std::string_view line)> log;
};

class HttpServer {
 public:
  HttpServer(GameService& service, HttpOptions options);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  /// False when TLS was asked for and the certificate or key could not be loaded.
  bool Valid() const;
  /// Binds host:port (port 0: any free port); the port bound, or -1.
  int Bind(const std::string& host, int port);
  /// Serves until Stop. Any thread; returns false when serving failed.
  bool Listen();
  /// Makes Listen return. Any thread.
  void Stop();
  /// Whether Listen is serving.
  bool Running() const;

 private:
  struct Routes;
  GameService& service_;
  HttpOptions options_;
  std::unique_ptr<httplib::Server> http_;
  std::unique_ptr<Routes> routes_;
};

}  // namespace service
