// The verdict of a test "recording": words "reach N", "version V", "crash", "hang".
#pragma once

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "server/GameService.h"

namespace servertest {

// Reads the words in order, then tests the version before the score, so a wrong version wins over
// a short run. With a claim of 600, "reach 500" gives NotVerified with 500 and "reach 600" gives
// Success.
inline service::VerifyReply FakeVerdict(const service::VerifyRequest& r) {
  std::istringstream lines(r.recording);
  std::string word, version = r.expectedVersion;
  std::int64_t reached = 0;
  while (lines >> word) {
    // Ends the process at once, with no reply and no destructors run.
    if (word == "crash") std::_Exit(3);
    if (word == "hang") std::this_thread::sleep_for(std::chrono::hours(1));
    if (word == "reach") lines >> reached;
    if (word == "version") lines >> version;
  }
  if (version != r.expectedVersion)
    return {service::ServiceStatus::WrongVersion, 0, "recorded by " + version};
  if (reached < r.claimedScore) return {service::ServiceStatus::NotVerified, reached, "fell short"};
  return {service::ServiceStatus::Success, reached, {}};
}

}  // namespace servertest
