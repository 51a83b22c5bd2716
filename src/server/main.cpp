// squid-server: the game service over HTTP on SQLite or PostgreSQL.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/Tools.h"
#include "engine/app/Application.h"
#include "server/HttpServer.h"
#include "server/RunVerifier.h"

namespace {

constexpr const char* kUsage =
    "usage: squid-server [--listen ADDR:PORT] [--db sqlite:PATH|postgresql://...]\n"
    "                    [--cert FILE --key FILE] [--rate PER_SECOND] [--burst N]\n"
    "                    [--verify-workers N] [--queue N] [--verify-timeout SECONDS]\n"
    "                    [--threads N]\n"
    "  --listen  address and port to serve (default 127.0.0.1:8470; port 0: any free one)\n"
    "  --db      the database (default sqlite:squid-service.db)\n"
    "  --cert, --key  PEM certificate and key: serve HTTPS\n"
    "  --rate, --burst  requests per second and at once per player (default 5 and 30; 0: off)\n"
    "  --verify-workers  processes replaying submitted runs (default 2, at most 256)\n"
    "  --queue   runs that may wait for their check; more are refused as Busy (default 1024)\n"
    "  --verify-timeout  seconds a check may take before its worker is replaced (default 60)\n"
    "  --threads  connections served at once (default 64; a kept-alive one holds its thread)\n";

bool ParseListen(const std::string& text, std::string& host, int& port) {
  auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  host = text.substr(0, colon);
  char* end = nullptr;
  long p = std::strtol(text.c_str() + colon + 1, &end, 10);
  if (*end != '\0' || end == text.c_str() + colon + 1 || p < 0 || p > 65535) return false;
  port = static_cast<int>(p);
  return true;
}

// Reads a whole argument as a number of zero or more: "5x" and "" fail, and so does "nan", since
// no ordering comparison with it holds.
bool ParseNumber(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return *end == '\0' && end != text && out >= 0;
}

}  // namespace

// Reads the options, then builds the parts in the order they need each other: verifier processes,
// service, HTTP server. It returns 2 for a bad command line, 1 when a part cannot start or serving
// fails, and 0 after a normal stop or --help. Run as a verify worker, it does none of this and
// returns the worker's result.
int main(int argc, char** argv) {
  // One process of the verifier pool: the same binary, started by the pool below.
  if (argc == 2 && std::string(argv[1]) == "--verify-worker") return app::RunVerifyWorker();
  double workers = 2, queue = 1024, timeoutSeconds = 60;
  std::string listen = "127.0.0.1:8470", db = "sqlite:squid-service.db";
  service::HttpOptions options;
  // Options come as pairs of name and value, so i moves by two. Apart from --help, a name without
  // a value leaves ok false and falls through to the last branch.
  for (int i = 1; i < argc; i += 2) {
    std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--listen" && ok) {
      listen = value;
    } else if (arg == "--db" && ok) {
      db = value;
    } else if (arg == "--cert" && ok) {
      options.certFile = value;
    } else if (arg == "--key" && ok) {
      options.keyFile = value;
    } else if (arg == "--rate" && ok) {
      ok = ParseNumber(value, options.ratePerSecond);
    } else if (arg == "--burst" && ok) {
      ok = ParseNumber(value, options.rateBurst);
    } else if (arg == "--threads" && ok) {
      double threads = 0;
      ok = ParseNumber(value, threads) && threads >= 1 && threads <= 4096;
      options.threads = static_cast<int>(threads);
    } else if (arg == "--verify-workers" && ok) {
      ok = ParseNumber(value, workers) && workers >= 1 && workers <= 256;
    } else if (arg == "--queue" && ok) {
      ok = ParseNumber(value, queue) && queue >= 1 && queue <= 1e6;
    } else if (arg == "--verify-timeout" && ok) {
      ok = ParseNumber(value, timeoutSeconds) && timeoutSeconds >= 1 && timeoutSeconds <= 3600;
    } else {
      ok = false;
    }
    if (!ok) {
      std::fprintf(stderr, "squid-server: bad argument %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  std::string host;
  int port = 0;
  if (!ParseListen(listen, host, port)) {
    std::fprintf(stderr, "squid-server: --listen wants ADDR:PORT, not %s\n", listen.c_str());
    return 2;
  }
  if (options.certFile.empty() != options.keyFile.empty()) {
    std::fputs("squid-server: --cert and --key go together\n", stderr);
    return 2;
  }

  service::VerifierProcesses::Options pool;
  // Each worker is this same program, started with the flag that main tests first.
  pool.argv = {service::SelfExecutable(), "--verify-worker"};
  // The ranges checked above make both casts fit an int: 3600 seconds are 3600000 ms. Fractions
  // are cut off, so 2.5 workers become 2, while 1.5 seconds become 1500 ms.
  pool.workers = static_cast<int>(workers);
  pool.timeoutMs = static_cast<int>(timeoutSeconds * 1000);
  pool.log = [](std::string_view line) {
    std::fprintf(stderr, "VERIFY: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  auto verifiers = std::make_shared<service::VerifierProcesses>(pool);
  service::ServiceOptions serviceOptions;
  // Both callbacks hold the pool by shared_ptr, so it lives at least as long as any copy of them.
  serviceOptions.verify = [verifiers](const service::VerifyRequest& r) {
    return verifiers->Verify(r);
  };
  serviceOptions.stopVerify = [verifiers] { verifiers->Stop(); };
  serviceOptions.verifyThreads = pool.workers;
  serviceOptions.queueCapacity = static_cast<std::size_t>(queue);
  serviceOptions.expectedVersion = engine::Application::version();
  auto service = service::GameService::Open(db, serviceOptions);
  if (!service) return 1;
  // Declared after the service it is built on, so it is destroyed first.
  service::HttpServer server(*service, options);
  if (!server.Valid()) {
    std::fputs("squid-server: cannot load the certificate or key\n", stderr);
    return 1;
  }
  int bound = server.Bind(host, port);
  if (bound < 0) {
    std::fprintf(stderr, "squid-server: cannot listen on %s\n", listen.c_str());
    return 1;
  }

  // Signals wait on a thread of their own, so stopping runs outside a signal handler.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before the waiter starts, so that the new thread inherits the mask. sigwait needs its
  // signals blocked; otherwise their default action could end the process instead.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  std::thread waiter([&] {
    int which = 0;
    sigwait(&signals, &which);
    server.Stop();
  });

  // The URL of a PostgreSQL database can hold a password: name only its kind.
  std::string where = db.starts_with("sqlite:") ? db : "postgresql";
  std::printf(
      "squid-server: listening on %s:%d (%s), database %s, %d verifier workers for version %s\n",
      host.c_str(), bound, options.certFile.empty() ? "http" : "https", where.c_str(), pool.workers,
      serviceOptions.expectedVersion.c_str());
  // Sent out at once, since stdout into a pipe or file is buffered and Listen comes next.
  std::fflush(stdout);
  bool served = server.Listen();
  if (served) {
    // A true result is taken to mean that the waiter has had its signal and called Stop, so the
    // join can finish.
    waiter.join();
  } else {
    // With no signal received, the waiter would stay in sigwait and the join would hang. This
    // wakes it, and it calls Stop too before it ends.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
  }
  return served ? 0 : 1;
}
