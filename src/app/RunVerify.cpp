#include "app/RunVerify.h"

#include "app/RunRecording.h"

namespace app {

const char* VerdictName(VerifyVerdict v) {
  switch (v) {
    case VerifyVerdict::Accepted:
      return "Accepted";
    case VerifyVerdict::WrongVersion:
      return "WrongVersion";
    case VerifyVerdict::NotReached:
      return "NotReached";
    case VerifyVerdict::Malformed:
      return "Malformed";
  }
  return "Malformed";
}

VerifyOutcome VerifyRecording(std::string_view recordingText, std::int64_t claimedScore,
                              std::string_view claimedDay, std::string_view expectedVersion) {
  RunRecording r;
  std::string error;
  if (!RunRecording::Parse(recordingText, r, error))
    return {VerifyVerdict::Malformed, 0, "malformed recording: " + error};
  if (r.version != expectedVersion)
    return {VerifyVerdict::WrongVersion, 0,
            "recorded by version " + r.version + ", this is " + std::string(expectedVersion)};
  (void)claimedScore;
  (void)claimedDay;
  // Playing the game again comes next; until then nothing is accepted unseen.
  return {VerifyVerdict::NotReached, 0, "not replayed"};
}

}  // namespace app
