/*
 * Delivers log lines to one process-wide sink, or to standard error when none is set. Write
 * filters by level before it takes the lock, which it shares with SetSink. A LogCapture installs
 * itself as the sink, and its destructor restores the one before.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

namespace engine {
namespace {
std::mutex& LogMutex() {
  static std::mutex m;
  return m;
}
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
std::atomic<int>& MinimumLevel() {
  // The environment is read once, on first use; the variable's presence counts, not its value.
  static std::atomic<int> level{std::getenv("SQUID_DEBUG") ? 0 : 1};
  return level;
}
const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Debug:
      return "debug";
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view area, std::string_view message) {
  if (static_cast<int>(level) < MinimumLevel().load()) return;
  // A message can quote outside data of any size; a line stays readable and the log bounded.
  std::string cut;
  // A message of 10000 bytes keeps its first 8192 and ends in "... (1808 more bytes)".
  if (message.size() > kMaxMessageBytes) {
    cut.assign(message.substr(0, kMaxMessageBytes));
    cut += "... (" + std::to_string(message.size() - kMaxMessageBytes) + " more bytes)";
    message = cut;
  }
  // Held while the sink runs, so a sink must not log or call SetSink itself: the mutex is not
  // recursive.
  std::lock_guard lock(LogMutex());
  if (CurrentSink()) {
    CurrentSink()(level, area, message);
    return;
  }
  std::fprintf(stderr, "%.*s: %s: %.*s\n", static_cast<int>(area.size()), area.data(),
               LevelName(level), static_cast<int>(message.size()), message.data());
}

Log::Sink Log::SetSink(Sink sink) {
  std::lock_guard lock(LogMutex());
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) {
  MinimumLevel() = static_cast<int>(level);
}

LogCapture::LogCapture() {
  previous_ = Log::SetSink([this](LogLevel, std::string_view area, std::string_view message) {
    text_.append(area).append(": ").append(message).append("\n");
  });
}

// Captures that overlap must end in reverse order, or one that has ended is put back as the sink.
LogCapture::~LogCapture() {
  Log::SetSink(std::move(previous_));
}

int LogCapture::Count(std::string_view s) const {
  int n = 0;
  for (auto pos = text_.find(s); pos != std::string::npos; pos = text_.find(s, pos + 1)) ++n;
  return n;
}

}  // namespace engine
