// The analytics service: named events with typed parameters, kept as JSON lines in the profile.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

/// One event parameter: a string, a 32-bit int, a float or a bool. Doubles are kept as floats.
class AnalyticsValue {
 public:
  using Variant = std::variant<std::string, int, float, bool>;
  /// Implicit from each parameter type, so parameters read {{"gamesPlayed", 3}}.
  AnalyticsValue(const char* v)
      : value_(std::string(v ? v : "")) {}                        // NOLINT: implicit for {"k", "v"}
  AnalyticsValue(std::string v) : value_(std::move(v)) {}         // NOLINT
  AnalyticsValue(std::string_view v) : value_(std::string(v)) {}  // NOLINT
  AnalyticsValue(int v) : value_(v) {}                            // NOLINT
  AnalyticsValue(float v) : value_(v) {}                          // NOLINT
  AnalyticsValue(double v) : value_(static_cast<float>(v)) {}     // NOLINT
  AnalyticsValue(bool v) : value_(v) {}                           // NOLINT
  /// The value held.
  const Variant& Get() const { return value_; }
  bool operator==(const AnalyticsValue&) const = default;

 private:
  Variant value_;
};

/// Parameters of one event by name.
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

/// One event as it was sent.
struct AnalyticsEvent {
  std::string name;        ///< the custom name, or one of the standard names below
  bool standard = false;   ///< one of the standard events rather than a custom one
  AnalyticsParams params;  ///< including the level or screen name of standard events
};

/// The local analytics backend. Every event becomes one line of analytics.jsonl in the profile
/// folder: {"time":"2026-12-23T10:45:12.345Z","event":"gamesPlayed","standard":false,
/// "params":{"gamesPlayed":3}}. Without Open events are only kept in memory (RecentEvents).
/// A failed write is logged once (until writing works again) and never reaches the caller.
/// Main thread (calls are serialised, so other threads do no harm).
class Analytics {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";
  /// Past this size the log rotates to kFileName + ".1" (one older generation is kept).
  static constexpr std::uintmax_t kMaxFileBytes = 4u << 20;
  static constexpr const char* kGameStart = "game_start";
  static constexpr const char* kGameOver = "game_over";
  static constexpr const char* kScreenVisit = "screen_visit";
  static constexpr const char* kTutorialStart = "tutorial_start";
  static constexpr const char* kTutorialComplete = "tutorial_complete";
  static constexpr const char* kLevelName = "level_name";    ///< parameter of kGameOver
  static constexpr const char* kScreenName = "screen_name";  ///< parameter of kScreenVisit

  /// Appends events to directory/analytics.jsonl from now on (an empty directory: memory only).
  /// At start-up; creates the file.
  static void Open(const std::string& directory);
  /// Stops writing to the file. At exit.
  static void Close();

  /// A named event of the game's own, e.g. CustomEvent("gamesPlayed", {{"gamesPlayed", 3}}).
  static void CustomEvent(std::string_view name, const AnalyticsParams& params = {});
  /// The standard event for the start of play.
  static void GameStart(const AnalyticsParams& params = {});
  /// The standard event for the end of a game, with the name of the level it ended in.
  static void GameOver(std::string_view levelName, const AnalyticsParams& params = {});
  /// The standard event for showing a screen, e.g. ScreenVisit("frontendScreen").
  static void ScreenVisit(std::string_view screenName, const AnalyticsParams& params = {});
  /// The standard event for showing the tutorial.
  static void TutorialStart(const AnalyticsParams& params = {});
  /// The standard event for the tutorial being dismissed.
  static void TutorialComplete(const AnalyticsParams& params = {});

  /// How many events RecentEvents keeps.
  static constexpr size_t kRecentEvents = 256;
  /// The last events sent, oldest first, whether or not a file is open (tests of the callers
  /// read them).
  static std::vector<AnalyticsEvent> RecentEvents();
  /// Closes the file and forgets the recent events. Tests only.
  static void ResetForTests();
};
