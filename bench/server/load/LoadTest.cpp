// The whole service on loopback under many players: the HTTP server and its verifier worker
// processes in this process's care, client threads posting as a crowd of accounts would.
//   1. queue delay: 1, 8 and 64 runs submitted at once, each timed from its submission until
//      its verdict can be read;
//   2. the crowd: --accounts new accounts sign up, then each signs in again, opens and commits
//      its saved game, submits a run (high score and daily) and reads the two boards, from
//      --clients threads; p50/p99 per call and the errors; then the wait until every run has
//      its verdict.
// Runs are real recordings (--recordings DIR of *.run files, each replayed by the game's own
// verifier in squid-server --verify-worker processes) or, without them, test recordings
// checked by the test worker (the queue's own cost, not the replay's).
// Bounded: every phase stops at its count or at --seconds, whichever comes first.
//   squid_load_test [--postgres URL] [--accounts N] [--clients N] [--workers N]
//                   [--recordings DIR] [--run-share R] [--seconds S]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/RunVerifier.h"
#include "server/ServiceText.h"

namespace {

using Clock = std::chrono::steady_clock;
using nlohmann::json;
namespace fs = std::filesystem;

struct Config {
  std::string postgres;
  int accounts = 10000;
  int clients = 32;
  int workers = 4;
  double seconds = 120;
  std::string recordings;
  /// The share of sessions that send runs (a player sends one only on beating their best).
  double runShare = 1;
};

struct Recording {
  std::string text;
  std::int64_t score = 0;
  std::string day;
  std::string version;
};

// A few runs reused by every account: real ones from files, or test ones for the test worker.
std::vector<Recording> LoadRecordings(const Config& c, const std::string& version) {
  std::vector<Recording> pool;
  if (c.recordings.empty()) {
    for (int i = 0; i < 8; ++i) {
      std::int64_t score = 300 + 97 * i;
      pool.push_back(
          {"reach " + std::to_string(score) + std::string(20000, '#'), score, {}, version});
    }
    return pool;
  }
  for (const auto& entry : fs::directory_iterator(c.recordings)) {
    if (entry.path().extension() != ".run") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    Recording r{text.str(), 0, {}, {}};
    std::istringstream lines(r.text);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.starts_with("score ")) r.score = std::atoll(line.c_str() + 6);
      if (line.starts_with("day ")) r.day = line.substr(4);
      if (line.starts_with("version ")) r.version = line.substr(8);
      if (line == "end") break;
    }
    pool.push_back(std::move(r));
  }
  return pool;
}

// Latencies of one kind of call, from every thread.
class Tally {
 public:
  void Add(const std::string& call, double ms, bool ok) {
    std::lock_guard lock(mutex_);
    auto& t = calls_[call];
    t.ms.push_back(ms);
    if (!ok) ++t.errors;
  }
  void Print(const char* backend) {
    std::lock_guard lock(mutex_);
    for (auto& [call, t] : calls_) {
      std::sort(t.ms.begin(), t.ms.end());
      const std::size_t n = t.ms.size();
      if (n == 0) continue;
      std::printf("%-10s %-10s %7zu calls  p50 %8.2f ms  p99 %8.2f ms  errors %d\n", backend,
                  call.c_str(), n, t.ms[n / 2], t.ms[std::min(n - 1, n * 99 / 100)], t.errors);
    }
    std::fflush(stdout);
  }

 private:
  struct Call {
    std::vector<double> ms;
    int errors = 0;
  };
  std::mutex mutex_;
  std::map<std::string, Call> calls_;
};

// One client thread's connection, kept alive as a game's would be between calls.
class Caller {
 public:
  explicit Caller(int port) : http_("127.0.0.1", port) {
    http_.set_keep_alive(true);
    http_.set_tcp_nodelay(true);
    http_.set_read_timeout(std::chrono::seconds(30));
  }
  // The answer's body, or a discarded value when the call failed.
  json Post(Tally* tally, const char* call, const char* path, const json& body,
            const std::string& token) {
    httplib::Headers h;
    if (!token.empty()) h.emplace("Authorization", "Bearer " + token);
    const auto t0 = Clock::now();
    auto res = http_.Post(path, h, body.dump(), "application/json");
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const bool ok = res && res->status == 200;
    if (tally) tally->Add(call, ms, ok);
    if (!ok && errorsShown_++ < 3)
      std::fprintf(stderr, "%s failed: %s\n", call,
                   res ? (std::to_string(res->status) + " " + res->body).c_str()
                       : httplib::to_string(res.error()).c_str());
    if (!ok) return json(json::value_t::discarded);
    return json::parse(res->body, nullptr, false);
  }

 private:
  httplib::Client http_;
  int errorsShown_ = 0;
};

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// Waits until the run has its verdict; false past the deadline. Id 0: settled at once.
bool AwaitVerdict(Caller& c, const std::string& token, std::int64_t id, Clock::time_point end) {
  if (id == 0) return true;
  while (Clock::now() < end) {
    json status = c.Post(nullptr, "status", "/v1/runs/status", {{"id", id}}, token);
    if (!status.is_discarded() && !status["run"]["pending"].get<bool>()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

json RunBody(const Recording& r, const char* board, const std::string& day) {
  json body = {{"board", board},
               {"score", r.score},
               {"version", r.version},
               {"recording", service::Base64Encode(r.text)}};
  if (!day.empty()) body["day"] = day;
  return body;
}

void Run(const char* backend, const std::string& location, const Config& c) {
  const bool real = !c.recordings.empty();
  const std::string version = real ? std::string(SQUID_VERSION) : "load-test";
  service::VerifierProcesses::Options pool;
  pool.argv = real ? std::vector<std::string>{SQUID_SERVER_BINARY, "--verify-worker"}
                   : std::vector<std::string>{SQUID_FAKE_VERIFIER};
  pool.workers = c.workers;
  pool.log = [](std::string_view line) {
    std::fprintf(stderr, "VERIFY: %.*s\n", static_cast<int>(line.size()), line.data());
  };
  auto verifiers = std::make_shared<service::VerifierProcesses>(pool);
  service::ServiceOptions options;
  options.log = [](std::string_view) {};
  options.verify = [verifiers](const service::VerifyRequest& r) { return verifiers->Verify(r); };
  options.verifyThreads = c.workers;
  options.queueCapacity = 100000;
  options.expectedVersion = version;
  auto service = service::GameService::Open(location, options);
  if (!service) return;
  service::HttpOptions http;
  http.ratePerSecond = 0;
  http.log = [](std::string_view) {};
  service::HttpServer server(*service, http);
  const int port = server.Bind("127.0.0.1", 0);
  std::thread serving([&] { server.Listen(); });
  while (!server.Running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  const std::vector<Recording> runs = LoadRecordings(c, version);
  if (runs.empty()) {
    std::fprintf(stderr, "no *.run files in %s\n", c.recordings.c_str());
    std::exit(1);
  }
  const Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                        std::chrono::duration<double>(c.seconds));
  using namespace std::chrono;
  const std::string today =
      service::DayOf(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
  std::printf("%s: %d verifier workers (%s), %zu recordings of %zu bytes on average\n", backend,
              c.workers, real ? "the game's replay" : "test worker", runs.size(), [&] {
                std::size_t total = 0;
                for (const auto& r : runs) total += r.text.size();
                return total / runs.size();
              }());

  // 1. Queue delay: n runs at once, from n threads, five rounds.
  Caller setup(port);
  for (int n : {1, 8, 64}) {
    std::vector<double> delays;
    std::mutex m;
    int lost = 0;
    for (int round = 0; round < 5 && Clock::now() < deadline; ++round) {
      // Fresh players each round: a run that cannot beat its player's best is not checked.
      std::vector<std::string> tokens;
      for (int i = 0; i < n; ++i)
        tokens.push_back(setup.Post(nullptr, "", "/v1/signin", json::object(), "")["token"]);
      std::barrier start(n);
      std::vector<std::thread> threads;
      for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
          Caller caller(port);
          const Recording& r = runs[static_cast<std::size_t>(i + round) % runs.size()];
          start.arrive_and_wait();
          const auto t0 = Clock::now();
          json sent = caller.Post(nullptr, "", "/v1/runs/submit", RunBody(r, "highScore", {}),
                                  tokens[static_cast<std::size_t>(i)]);
          bool ok =
              !sent.is_discarded() && AwaitVerdict(caller, tokens[static_cast<std::size_t>(i)],
                                                   sent["run"]["id"].get<std::int64_t>(),
                                                   Clock::now() + std::chrono::seconds(120));
          std::lock_guard lock(m);
          if (ok)
            delays.push_back(Ms(t0));
          else
            ++lost;
        });
      for (auto& t : threads) t.join();
    }
    std::sort(delays.begin(), delays.end());
    const std::size_t k = delays.size();
    if (k > 0)
      std::printf(
          "%-10s queue delay %2d at once: p50 %8.1f ms  p99 %8.1f ms  (%zu runs, %d lost)\n",
          backend, n, delays[k / 2], delays[std::min(k - 1, k * 99 / 100)], k, lost);
    std::fflush(stdout);
  }

  // 2. The crowd.
  Tally tally;
  std::vector<std::string> tokens(static_cast<std::size_t>(c.accounts));
  std::atomic<int> next{0};
  auto crowd = [&](const std::function<void(Caller&, int)>& op) {
    next = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < c.clients; ++t)
      threads.emplace_back([&] {
        Caller caller(port);
        for (;;) {
          const int i = next++;
          if (i >= c.accounts || Clock::now() >= deadline) return;
          op(caller, i);
        }
      });
    for (auto& t : threads) t.join();
    return std::min(next.load(), c.accounts);
  };
  const auto signUpStart = Clock::now();
  const int made = crowd([&](Caller& caller, int i) {
    json j = caller.Post(&tally, "signup", "/v1/signin", json::object(), "");
    if (!j.is_discarded()) tokens[static_cast<std::size_t>(i)] = j.value("token", "");
  });
  std::printf("%-10s %d accounts made in %.1f s\n", backend, made, Ms(signUpStart) / 1000);
  std::vector<std::pair<int, std::int64_t>> submitted;
  std::mutex submittedMutex;
  const std::string save(2048, 's');
  const auto sessionStart = Clock::now();
  const int sessions = crowd([&](Caller& caller, int i) {
    const std::string& token = tokens[static_cast<std::size_t>(i)];
    if (token.empty()) return;
    caller.Post(&tally, "signin", "/v1/signin", json::object(), token);
    json opened = caller.Post(&tally, "saveOpen", "/v1/saves/open",
                              {{"name", "MySave"}, {"strategy", "longestPlayedTime"}}, token);
    if (!opened.is_discarded())
      caller.Post(&tally, "saveCommit", "/v1/saves/commit",
                  {{"name", "MySave"},
                   {"baseVersion", opened["save"]["version"]},
                   {"data", service::Base64Encode(save)},
                   {"playedTimeMs", 1000 * i}},
                  token);
    const int every = static_cast<int>(1 / c.runShare + 0.5);
    const Recording& r = runs[static_cast<std::size_t>(i) % runs.size()];
    const bool send = i % every == 0;
    const bool daily = !real || r.day == today || r.day == service::PreviousDay(today);
    for (const char* board : {"highScore", "daily"}) {
      if (!send || (std::string(board) == "daily" && !daily)) continue;
      json sent = caller.Post(
          &tally, "runSubmit", "/v1/runs/submit",
          RunBody(r, board, std::string(board) == "daily" ? (real ? r.day : today) : std::string()),
          token);
      if (sent.is_discarded()) continue;
      std::lock_guard lock(submittedMutex);
      submitted.emplace_back(i, sent["run"]["id"].get<std::int64_t>());
    }
    caller.Post(&tally, "top10", "/v1/scores/top", {{"board", "highScore"}, {"count", 10}}, token);
    caller.Post(&tally, "dailyTop10", "/v1/daily/top", {{"day", today}, {"count", 10}}, token);
  });
  const double sessionSeconds = Ms(sessionStart) / 1000;
  std::printf("%-10s %d sessions in %.1f s (%.0f sessions/s), %zu runs submitted\n", backend,
              sessions, sessionSeconds, sessions / sessionSeconds, submitted.size());
  tally.Print(backend);

  // Every submitted run must come to a verdict: none lost, none left waiting.
  const auto drainStart = Clock::now();
  int accepted = 0, refused = 0, waiting = 0;
  for (const auto& [account, id] : submitted) {
    const std::string& token = tokens[static_cast<std::size_t>(account)];
    if (id == 0) {  // not above the player's best: settled without a check
      ++accepted;
      continue;
    }
    if (!AwaitVerdict(setup, token, id, deadline + std::chrono::seconds(60))) {
      ++waiting;
      continue;
    }
    json s = setup.Post(nullptr, "", "/v1/runs/status", {{"id", id}}, token);
    (s["run"]["verdict"] == "Success" ? accepted : refused)++;
  }
  const double drained = Ms(sessionStart) / 1000;
  std::printf(
      "%-10s runs: %d accepted, %d refused, %d still waiting; all verdicts %.1f s after "
      "the sessions began (%.0f runs/s with %d workers; the last %.1f s after they "
      "ended)\n",
      backend, accepted, refused, waiting, drained,
      static_cast<double>(accepted + refused) / drained, c.workers, Ms(drainStart) / 1000);
  std::printf("%-10s verifier workers replaced: %d\n", backend, verifiers->Replaced());
  std::fflush(stdout);
  server.Stop();
  serving.join();
}

}  // namespace

int main(int argc, char** argv) {
  Config c;
  if (const char* url = std::getenv("SQUID_TEST_POSTGRES")) c.postgres = url;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--postgres") c.postgres = value;
    if (arg == "--accounts") c.accounts = std::max(1, std::atoi(value.c_str()));
    if (arg == "--clients") c.clients = std::clamp(std::atoi(value.c_str()), 1, 512);
    if (arg == "--workers") c.workers = std::clamp(std::atoi(value.c_str()), 1, 256);
    if (arg == "--seconds") c.seconds = std::max(1.0, std::atof(value.c_str()));
    if (arg == "--recordings") c.recordings = value;
    if (arg == "--run-share") c.runShare = std::clamp(std::atof(value.c_str()), 0.001, 1.0);
  }
  fs::path dir = fs::temp_directory_path() / ("squid-load-test-" + std::to_string(getpid()));
  fs::create_directories(dir);
  Run("sqlite", "sqlite:" + (dir / "load.db").string(), c);
  fs::remove_all(dir);
  if (c.postgres.empty())
    std::puts("postgresql: skipped (set SQUID_TEST_POSTGRES or pass --postgres URL)");
  else
    Run("postgresql", c.postgres, c);
  return 0;
}
