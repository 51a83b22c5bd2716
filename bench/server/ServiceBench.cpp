// Score submissions and top-10 reads over HTTP on loopback with 1, 8 and 64 concurrent
// clients, on SQLite and (with SQUID_TEST_POSTGRES or --postgres URL) PostgreSQL, next to the
// bare database running the same statements from as many threads: the floor.
// Each cell stops after kMaxRequests requests or kMaxSeconds, whichever comes first.
//   squid_server_bench [--postgres URL] [--seconds S]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "server/Database.h"
#include "server/GameService.h"
#include "server/HttpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;

constexpr int kMaxRequests = 4000;
// Applies to each Measure call, not to the whole program: three client counts times four cells
// give at most about 12 x 2 s = 24 s per backend, plus setup. Set by main before any client thread
// starts, so the threads read it without a lock.
double gMaxSeconds = 2.0;

// All zeros when no call was made. Failed calls count in the rate and the percentiles too, so read
// those next to `failed`.
struct Figures {
  double perSecond = 0, p50Ms = 0, p99Ms = 0;
  int failed = 0;
};

// Runs op(client, i) from `clients` threads until the budget is spent.
Figures Measure(int clients, const std::function<bool(int client, int i)>& op) {
  // `next` hands each i to exactly one thread, so the clients share one request budget rather than
  // having one each.
  std::atomic<int> next{0}, failed{0};
  // One vector per client, so recording a latency needs no lock; they are merged only after the
  // joins.
  std::vector<std::vector<double>> latencies(clients);
  const auto start = Clock::now();
  const auto deadline = start + std::chrono::duration<double>(gMaxSeconds);
  std::vector<std::thread> threads;
  for (int c = 0; c < clients; ++c)
    threads.emplace_back([&, c] {
      for (;;) {
        int i = next++;
        // Checked only before a call: one already running at the deadline is finished and counted,
        // which is why the elapsed time is taken after the joins.
        if (i >= kMaxRequests || Clock::now() >= deadline) return;
        auto t0 = Clock::now();
        if (!op(c, i)) failed++;
        latencies[c].push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
      }
    });
  for (auto& t : threads) t.join();
  double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::vector<double> all;
  for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
  std::sort(all.begin(), all.end());
  Figures f;
  // With a budget of 0 seconds no call runs, and the indexing below needs at least one sample.
  if (all.empty()) return f;
  f.perSecond = static_cast<double>(all.size()) / seconds;
  // Percentiles are picked by index from the sorted list: 4000 samples give all[2000] for p50 and
  // all[3960] for p99.
  f.p50Ms = all[all.size() / 2];
  f.p99Ms = all[std::min(all.size() - 1, all.size() * 99 / 100)];
  f.failed = failed;
  return f;
}

void Print(const char* backend, const char* layer, const char* op, int clients, const Figures& f) {
  std::printf("%-10s %-6s %-7s %3d clients %9.0f req/s  p50 %7.2f ms  p99 %7.2f ms%s\n", backend,
              layer, op, clients, f.perSecond, f.p50Ms, f.p99Ms,
              f.failed ? ("  FAILED " + std::to_string(f.failed)).c_str() : "");
  std::fflush(stdout);
}

// A score that does not beat the stored one leaves the row untouched and returns no row.
constexpr const char* kUpsert =
    "INSERT INTO scores (board, player_id, score, achieved_ms) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (board, player_id) DO UPDATE SET score = excluded.score,"
    " achieved_ms = excluded.achieved_ms WHERE excluded.score > scores.score RETURNING score";
// Equal scores rank by the earlier time, then by player id, so the order is always definite.
constexpr const char* kTop =
    "SELECT s.player_id, p.display_name, s.score FROM scores s JOIN players p ON p.id ="
    " s.player_id WHERE s.board = ?1 ORDER BY s.score DESC, s.achieved_ms, s.player_id LIMIT ?2";

void Run(const char* backend, const std::string& location) {
  auto service = service::GameService::Open(location, {});
  if (!service) return;
  // A crowd so the board has depth, then two sets of fresh players, one per client: HTTP
  // submits as the first and the bare database as the second, so both write alike.
  for (int i = 0; i < 200; ++i)
    service->SubmitScore(service->SignIn({}).value.token, service::Board::HighScore, i * 7);
  // Indexed by client number, so 64 is also the largest client count the loop below may use.
  std::vector<service::Token> tokens;
  std::vector<std::int64_t> ids;
  for (int i = 0; i < 64; ++i) tokens.push_back(service->SignIn({}).value.token);
  for (int i = 0; i < 64; ++i) ids.push_back(service->SignIn({}).value.player.id);

  service::HttpOptions options;
  options.ratePerSecond = 0;
  options.log = [](std::string_view) {};
  service::HttpServer http(*service, options);
  int port = http.Bind("127.0.0.1", 0);
  // Listen holds its thread while serving, so it gets its own; no client may post before Running()
  // is true.
  std::thread serving([&] { http.Listen(); });
  while (!http.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  auto db = service::OpenDatabase(location, [](std::string_view) {});
  for (int clients : {1, 8, 64}) {
    // Builds a new client per call, so each HTTP latency includes opening a connection.
    auto post = [&](const char* path, const json& body, int client) {
      httplib::Client c("127.0.0.1", port);
      httplib::Headers h{{"Authorization", "Bearer " + tokens[client]}};
      auto res = c.Post(path, h, body.dump(), "application/json");
      return res && res->status == 200;
    };
    std::mt19937 rng(7);
    Print(backend, "http", "submit", clients, Measure(clients, [&](int client, int i) {
            return post("/v1/scores/submit", {{"board", "highScore"}, {"score", (i * 13) % 5000}},
                        client);
          }));
    Print(backend, "bare", "submit", clients, Measure(clients, [&](int client, int i) {
            try {
              // Scores stay within 0 to 4999: i = 385 gives 5005 % 5000 = 5, and i = 1923 gives
              // the top, 4999. Players keep their best between client counts, so later cells
              // update fewer rows.
              db->Run(kUpsert, {std::int64_t{0}, ids[client], std::int64_t{(i * 13) % 5000},
                                std::int64_t{i}});
              return true;
            } catch (const service::StorageError&) {
              // Caught here because an exception leaving a thread's function would end the
              // program.
              return false;
            }
          }));
    Print(backend, "http", "top10", clients, Measure(clients, [&](int client, int) {
            return post("/v1/scores/top", {{"board", "highScore"}, {"count", 10}}, client);
          }));
    Print(backend, "bare", "top10", clients, Measure(clients, [&](int, int) {
            try {
              // A read counts as failed unless it returns exactly ten rows.
              return db->Run(kTop, {std::int64_t{0}, std::int64_t{10}}).size() == 10;
            } catch (const service::StorageError&) {
              return false;
            }
          }));
  }
  // Stop must precede the join, which waits for Listen to return.
  http.Stop();
  serving.join();
}

}  // namespace

int main(int argc, char** argv) {
  std::string postgres =
      std::getenv("SQUID_TEST_POSTGRES") ? std::getenv("SQUID_TEST_POSTGRES") : "";
  // Flags come in pairs: a last flag without a value is ignored, and an unknown one is skipped
  // with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string arg = argv[i];
    if (arg == "--postgres") postgres = argv[i + 1];
    if (arg == "--seconds") gMaxSeconds = std::atof(argv[i + 1]);
  }
  namespace fs = std::filesystem;
  // The process id keeps simultaneous runs from sharing a database file.
  fs::path dir = fs::temp_directory_path() / ("squid-service-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Run("sqlite", "sqlite:" + (dir / "bench.db").string());
  // Run's service and database objects are gone by now, so nothing of its own still uses the
  // directory.
  fs::remove_all(dir);
  if (postgres.empty())
    std::puts("postgresql: skipped (set SQUID_TEST_POSTGRES or pass --postgres URL)");
  else
    Run("postgresql", postgres);
  return 0;
}
