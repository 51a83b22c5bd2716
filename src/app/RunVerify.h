// Plays a game's recording again headless and says whether it reaches the score it claims. The
// game service calls this from its verification workers, one recording at a time per process.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

enum class VerifyVerdict { Accepted, WrongVersion, NotReached, Malformed };

struct VerifyOutcome {
  VerifyVerdict verdict;
  /// The distance the replayed game reached (0 when it was not played).
  std::int64_t reached = 0;
  /// One line saying why, for the log.
  std::string detail;
};

/// Plays the recording headless in this process (a fresh engine, a temporary profile made from
/// its save line, its generator state, its input) and says whether the game reaches
/// `claimedScore` and, when `claimedDay` is not empty, whether the recording is that day's
/// world. `expectedVersion` is the verifier's own version (tests pass another). Plays offline
/// (the current online service is put aside meanwhile) and leaves the process as it found it:
/// the preferences closed, the temporary profile removed. Expects no profile open (refused with
/// NotReached, nothing played) and no analytics log open, as in a worker process. Main thread
/// only; one at a time (the engine's statics are shared).
VerifyOutcome VerifyRecording(std::string_view recordingText, std::int64_t claimedScore,
                              std::string_view claimedDay, std::string_view expectedVersion);

/// "Accepted", "WrongVersion", "NotReached" or "Malformed".
const char* VerdictName(VerifyVerdict v);

}  // namespace app
