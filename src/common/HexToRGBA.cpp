/*
 * Turns hex colour literals into float colours, falling back to opaque white. A string that fails
 * the length, '#' or digit test goes through ReportOnce, which shares a mutex-guarded set of
 * strings already logged among all callers.
 */
#include "common/HexToRGBA.h"

#include <mutex>
#include <set>
#include <string>

#include "engine/core/Log.h"

namespace {
// Gives -1 for a character that is no hex digit, which the caller tests before combining a pair.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Colours are converted every frame in places (the colour cycle), so a bad literal would
// otherwise flood the log.
void ReportOnce(std::string_view hexString) {
  constexpr std::size_t kMaxRemembered = 64;
  static std::mutex mutex;
  static std::set<std::string, std::less<>> reported;
  {
    std::lock_guard lock(mutex);
    if (reported.find(hexString) != reported.end()) return;
    if (reported.size() < kMaxRemembered) reported.emplace(hexString);
  }
  engine::Log::Warning("COLOR", "malformed colour '" + std::string(hexString) +
                                    "' (want #RRGGBB or #RRGGBBAA); using white");
}
}  // namespace

engine::Color HexToRGBA(std::string_view hexString) {
  // The size is tested first, so front() is never called on an empty view.
  const bool wellFormed =
      (hexString.size() == 7 || hexString.size() == 9) && hexString.front() == '#';
  float channels[4] = {1, 1, 1, 1};
  if (wellFormed) {
    for (std::size_t i = 1, c = 0; i < hexString.size(); i += 2, ++c) {
      const int hi = HexDigit(hexString[i]);
      const int lo = HexDigit(hexString[i + 1]);
      if (hi < 0 || lo < 0) {
        ReportOnce(hexString);
        return engine::Color::White();
      }
      // "80" gives 8 * 16 + 0 = 128, so about 0.502; with three pairs alpha keeps its initial 1.
      channels[c] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
  }
  ReportOnce(hexString);
  return engine::Color::White();
}
