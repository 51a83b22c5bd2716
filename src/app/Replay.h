// The input a game received, one event a line, so a run can be played again exactly:
//   <frame> dt <seconds>        the frame's delta time (written for every frame)
//   <frame> down <x> <y>        a finger goes down at a screen point (reference pixels)
//   <frame> move <x> <y>        the finger moves
//   <frame> up [<x> <y> [cancel]]  the finger is lifted (where; cancel: the window lost focus)
//   <frame> hold key|pad        the space bar or a gamepad's A goes down as a finger
//   <frame> release key|pad     and comes up
//   <frame> nav up|down|left|right|submit   a menu navigation key (arrows, Enter, d-pad)
//   <frame> hover <x> <y>       the pointer moves with no button down
//   <frame> key <SDL key name>  a key that is not a finger (Escape, F3, "Left Shift"), or
//                               FocusLost: the window lost focus or was minimized
// Points are reference pixels on the 1080 x 1920 screen. Lines starting with '#' and blank
// lines are ignored.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace app {

struct ReplayEvent {
  enum class Type { Dt, Down, Move, Up, Key, Hold, Release, Nav, Hover };
  std::int64_t frame = 0;
  Type type = Type::Dt;
  engine::Vector2 position{};
  double dt = 0;
  std::string key;
  bool placed = false;  // Up: position says where the finger was lifted
  bool cancel = false;  // Up: lifted because the window lost focus
  bool pad = false;     // Hold, Release: a gamepad's button rather than the space bar
  engine::NavigationKey nav = engine::NavigationKey::Submit;
};

/// One event as its line (no newline).
std::string FormatReplayEvent(const ReplayEvent& e);
/// Parses one line; nullopt for comments and blank lines; error set (with what is wrong) for a
/// malformed line.
std::optional<ReplayEvent> ParseReplayLine(const std::string& line, std::string& error);

/// The event an input record stands for at `frame`; nullopt for what replays do not keep (a
/// held key's moves).
std::optional<ReplayEvent> ReplayEventOf(const engine::Input::Record& r, std::int64_t frame);
/// Hands one event to Input as the devices would (Dt events do nothing). Call it from a system
/// of the InputSource phase.
void InjectReplayEvent(const ReplayEvent& e);

/// A whole replay, in file order (frames never go backwards).
struct Replay {
  /// A replay is a few lines a frame; anything far larger is not one.
  static constexpr std::uintmax_t kMaxBytes = 256ull << 20;
  std::vector<ReplayEvent> events;
  /// Reads a regular file of at most kMaxBytes; false with a message naming the file and line
  /// when it cannot be used.
  static bool Load(const std::string& path, Replay& out, std::string& error);
  /// Reads a replay's text; messages name it as `name`.
  static bool Parse(std::string_view text, const std::string& name, Replay& out,
                    std::string& error);
};

/// Writes the input a game receives (`--record FILE`): each frame's delta time from the clock it
/// wraps, and every event Input delivers. Lines are flushed as they are written, so a crash
/// keeps the run that led to it.
class ReplayRecorder {
 public:
  explicit ReplayRecorder(const std::string& path);
  bool ok() const { return static_cast<bool>(out_); }
  /// The clock the engine should use: `clock`, with every reading written as a frame's dt.
  engine::Clock Wrap(engine::Clock clock);
  /// Writes every event `input` delivers, at the frame of the last clock reading.
  void Listen(engine::Input& input);
  /// Writes one record (for a caller that shares Input's recorder with another listener).
  void Record(const engine::Input::Record& r);

 private:
  std::ofstream out_;
  std::int64_t frame_ = -1;
  double last_ = 0;
  void Write(const ReplayEvent& e);
};

/// Plays a replay (`--replay FILE`): a clock that repeats the recorded delta times and a system
/// that injects the recorded events at their frames. Add it before Input. Past the end of the
/// file frames run at 1/60 s and nobody touches the screen.
class ReplayPlayer : public engine::System {
 public:
  explicit ReplayPlayer(Replay replay) : replay_(std::move(replay)) {}
  engine::Clock Clock();
  engine::SystemPhase phase() const override { return engine::SystemPhase::InputSource; }
  void ProcessInput() override;

 private:
  Replay replay_;
  std::size_t nextDt_ = 0, nextEvent_ = 0;
  std::int64_t frame_ = -1;
  double now_ = 0;
};

}  // namespace app
