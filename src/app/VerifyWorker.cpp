// `--verify-worker`: this program as one process of a verifier pool. The replay keeps
// process-wide state, so each worker checks one recording at a time, one after another.
#include "app/RunVerify.h"
#include "app/Tools.h"
#include "engine/core/Log.h"
#include "server/RunVerifier.h"

namespace app {

int RunVerifyWorker() {
  // Each replay would tell its whole game again; a pool checking many a second says only what
  // went wrong (the verdict and its reason go back over the pipe).
  engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
  return service::ServeVerifyRequests([](const service::VerifyRequest& r) {
    const VerifyOutcome o = VerifyRecording(r.recording, r.claimedScore, r.day, r.expectedVersion);
    service::VerifyReply reply{service::ServiceStatus::NotVerified, o.reached, o.detail};
    if (o.verdict == VerifyVerdict::Accepted) reply.verdict = service::ServiceStatus::Success;
    if (o.verdict == VerifyVerdict::WrongVersion)
      reply.verdict = service::ServiceStatus::WrongVersion;
    return reply;
  });
}

}  // namespace app
