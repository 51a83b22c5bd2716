#include "server/RunVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>

extern char** environ;

namespace service {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kMaxFieldBytes = 1024;

// ---- the worker's side: blocking reads and writes on its own descriptors ----

// Reads (::read) or writes (::write) all n bytes, blocking; false at the end or on an error.
template <typename Io, typename Bytes>
bool Whole(Io io, int fd, Bytes data, std::size_t n) {
  while (n > 0) {
    ssize_t done = io(fd, data, n);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) return false;
    data += done;
    n -= static_cast<std::size_t>(done);
  }
  return true;
}

bool ReadAll(int fd, char* out, std::size_t n) {
  return Whole(::read, fd, out, n);
}

bool WriteAll(int fd, const char* data, std::size_t n) {
  return Whole(::write, fd, data, n);
}

// One line up to '\n', at most 200 bytes; false at the end of the input.
bool ReadLine(int fd, std::string& line) {
  line.clear();
  char c = 0;
  while (line.size() < 200) {
    if (!ReadAll(fd, &c, 1)) return false;
    if (c == '\n') return true;
    line += c;
  }
  return false;
}

}  // namespace

int ServeVerifyRequests(const VerifyFn& verify) {
  // Answers go on a private copy of standard output; the game's own prints go to stderr.
  const int answers = ::dup(1);
  ::dup2(2, 1);
  std::string line;
  while (ReadLine(0, line)) {
    long long score = 0;
    std::size_t dayBytes = 0, versionBytes = 0, recordingBytes = 0;
    if (std::sscanf(line.c_str(), "check %lld %zu %zu %zu", &score, &dayBytes, &versionBytes,
                    &recordingBytes) != 4 ||
        dayBytes > kMaxFieldBytes || versionBytes > kMaxFieldBytes ||
        recordingBytes > GameService::kMaxRecordingBytes)
      return 2;
    VerifyRequest request;
    request.claimedScore = score;
    request.day.resize(dayBytes);
    request.expectedVersion.resize(versionBytes);
    request.recording.resize(recordingBytes);
    if (!ReadAll(0, request.day.data(), dayBytes) ||
        !ReadAll(0, request.expectedVersion.data(), versionBytes) ||
        !ReadAll(0, request.recording.data(), recordingBytes))
      return 2;
    VerifyReply reply = verify(request);
    if (reply.detail.size() > kMaxFieldBytes) reply.detail.resize(kMaxFieldBytes);
    for (char& c : reply.detail)
      if (c == '\n') c = ' ';
    std::string out = std::string(StatusName(reply.verdict)) + " " + std::to_string(reply.reached) +
                      " " + std::to_string(reply.detail.size()) + "\n" + reply.detail;
    if (!WriteAll(answers, out.data(), out.size())) return 0;
  }
  return 0;
}

std::string SelfExecutable() {
  std::error_code ec;
  return std::filesystem::read_symlink("/proc/self/exe", ec).string();
}

// ---- the server's side ----

struct Worker {
  pid_t pid = -1;
  int toChild = -1;    // the worker's standard input
  int fromChild = -1;  // its answers
  bool busy = false;
};

struct VerifierProcesses::Pool {
  Options options;
  std::mutex mutex;
  std::condition_variable idle;
  std::vector<Worker> workers;
  int replaced = 0;
  bool stopped = false;

  bool Spawn(Worker& w) {
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) return false;
    if (::pipe2(out, O_CLOEXEC) != 0) {
      ::close(in[0]);
      ::close(in[1]);
      return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    std::vector<char*> argv;
    for (std::string& a : options.argv) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(in[0]);
    ::close(out[1]);
    if (rc != 0) {
      ::close(in[1]);
      ::close(out[0]);
      options.log("cannot start a verifier (" + options.argv[0] + "): " + std::strerror(rc));
      return false;
    }
    // Writes wait in poll, so a worker that stops reading cannot hold a checker for ever.
    ::fcntl(in[1], F_SETFL, O_NONBLOCK);
    w.pid = pid;
    w.toChild = in[1];
    w.fromChild = out[0];
    return true;
  }

  static void Stop(Worker& w) {
    if (w.pid > 0) {
      ::kill(w.pid, SIGKILL);
      ::waitpid(w.pid, nullptr, 0);
    }
    if (w.toChild >= 0) ::close(w.toChild);
    if (w.fromChild >= 0) ::close(w.fromChild);
    w.pid = -1;
    w.toChild = w.fromChild = -1;
  }

  // Waits for fd to be ready (events, or hung up) until the deadline; false when it passed.
  static bool Ready(int fd, short events, Clock::time_point deadline) {
    for (;;) {
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) return false;
      pollfd p{fd, events, 0};
      int rc = ::poll(&p, 1, static_cast<int>(left.count()));
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0) return true;  // the read or write that follows says what is wrong
      if (rc > 0) return true;
    }
  }

  static bool Send(int fd, const std::string& data, Clock::time_point deadline) {
    std::size_t at = 0;
    while (at < data.size()) {
      ssize_t put = ::write(fd, data.data() + at, data.size() - at);
      if (put > 0) {
        at += static_cast<std::size_t>(put);
      } else if (put < 0 && (errno == EAGAIN || errno == EINTR)) {
        if (!Ready(fd, POLLOUT, deadline)) return false;
      } else {
        return false;
      }
    }
    return true;
  }

  static bool Receive(int fd, char* out, std::size_t n, Clock::time_point deadline) {
    while (n > 0) {
      if (!Ready(fd, POLLIN, deadline)) return false;
      ssize_t got = ::read(fd, out, n);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      n -= static_cast<std::size_t>(got);
    }
    return true;
  }

  // One check on one worker; an empty optional when the worker failed it.
  std::optional<VerifyReply> Exchange(Worker& w, const VerifyRequest& r, std::string& why) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(options.timeoutMs);
    std::string message =
        "check " + std::to_string(r.claimedScore) + " " + std::to_string(r.day.size()) + " " +
        std::to_string(r.expectedVersion.size()) + " " + std::to_string(r.recording.size()) + "\n" +
        r.day + r.expectedVersion + r.recording;
    const std::string late =
        "the verifier took longer than " + std::to_string(options.timeoutMs) + " ms";
    if (!Send(w.toChild, message, deadline)) {
      why = Clock::now() >= deadline ? late : "the verifier stopped";
      return std::nullopt;
    }
    std::string header;
    char c = 0;
    while (header.size() < 200) {
      if (!Receive(w.fromChild, &c, 1, deadline)) {
        why = Clock::now() >= deadline ? late : "the verifier stopped";
        return std::nullopt;
      }
      if (c == '\n') break;
      header += c;
    }
    char name[32] = {};
    long long reached = 0;
    std::size_t detailBytes = 0;
    std::optional<ServiceStatus> verdict;
    if (std::sscanf(header.c_str(), "%31s %lld %zu", name, &reached, &detailBytes) == 3 &&
        detailBytes <= kMaxFieldBytes)
      verdict = ParseStatus(name);
    if (!verdict) {
      why = "the verifier answered nonsense";
      return std::nullopt;
    }
    VerifyReply reply{*verdict, reached, std::string(detailBytes, '\0')};
    if (!Receive(w.fromChild, reply.detail.data(), detailBytes, deadline)) {
      why = "the verifier stopped";
      return std::nullopt;
    }
    return reply;
  }
};

VerifierProcesses::VerifierProcesses(Options options) : pool_(std::make_unique<Pool>()) {
  // A worker that dies makes the next write to its pipe fail; it must not end the server.
  std::signal(SIGPIPE, SIG_IGN);
  if (!options.log) options.log = [](std::string_view) {};
  pool_->options = std::move(options);
  // Workers start with their first check, so a pool that is never asked costs nothing.
  pool_->workers.resize(static_cast<std::size_t>(std::max(1, pool_->options.workers)));
}

VerifierProcesses::~VerifierProcesses() {
  std::unique_lock lock(pool_->mutex);
  pool_->idle.wait(lock, [this] {
    for (const Worker& w : pool_->workers)
      if (w.busy) return false;
    return true;
  });
  for (Worker& w : pool_->workers) Pool::Stop(w);
}

VerifyReply VerifierProcesses::Verify(const VerifyRequest& request) {
  Pool& p = *pool_;
  Worker* w = nullptr;
  {
    std::unique_lock lock(p.mutex);
    p.idle.wait(lock, [&] {
      for (Worker& candidate : p.workers)
        if (!candidate.busy) {
          w = &candidate;
          return true;
        }
      return false;
    });
    w->busy = true;
  }
  // A worker's process changes only under the lock, so Stop may end it from any thread.
  std::string why;
  std::optional<VerifyReply> reply;
  bool ready = false;
  {
    std::lock_guard lock(p.mutex);
    ready = !p.stopped && (w->pid > 0 || p.Spawn(*w));
    if (!ready) why = p.stopped ? "the verifiers were stopped" : "no verifier could be started";
  }
  if (ready) reply = p.Exchange(*w, request, why);
  {
    std::lock_guard lock(p.mutex);
    if (!reply && !p.stopped) {
      Pool::Stop(*w);
      p.Spawn(*w);
      ++p.replaced;
      p.options.log("verifier replaced: " + why);
    }
    w->busy = false;
  }
  p.idle.notify_all();
  if (reply) return *reply;
  return VerifyReply{ServiceStatus::Unavailable, 0, why + "; the run was not checked"};
}

void VerifierProcesses::Stop() {
  std::lock_guard lock(pool_->mutex);
  pool_->stopped = true;
  // The checks under way see their worker's pipe close and give up at once.
  for (Worker& w : pool_->workers)
    if (w.pid > 0) ::kill(w.pid, SIGKILL);
}

int VerifierProcesses::Replaced() const {
  std::lock_guard lock(pool_->mutex);
  return pool_->replaced;
}

}  // namespace service
