// The input a game received, one event a line, so a run can be played again exactly:
//   <frame> dt <seconds>        the frame's delta time (written for every frame)
//   <frame> down <x> <y>        a finger goes down at a screen point (reference pixels)
//   <frame> move <x> <y>        the finger moves
//   <frame> up                  the finger is lifted
//   <frame> key <SDL key name>  a key that is not a finger (Escape, F3, F11)
// Lines starting with '#' and blank lines are ignored.
#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"

namespace engine {
class Input;
}

namespace app {

struct ReplayEvent {
  enum class Type { Dt, Down, Move, Up, Key };
  std::int64_t frame = 0;
  Type type = Type::Dt;
  engine::Vector2 position{};
  double dt = 0;
  std::string key;
};

/// One event as its line (no newline).
std::string FormatReplayEvent(const ReplayEvent& e);
/// Parses one line; nullopt for comments and blank lines; error set (with what is wrong) for a
/// malformed line.
std::optional<ReplayEvent> ParseReplayLine(const std::string& line, std::string& error);

/// A whole replay, in file order (frames never go backwards).
struct Replay {
  std::vector<ReplayEvent> events;
  /// Reads a file; false with a message naming the file and line when it cannot be used.
  static bool Load(const std::string& path, Replay& out, std::string& error);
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
  void ProcessInput() override;

 private:
  Replay replay_;
  std::size_t nextDt_ = 0, nextEvent_ = 0;
  std::int64_t frame_ = -1;
  double now_ = 0;
};

}  // namespace app
