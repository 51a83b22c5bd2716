// The verifier pool: worker processes (the game's own code, in a binary started with a worker
// flag) that each replay one recording at a time, talking over pipes. The game's replay keeps
// process-wide state, so checks run side by side only in separate processes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "server/Database.h"
#include "server/GameService.h"

namespace service {

/// The loop of a worker process: reads checks from standard input and answers each on the
/// standard output it had when called; anything else the process prints goes to standard
/// error. Returns the exit code: 0 when the input closed, 2 for a request that made no sense.
int ServeVerifyRequests(const VerifyFn& verify);

class VerifierProcesses {
 public:
  struct Options {
    /// The worker's program and arguments (argv[0] is the path run; no shell).
    std::vector<std::string> argv;
    int workers = 1;
    /// A check that takes longer than this is given up and its worker replaced.
    int timeoutMs = 60000;
    LogFn log;
  };
  explicit VerifierProcesses(Options options);
  ~VerifierProcesses();
  VerifierProcesses(const VerifierProcesses&) = delete;
  VerifierProcesses& operator=(const VerifierProcesses&) = delete;

  /// Checks on an idle worker, waiting for one. Thread-safe. A worker that dies, answers
  /// nonsense or takes too long is replaced, and the check answers Unavailable.
  VerifyReply Verify(const VerifyRequest& request);
  /// Workers replaced so far.
  int Replaced() const;
  /// Ends every worker, those checking too (their checks answer Unavailable at once); later
  /// checks answer Unavailable without starting any. Any thread.
  void Stop();

 private:
  struct Pool;
  std::unique_ptr<Pool> pool_;
};

/// The path of the running program, for starting its own workers.
std::string SelfExecutable();

}  // namespace service
