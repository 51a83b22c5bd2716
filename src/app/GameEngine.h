// The game's engine as every way of playing it makes it (the window, headless runs, the
// verifier): physics, the renderer, input, the preference flush, the online pump, the run
// recorder, the game's services and its scenes.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/RunRecorder.h"
#include "engine/core/System.h"
#include "engine/input/Input.h"
#include "run/GameWatcher.h"
#include "services/OnlineService.h"

namespace engine {
class Engine;
class Renderer;
}  // namespace engine

namespace app {

/// Writes the preference store at the end of every frame, after the frame's changes.
class PrefsFlush : public engine::System {
 public:
  engine::SystemPhase phase() const override { return engine::SystemPhase::Storage; }
  void EndOfFrame() override;
};

/// The systems a game's engine runs that must outlive it (objects destroyed with the engine
/// still reach them). Make this first; the engine's clock goes through recorder.Wrap.
struct GameSystems {
  PrefsFlush prefs;
  services::OnlineServicePump onlinePump;
  RunRecorder recorder;
};

struct GameEngineOptions {
  /// Systems that make input (a replay, the bot), in order; they run before Input.
  std::vector<engine::System*> inputSources;
  /// Also hears every input record (a --record file).
  std::function<void(const engine::Input::Record&)> alsoRecord;
  /// Make the game's sounds, and play them on a device.
  bool sounds = true;
  bool soundDevice = true;
  bool showFrameTimes = false;
  /// Loads take the same frames on every machine (simulated clocks, replays, recordings).
  bool waitForLoads = true;
};

/// Adds everything but the first scene to `engine` (made with recorder.Wrap's clock); returns
/// its Input.
engine::Input& BuildGameEngine(engine::Engine& engine, GameSystems& systems,
                               std::unique_ptr<engine::Renderer> renderer,
                               const GameEngineOptions& options);

/// Keeps each finished game as its world's ghost in the profile (when it is the best there) and
/// hands the game the ghost of the world it plays, while the "Ghost" setting is on.
void ServeGhosts(engine::Engine& engine, GameSystems& systems, const std::string& profileDir);
/// Keeps a recording made elsewhere (the day's top run, downloaded) as its world's ghost; with
/// raceThis it replaces the one kept whatever their scores. False when it could not be kept.
bool PutGhost(const std::string& profileDir, const RunRecording& recording, bool raceThis);
/// A recording's track as its ghost climbs it: frames from its play start.
GhostTrack TrackOf(const RunRecording& r);
/// The ghost track of a world from the profile; an unreadable file is set aside (one log line).
std::optional<GhostTrack> LoadGhost(const std::string& profileDir, std::uint64_t world);

}  // namespace app
