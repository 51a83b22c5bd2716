// Plays a recorded game again headless in a fresh engine, as the verifier does; tests watch it
// frame by frame.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/RunRecording.h"
#include "run/GameWatcher.h"

namespace engine {
class Engine;
}

namespace app {

struct PlaybackHooks {
  /// The ghost the game races (none by default, as in verification).
  std::function<std::optional<GhostTrack>(std::uint64_t worldSeed)> ghostFor;
  /// Called after every frame of the game.
  std::function<void(engine::Engine&)> afterFrame;
  /// Draw every frame at 1080 x 1920 offscreen (for measuring), instead of drawing nothing.
  bool drawn = false;
};

/// Plays `r` with the preferences opened on `profileDir` (closed again before returning): the
/// replayed game's own recording, or nullopt when it was not over by the recording's frames and
/// a small margin. framesPlayed says how far it went.
std::optional<RunRecording> PlayRecording(const RunRecording& r, const std::string& profileDir,
                                          const PlaybackHooks& hooks, std::int64_t& framesPlayed);

}  // namespace app
