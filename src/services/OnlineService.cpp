/*
 * Turns each service call into a job for one worker thread and brings the answer back to the main
 * thread. The template Run is the shared path: its first lambda calls the backend on the worker,
 * its second sits in a list until Pump runs it. Worker lambdas therefore get copies of the token
 * and names, while the members themselves change in the main-thread lambdas. Answers are released
 * only once EndFrame has moved the frame count on, so Pump and EndFrame must both be called each
 * frame. Tokens and sync records live in small JSON files that are read whole and written whole.
 */
#include "services/OnlineService.h"

#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <utility>

#include "engine/core/Log.h"
#include "engine/prefs/AtomicFile.h"
#include "world/DailyWorld.h"

namespace services {
namespace {
constexpr const char* kArea = "ONLINE";
OnlineService* g_current = nullptr;

// Gives back an object whatever happens, so callers can look up and assign keys without checking.
// A failed read yields {} without a log line; text that is not a JSON object, even a valid array
// such as [1], yields {} with a warning.
nlohmann::json ReadJsonFile(const std::string& path) {
  std::string text, error;
  if (engine::AtomicFile::Read(path, text, error) != engine::AtomicFile::ReadStatus::Ok) {
    return nlohmann::json::object();
  }
  // With exceptions off, a syntax error gives a discarded value, which fails the is_object test
  // below.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning(kArea, "unreadable " + path + "; starting it afresh");
    return nlohmann::json::object();
  }
  return j;
}

// A failed write is only logged; the caller is not told and carries on.
void WriteJsonFile(const std::string& path, const nlohmann::json& j) {
  std::string error;
  if (!engine::AtomicFile::Write(path, j.dump(), error)) engine::Log::Warning(kArea, error);
}
}  // namespace

// Several statuses share one name, so the name cannot be turned back into a status: NotFound and
// Conflict both read "BadInputError". The return after the switch catches values no case lists.
const char* SavedGameStatusName(service::ServiceStatus status) {
  using S = service::ServiceStatus;
  switch (status) {
    case S::Success:
      return "Success";
    case S::Unreachable:
      return "TimeoutError";
    case S::NotAuthenticated:
      return "AuthenticationError";
    case S::InvalidInput:
    case S::NotFound:
    case S::Conflict:
    case S::TooLarge:
    case S::WrongVersion:
    case S::NotVerified:
      return "BadInputError";
    case S::RateLimited:
    case S::Unavailable:
    case S::Busy:
      return "InternalError";
  }
  return "InternalError";
}

// The names differ from the saved-game ones for the same status: Unreachable is "NetworkError"
// here and "TimeoutError" there. Statuses without a case, such as NotFound, become
// "InternalError".
const char* SignInStatusName(service::ServiceStatus status) {
  using S = service::ServiceStatus;
  switch (status) {
    case S::Success:
      return "Success";
    case S::Unreachable:
      return "NetworkError";
    case S::NotAuthenticated:
      return "NotAuthenticated";
    case S::InvalidInput:
      return "DeveloperError";
    default:
      return "InternalError";
  }
}

std::string DefaultCloudDirectory(const std::string& profileDir) {
  std::filesystem::path p(profileDir);
  // Without this step "a/b/" would give "a/b/cloud", inside the profile; with it both "a/b" and
  // "a/b/" give "a/cloud".
  if (!p.has_filename()) p = p.parent_path();  // "a/b/" names b
  return (p.parent_path() / "cloud").string();
}

// One thread runs the requests in order; finished ones wait in `done` for the main thread.
struct OnlineService::Worker {
  // Set before the thread starts and then used by jobs only, one at a time, so calls to it need no
  // lock.
  std::unique_ptr<ServiceBackend> backend;
  // Drawn from inside jobs, which run in request order, so the same seed and the same requests
  // fail in the same places.
  std::mt19937_64 failures;
  // Guards jobs, done, pending and stop. It is not held while a job or a completion runs.
  mutable std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::function<void()>> jobs;
  // Each completion with the frame its request was made in. Jobs run first in, first out, so these
  // frame numbers never decrease from front to back.
  std::deque<std::pair<std::uint64_t, std::function<void()>>> done;
  std::uint64_t frame = 0;  // main thread only
  // Requests from the moment they are queued until Pump takes out their completion, so queued,
  // running and finished ones all count.
  int pending = 0;
  bool stop = false;
  std::thread thread;

  void Loop() {
    // A server that hangs up mid-request must cost a failed request, not the game: with
    // SIGPIPE blocked on this thread a write to a closed socket just fails.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex);
        // The condition is tested before sleeping and after each wake-up, so a job queued before
        // the thread got here is not missed.
        wake.wait(lock, [&] { return stop || !jobs.empty(); });
        // Tested before the queue is looked at: at shutdown the jobs still queued are dropped, not
        // run.
        if (stop) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      // Runs unlocked: the job takes the mutex itself to file its result, and the main thread can
      // go on queuing during a slow call.
      job();
    }
  }
};

OnlineService::OnlineService(std::unique_ptr<ServiceBackend> backend, OnlineConfig config,
                             std::string endpoint)
    : config_(std::move(config)), endpoint_(std::move(endpoint)), worker_(new Worker) {
  // The thread starts last because its jobs use the backend and the generator. The seed comes from
  // config_, as the parameter has been moved from by now.
  worker_->backend = std::move(backend);
  worker_->failures.seed(config_.failureSeed);
  worker_->thread = std::thread([w = worker_.get()] { w->Loop(); });
}

// Waits for the job in progress, including its latency and backend call. Completions not yet
// pumped are never called, which is why those lambdas may capture this.
OnlineService::~OnlineService() {
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stop = true;
  }
  worker_->wake.notify_all();
  worker_->thread.join();
  // Leaves no dangling pointer behind, but keeps a different service that has since been made
  // current.
  if (g_current == this) g_current = nullptr;
}

OnlineService* OnlineService::Current() {
  return g_current;
}
void OnlineService::SetCurrent(OnlineService* service) {
  g_current = service;
}

// Queues call for the worker and done for a later Pump. The job captures copies of the settings
// and the Worker pointer, not this. The text of what is kept as a bare pointer until the
// completion runs, so pass a string literal.
template <typename T>
void OnlineService::Run(const char* what, std::function<service::Result<T>(ServiceBackend&)> call,
                        std::function<void(service::Result<T>)> done) {
  Worker* w = worker_.get();
  // Stamped when the request is made, not when it finishes; Pump compares it with the current
  // frame.
  const std::uint64_t frame = w->frame;
  const int latency = config_.latencyMs;
  const double failureRate = config_.failureRate;
  auto job = [w, frame, latency, failureRate, what, call = std::move(call),
              done = std::move(done)]() mutable {
    // Sleeps on the only worker, so delays add up: three requests at 100 ms each need at least 300
    // ms.
    if (latency > 0) std::this_thread::sleep_for(std::chrono::milliseconds(latency));
    service::Result<T> result;
    bool injected = false;
    if (failureRate > 0) {
      std::uniform_real_distribution<double> share(0.0, 1.0);
      // The draw is in [0, 1), so a rate of 1 fails every request, and at 0.25 a draw of 0.1 fails
      // while 0.25 goes through.
      injected = share(w->failures) < failureRate;
    }
    if (injected) {
      // Half look like a lost connection, half like a failing server.
      result.status = (w->failures() & 1) ? service::ServiceStatus::Unreachable
                                          : service::ServiceStatus::Unavailable;
      result.detail = "failure injected by --service-failures";
    } else {
      result = call(*w->backend);
    }
    std::lock_guard lock(w->mutex);
    w->done.emplace_back(frame, [what, result = std::move(result), done = std::move(done)] {
      // Offline by choice, nothing failed that anyone needs to hear of.
      if (!result.ok() && result.detail != kOfflineDetail) {
        engine::Log::Warning(kArea, std::string(what) +
                                        " failed: " + service::StatusName(result.status) +
                                        (result.detail.empty() ? "" : " (" + result.detail + ")"));
      }
      // Called on success and failure alike, so it must not be empty. Methods that accept an empty
      // callback wrap it in a lambda that tests it.
      done(result);
    });
  };
  std::lock_guard lock(w->mutex);
  // Counted under the same lock that queues the job, so Pending cannot miss a request that is
  // already queued.
  ++w->pending;
  w->jobs.push_back(std::move(job));
  w->wake.notify_one();
}

// Releases this frame's requests. One made in frame 7 fails Pump's test 7 < 7 however fast it
// finishes; after this call the test is 7 < 8.
void OnlineService::EndFrame() {
  ++worker_->frame;
}

void OnlineService::Pump() {
  Worker* w = worker_.get();
  std::vector<std::function<void()>> ready;
  {
    std::lock_guard lock(w->mutex);
    // Stopping at the first entry that is too new is enough, since the entries behind it are no
    // older.
    while (!w->done.empty() && w->done.front().first < w->frame) {
      ready.push_back(std::move(w->done.front().second));
      w->done.pop_front();
      --w->pending;
    }
  }
  // Run after the lock is released, because a completion may make a new request and Run takes the
  // same mutex.
  for (auto& f : ready) f();
}

int OnlineService::Pending() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->pending;
}

// The embedded token sits in the cloud folder, so profiles sharing that folder sign in as the same
// player. An empty result means there is nowhere to keep a token, and SignIn then neither reads
// nor writes one.
std::string OnlineService::TokenFile() const {
  if (config_.kind == OnlineConfig::Kind::Embedded) return config_.cloudDir + "/player-token.json";
  if (config_.profileDir.empty()) return {};
  return config_.profileDir + "/service-token.json";
}

// The token file maps endpoint to token, so one profile can hold a token for each service it has
// used. It is read and written on the worker, inside the request.
void OnlineService::SignIn(std::function<void(service::ServiceStatus, std::string)> done) {
  const std::string file = TokenFile();
  const std::string endpoint = endpoint_;
  Run<service::SignInResult>(
      "sign-in",
      [file, endpoint](ServiceBackend& b) {
        nlohmann::json tokens = file.empty() ? nlohmann::json::object() : ReadJsonFile(file);
        service::SignInRequest request;
        // An entry of another type counts as no token; get would throw on it.
        if (tokens.contains(endpoint) && tokens[endpoint].is_string())
          request.token = tokens[endpoint].get<std::string>();
        auto result = b.SignIn(request);
        // Retries only if a token was sent; without one the second request would be the same as
        // the first.
        if (result.status == service::ServiceStatus::NotAuthenticated && !request.token.empty()) {
          // The service no longer knows this device (a fresh database): start a new player.
          engine::Log::Warning(kArea, "the service does not know this device; signing in anew");
          request.token.clear();
          result = b.SignIn(request);
        }
        if (result.ok()) {
          // An empty token in the answer means the one sent still holds. It is put back because
          // the completion copies this field into token_.
          if (result.value.token.empty()) {
            result.value.token = request.token;
          } else if (!file.empty()) {
            // Changes this endpoint's entry and writes the others back as they were read.
            tokens[endpoint] = result.value.token;
            WriteJsonFile(file, tokens);
          }
        }
        return result;
      },
      [this, done = std::move(done)](service::Result<service::SignInResult> r) {
        // A failed sign-in keeps the earlier token and name, and done then gets that earlier name.
        if (r.ok()) {
          token_ = r.value.token;
          displayName_ = r.value.player.displayName;
        }
        done(r.status, displayName_);
      });
}

// The token is copied when the request is made, here and in the methods below. A request made
// before SignIn's completion has run carries the old token, or an empty one on a first sign-in.
void OnlineService::SetDisplayName(const std::string& name, StatusDone done) {
  Run<service::Player>(
      "name change", [t = token_, name](ServiceBackend& b) { return b.SetDisplayName(t, name); },
      [this, done = std::move(done)](service::Result<service::Player> r) {
        // Takes the name the service returned, which need not be the one asked for.
        if (r.ok()) displayName_ = r.value.displayName;
        if (done) done(r.status);
      });
}

void OnlineService::Open(const std::string& name,
                         std::function<void(service::ServiceStatus, service::SavedGameMeta)> done) {
  Run<service::SavedGameMeta>(
      "saved game open", [t = token_, name](ServiceBackend& b) { return b.Open(t, name); },
      [done = std::move(done)](service::Result<service::SavedGameMeta> r) {
        done(r.status, r.value);
      });
}

void OnlineService::Read(const std::string& name,
                         std::function<void(service::ServiceStatus, std::string)> done) {
  Run<service::SavedGameData>(
      "saved game read", [t = token_, name](ServiceBackend& b) { return b.Read(t, name); },
      [done = std::move(done)](service::Result<service::SavedGameData> r) {
        done(r.status, r.value.bytes);
      });
}

void OnlineService::Commit(
    service::CommitRequest request,
    std::function<void(service::ServiceStatus, service::SavedGameMeta)> done) {
  Run<service::SavedGameMeta>(
      "saved game commit",
      [t = token_, request = std::move(request)](ServiceBackend& b) {
        return b.Commit(t, request);
      },
      [done = std::move(done)](service::Result<service::SavedGameMeta> r) {
        done(r.status, r.value);
      });
}

void OnlineService::List(
    std::function<void(service::ServiceStatus, std::vector<service::SavedGameMeta>)> done) {
  Run<std::vector<service::SavedGameMeta>>(
      "saved game list", [t = token_](ServiceBackend& b) { return b.List(t); },
      [done = std::move(done)](service::Result<std::vector<service::SavedGameMeta>> r) {
        done(r.status, std::move(r.value));
      });
}

void OnlineService::Delete(const std::string& name, StatusDone done) {
  Run<bool>(
      "saved game delete", [t = token_, name](ServiceBackend& b) { return b.Delete(t, name); },
      [done = std::move(done)](service::Result<bool> r) {
        if (done) done(r.status);
      });
}

void OnlineService::SubmitScore(service::Board board, std::int64_t score,
                                std::function<void(bool)> done) {
  Run<service::ScoreSubmitResult>(
      "score report",
      [t = token_, board, score](ServiceBackend& b) {
        // Answered without calling the backend, yet the failure still travels through the done
        // list, so the callback arrives in Pump like any other.
        if (t.empty()) {
          service::Result<service::ScoreSubmitResult> r;
          r.status = service::ServiceStatus::NotAuthenticated;
          r.detail = "not signed in";
          return r;
        }
        // A double holds whole numbers exactly up to 2^53, 9007199254740992; a larger score may be
        // rounded.
        return b.Submit(t, board, static_cast<double>(score));
      },
      [done = std::move(done)](service::Result<service::ScoreSubmitResult> r) {
        if (done) done(r.ok());
      });
}

void OnlineService::LoadBoard(service::Board board, std::function<void(BoardView)> done) {
  // The day is fixed when the request is made, so a read that waits past midnight still asks for
  // the day it was meant for.
  ReadBoard(board, board == service::Board::Daily ? DailyToday() : std::string(), std::move(done));
}

void OnlineService::LoadDailyBoard(const std::string& day, std::function<void(BoardView)> done) {
  ReadBoard(service::Board::Daily, day, std::move(done));
}

void OnlineService::ReadBoard(service::Board board, std::string day,
                              std::function<void(BoardView)> done) {
  // Must come before the Run below: the checks are then answered first, and their completions have
  // updated waitingRuns_ by the time this read counts the runs still waiting.
  CheckRuns();
  const bool daily = board == service::Board::Daily;
  Run<BoardView>(
      daily ? "daily board read" : "leaderboard read",
      [t = token_, board, daily, day = std::move(day)](ServiceBackend& b) {
        service::Result<BoardView> r;
        auto top = daily ? b.DailyTop(t, day, kBoardTopCount) : b.Top(t, board, kBoardTopCount);
        r.status = top.status;
        r.detail = top.detail;
        // Without the top list the whole read fails. The neighbourhood and the winners are extras:
        // if either fails its field stays empty and the view still reports success.
        if (!top.ok()) return r;
        r.value.top = std::move(top.value);
        r.value.day = day;
        auto around =
            daily ? b.DailyAround(t, day, kBoardRadius) : b.Around(t, board, kBoardRadius);
        if (around.ok()) r.value.around = std::move(around.value);
        if (daily) {
          if (auto winners = b.DailyWinners(t, day); winners.ok())
            r.value.winners = std::move(winners.value);
        }
        return r;
      },
      [this, board, done = std::move(done)](service::Result<BoardView> r) {
        // Filled in here because the worker sets only the result's own status, and waitingRuns_
        // belongs to the main thread.
        r.value.status = r.status;
        r.value.pendingRuns = WaitingOn(board);
        done(std::move(r.value));
      });
}

void OnlineService::SubmitRun(
    service::RunSubmission run,
    std::function<void(service::ServiceStatus, service::RunTicket)> done) {
  // Copied first, as run is moved into the worker lambda below.
  const service::Board board = run.board;
  Run<service::RunTicket>(
      "run report",
      [t = token_, run = std::move(run)](ServiceBackend& b) {
        if (t.empty()) {
          service::Result<service::RunTicket> r;
          r.status = service::ServiceStatus::NotAuthenticated;
          r.detail = "not signed in";
          return r;
        }
        return b.SubmitRun(t, run);
      },
      [this, board, done = std::move(done)](service::Result<service::RunTicket> r) {
        // Only a run whose verdict is still open is remembered for CheckRuns. A wrong version is
        // refused at once, so its notice is set here; other failures reach only the log and done.
        if (r.ok() && r.value.pending) waitingRuns_.push_back({r.value.id, board});
        if (r.status == service::ServiceStatus::WrongVersion) NoteRefusal(r.status, r.detail);
        if (done) done(r.status, r.value);
      });
}

void OnlineService::CheckRuns() {
  // Run only queues, and the erasing happens in a later Pump, so the vector does not change during
  // this loop.
  for (const WaitingRun& waiting : waitingRuns_) {
    Run<service::RunTicket>(
        "run check",
        [t = token_, id = waiting.id](ServiceBackend& b) { return b.RunStatus(t, id); },
        [this, id = waiting.id](service::Result<service::RunTicket> r) {
          // Unknown to the service (a fresh database): nothing more will come of it.
          if (!r.ok() && r.status != service::ServiceStatus::NotFound) return;
          // Still undecided: the run stays listed, as it does after a failure such as Unreachable
          // above, and the next CheckRuns asks again.
          if (r.ok() && r.value.pending) return;
          // Erased by id, since other answers may have shifted the positions by now.
          std::erase_if(waitingRuns_, [id](const WaitingRun& w) { return w.id == id; });
          // Only a decided verdict other than Success makes a notice; a counted run and one the
          // service does not know leave the list without one.
          if (r.ok() && r.value.verdict != service::ServiceStatus::Success)
            NoteRefusal(r.value.verdict, r.value.detail);
        });
  }
}

int OnlineService::WaitingOn(service::Board board) const {
  return static_cast<int>(std::count_if(waitingRuns_.begin(), waitingRuns_.end(),
                                        [board](const WaitingRun& w) { return w.board == board; }));
}

// Keeps one sentence, so a second refusal replaces a notice not yet taken. The detail goes to the
// log only.
void OnlineService::NoteRefusal(service::ServiceStatus status, const std::string& detail) {
  engine::Log::Warning(kArea, std::string("a run was not counted: ") + service::StatusName(status) +
                                  (detail.empty() ? "" : " (" + detail + ")"));
  runNotice_ = status == service::ServiceStatus::WrongVersion
                   ? "Your run was not counted: it was recorded by another version"
               : status == service::ServiceStatus::NotVerified
                   ? "Your run was not counted: its replay did not reach the score"
                   : "Your run could not be checked, so it was not counted";
}

std::string OnlineService::TakeRunNotice() {
  return std::exchange(runNotice_, {});
}

void OnlineService::LoadDailyRun(
    const std::string& day, std::function<void(service::ServiceStatus, service::DailyRun)> done) {
  Run<service::DailyRun>(
      "daily run download", [t = token_, day](ServiceBackend& b) { return b.DailyTopRun(t, day); },
      [done = std::move(done)](service::Result<service::DailyRun> r) {
        done(r.status, std::move(r.value));
      });
}

// Reads the file on the calling thread at each call. A missing entry or one that is not a boolean
// counts as not asked.
bool OnlineService::NameAsked() const {
  if (config_.profileDir.empty()) return true;  // nowhere to remember it: do not keep asking
  const nlohmann::json j = ReadJsonFile(config_.profileDir + "/cloud-sync.json");
  const auto it = j.find("nameAsked");
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

void OnlineService::SetNameAsked() {
  if (config_.profileDir.empty()) return;
  const std::string path = config_.profileDir + "/cloud-sync.json";
  // Read first so the synced texts kept in the same file survive the write.
  nlohmann::json j = ReadJsonFile(path);
  j["nameAsked"] = true;
  WriteJsonFile(path, j);
}

std::string OnlineService::SyncedText() const {
  if (config_.profileDir.empty()) return {};
  const nlohmann::json j = ReadJsonFile(config_.profileDir + "/cloud-sync.json");
  // Keyed by endpoint, so text synced with one service is not taken for another's. The key shares
  // the object with "nameAsked" and must differ from it.
  const auto it = j.find(endpoint_);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

void OnlineService::SetSyncedText(const std::string& text) {
  if (config_.profileDir.empty()) return;
  const std::string path = config_.profileDir + "/cloud-sync.json";
  nlohmann::json j = ReadJsonFile(path);
  j[endpoint_] = text;
  WriteJsonFile(path, j);
}

}  // namespace services
