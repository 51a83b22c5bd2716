#include "engine/core/Assert.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace engine::detail {

bool AssertFailed(std::string_view area, std::string_view message, const char* condition,
                  const char* file, int line) {
  const std::string where =
      std::string(" (") + condition + " at " + file + ":" + std::to_string(line) + ")";
  if constexpr (kFatalAsserts) {
    // Straight to standard error too: a test's log capture must not swallow the reason.
    std::fprintf(stderr, "%.*s: assert: %.*s%s\n", static_cast<int>(area.size()), area.data(),
                 static_cast<int>(message.size()), message.data(), where.c_str());
    std::fflush(stderr);
    std::abort();
  }
  // One line per call site: a fault in a frame step must not fill the log.
  static std::mutex mutex;
  static std::set<std::pair<const char*, int>> reported;
  {
    std::lock_guard lock(mutex);
    if (!reported.insert({file, line}).second) return false;
  }
  Log::Error(area, std::string(message) + where + "; further reports from here are dropped");
  return false;
}

}  // namespace engine::detail
