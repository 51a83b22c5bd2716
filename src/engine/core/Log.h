// The diagnostic log: one line per message, prefixed by its area ("PHYSICS: ...").
#pragma once

#include <cstddef>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view area, std::string_view message)>;
  /// Longest message a line carries; the rest is cut and counted.
  static constexpr std::size_t kMaxMessageBytes = 8192;

  /// Writes one line to the current sink (standard error by default), the message cut at
  /// kMaxMessageBytes. Any thread.
  static void Write(LogLevel level, std::string_view area, std::string_view message);
  static void Info(std::string_view area, std::string_view message) {
    Write(LogLevel::Info, area, message);
  }
  static void Warning(std::string_view area, std::string_view message) {
    Write(LogLevel::Warning, area, message);
  }
  static void Error(std::string_view area, std::string_view message) {
    Write(LogLevel::Error, area, message);
  }
  static void Debug(std::string_view area, std::string_view message) {
    Write(LogLevel::Debug, area, message);
  }

  /// Replaces the sink; an empty function restores standard error. Returns the previous one.
  static Sink SetSink(Sink sink);
  /// Lines below this level are dropped (Info by default; Debug with SQUID_DEBUG set).
  static void SetMinimumLevel(LogLevel level);
};

/// Collects log lines for the lifetime of the object (tests use it to check what was said).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& Text() const { return text_; }
  bool Contains(std::string_view s) const { return text_.find(s) != std::string::npos; }
  int Count(std::string_view s) const;

 private:
  std::string text_;
  Log::Sink previous_;
};

}  // namespace engine
