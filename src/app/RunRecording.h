// One game as it can be played again, from its first load of the "Game" scene to its game
// over, and the squid's track for its ghost. Text, one item a line:
//   squid-run 1
//   version <game version>
//   day <YYYY-MM-DD>          only for a daily game
//   world <world seed of the first run>
//   random <the engine generator's state at the first load>
//   clock <time> <fixedTime> <fixedAccumulator> <unscaledTime> <frameCount>   the engine's
//                             clock at the first load, so timers fall on the same frames
//   score <the game's distance at game over, rounded down>
//   frames <frames from the first load to game over>
//   save <the player's save text at the first load, base64>
//   <frame> dt|down|move|up|hold|release|nav|hover|key ...   input, as replays write it
//   <frame> at <x> <y>        the squid's world position at play start and whenever it moves
//   end
// Frames count from the first load (frame 0 is the first frame of the game's first scene).
// A dt line is written only when the delta time differs from the previous frame's: a frame
// without one repeats the last (frame 0 always has one). Lines in the body never go back in
// frames; blank lines and '#' comments are ignored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Replay.h"
#include "engine/core/Math.h"

namespace app {

/// The squid's world position from a frame on.
struct TrackPoint {
  std::int64_t frame = 0;
  engine::Vector2 position{};
};

/// The engine clock's state at a game's first load (TimeState's fields).
struct RecordedClock {
  double time = 0, fixedTime = 0, fixedAccumulator = 0, unscaledTime = 0;
  std::int64_t frameCount = 0;
};

struct RunRecording {
  /// About half an hour of play in a window (a dt line and a track line most frames); the game
  /// service takes no larger one, so the recorder drops a game that outgrows it.
  static constexpr std::size_t kMaxBytes = 4u << 20;
  /// Four hours at 60 frames a second.
  static constexpr std::int64_t kMaxFrames = 4 * 60 * 60 * 60;

  std::string version;
  /// "YYYY-MM-DD" for a daily game, else empty.
  std::string day;
  std::uint64_t world = 0;
  /// The generator's state as std::mt19937_64 writes it to a stream.
  std::string random;
  RecordedClock clock;
  std::int64_t score = 0;
  std::int64_t frames = 0;
  /// The save text itself (base64 only in the file).
  std::string save;
  /// Input in frame order; Dt events only where the delta time changes.
  std::vector<ReplayEvent> input;
  /// The squid's track in frame order.
  std::vector<TrackPoint> track;

  /// The whole recording as text (what Parse accepts).
  std::string ToText() const;
  /// Reads a recording; false with "line N: why" in error for anything malformed: too large,
  /// an unknown or repeated header, a missing one, frames going back or past `frames`, a
  /// position that is not finite, no "end".
  static bool Parse(std::string_view text, RunRecording& out, std::string& error);
};

/// Encodes bytes as base64 (standard alphabet, padded).
std::string EncodeBase64(std::string_view bytes);
/// Decodes base64; false for anything that is not (no whitespace allowed).
bool DecodeBase64(std::string_view text, std::string& out);

}  // namespace app
