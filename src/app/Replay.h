// The input a game received, one event a line, so a run can be played again exactly:
//   <frame> dt <seconds>        the frame's delta time (written for every frame)
//   <frame> down <x> <y>        a finger goes down at a screen point (reference pixels)
//   <frame> move <x> <y>        the finger moves
//   <frame> up                  the finger is lifted
//   <frame> key <SDL key name>  a key that is not a finger (Escape, F3, F11)
// Lines starting with '#' and blank lines are ignored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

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

}  // namespace app
