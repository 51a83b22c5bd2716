#include "services/Analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"

namespace {

using engine::Log;
using nlohmann::json;
constexpr std::string_view kArea = "ANALYTICS";

struct Sink {
  std::mutex mutex;
  std::string path;  // empty: memory only
  int fd = -1;
  std::uintmax_t size = 0;  // bytes in the open file
  bool failing = false;     // the last write failed (already logged)
  std::deque<AnalyticsEvent> recent;
};

Sink& TheSink() {
  static Sink sink;
  return sink;
}

std::string Timestamp() {
  auto now = std::chrono::system_clock::now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[40];
  size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + n, sizeof text - n, ".%03dZ", static_cast<int>(ms.count()));
  return text;
}

json FloatToJson(float f) {
  if (!std::isfinite(f)) return nullptr;
  // The shortest text that reads back as this float, so 0.1f is logged as 0.1.
  char text[32];
  auto end = std::to_chars(text, text + sizeof text, f).ptr;
  return std::strtod(std::string(text, end).c_str(), nullptr);
}

json ValueToJson(const AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> json {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, float>)
          return FloatToJson(v);
        else
          return v;
      },
      value.Get());
}

void CloseLocked(Sink& s) {
  if (s.fd >= 0) ::close(s.fd);
  s.fd = -1;
}

void Fail(Sink& s, int error, const std::string& what) {
  if (!s.failing)
    Log::Error(kArea, what + ": " + std::strerror(error) +
                          "; events are dropped until writing works again");
  s.failing = true;
  CloseLocked(s);
}

bool OpenLocked(Sink& s) {
  if (s.fd >= 0) return true;
  // Non-blocking, so a pipe under the log's name fails at once instead of waiting for a reader.
  // Never through a link: the game would append to, and chmod, whatever it points at.
  s.fd = ::open(s.path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW,
                0600);
  if (s.fd < 0) {
    Fail(s, errno, "cannot open " + s.path);
    return false;
  }
  struct stat st;
  if (::fstat(s.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(s, EINVAL, "cannot use " + s.path + " (not a file)");
    return false;
  }
  // The log is the player's own; one made by an older build may still be readable by others.
  ::fchmod(s.fd, S_IRUSR | S_IWUSR);
  s.size = static_cast<std::uintmax_t>(st.st_size);
  return true;
}

// Years of play must not fill the disk: past its size the log becomes the one older
// generation (".1", replacing the previous one) and a new one starts.
void RotateIfFull(Sink& s, std::size_t adding) {
  if (s.size + adding <= Analytics::kMaxFileBytes || s.size == 0) return;
  CloseLocked(s);
  const std::string older = s.path + ".1";
  if (std::rename(s.path.c_str(), older.c_str()) != 0)
    Log::Warning(kArea, "cannot rotate " + s.path + ": " + std::strerror(errno));
  else
    ::chmod(older.c_str(), S_IRUSR | S_IWUSR);
}

void AppendLocked(Sink& s, const std::string& line) {
  if (s.path.empty() || !OpenLocked(s)) return;
  RotateIfFull(s, line.size());
  if (!OpenLocked(s)) return;
  // One write per line, so a crash never leaves half a line in front of the next one.
  const char* data = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(s.fd, data, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(s, n == 0 ? EIO : errno, "cannot append to " + s.path);
      return;
    }
    data += n;
    left -= static_cast<size_t>(n);
    s.size += static_cast<std::uintmax_t>(n);
  }
  if (s.failing) Log::Info(kArea, "writing " + s.path + " works again");
  s.failing = false;
}

void Send(std::string_view name, bool standard, AnalyticsParams params) {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  try {
    json jsonParams = json::object();
    for (const auto& [key, value] : params) jsonParams[key] = ValueToJson(value);
    json line = {{"time", Timestamp()},
                 {"event", std::string(name)},
                 {"standard", standard},
                 {"params", std::move(jsonParams)}};
    // Replace bytes that are not UTF-8 instead of throwing: the event matters more.
    AppendLocked(s, line.dump(-1, ' ', false, json::error_handler_t::replace) + "\n");
    s.recent.push_back({std::string(name), standard, std::move(params)});
    if (s.recent.size() > Analytics::kRecentEvents) s.recent.pop_front();
  } catch (const std::exception& e) {
    Log::Error(kArea, std::string("dropped event ") + std::string(name) + ": " + e.what());
  }
}

AnalyticsParams With(AnalyticsParams params, const char* key, std::string_view value) {
  params.insert_or_assign(key, AnalyticsValue(value));
  return params;
}

}  // namespace

void Analytics::Open(const std::string& directory) {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  s.failing = false;
  s.path.clear();
  if (directory.empty()) return;
  s.path = (std::filesystem::path(directory) / kFileName).string();
  OpenLocked(s);
}

void Analytics::Close() {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  s.path.clear();
}

void Analytics::CustomEvent(std::string_view name, const AnalyticsParams& params) {
  Send(name, false, params);
}
void Analytics::GameStart(const AnalyticsParams& params) {
  Send(kGameStart, true, params);
}
void Analytics::GameOver(std::string_view levelName, const AnalyticsParams& params) {
  Send(kGameOver, true, With(params, kLevelName, levelName));
}
void Analytics::ScreenVisit(std::string_view screenName, const AnalyticsParams& params) {
  Send(kScreenVisit, true, With(params, kScreenName, screenName));
}
void Analytics::TutorialStart(const AnalyticsParams& params) {
  Send(kTutorialStart, true, params);
}
void Analytics::TutorialComplete(const AnalyticsParams& params) {
  Send(kTutorialComplete, true, params);
}

std::vector<AnalyticsEvent> Analytics::RecentEvents() {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  return {s.recent.begin(), s.recent.end()};
}

void Analytics::ResetForTests() {
  Sink& s = TheSink();
  std::lock_guard lock(s.mutex);
  CloseLocked(s);
  s.path.clear();
  s.failing = false;
  s.recent.clear();
}
