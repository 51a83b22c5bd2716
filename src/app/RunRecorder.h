// Records every game in memory: from each new game's first load of "Game" (its generator
// state, clock and save text there) through its input and the squid's track to its game over.
// The finished recording goes to the engine's GameWatcher (for the score submission) and to
// onFinished (the ghost store). Steady play allocates only as the recording's vectors grow.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "app/RunRecording.h"
#include "engine/core/Object.h"
#include "engine/core/System.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

class Game;
class GameWatcher;
namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace app {

class RunRecorder : public engine::System {
 public:
  /// The clock the engine should use: `clock`, with each reading counted as a frame.
  engine::Clock Wrap(engine::Clock clock);
  /// Adds the GameWatcher service and listens to scene changes. Call once, before the first
  /// scene loads.
  void Attach(engine::Engine& engine);
  /// Give it every record Input makes (Input has one recorder; the application shares it).
  void Record(const engine::Input::Record& r);
  /// The verifier's start: the next game begins from this recording's generator state and
  /// clock instead of the engine's own.
  void ImposeStart(const RunRecording& start) { imposed_ = &start; }

  /// The last finished game, or nullptr.
  const RunRecording* LastFinished() const { return finished_ ? &*finished_ : nullptr; }
  /// Whether a game is being recorded now.
  bool recording() const { return recording_; }
  /// Frames of the game in progress so far.
  std::int64_t frame() const { return frame_; }
  /// Called with each finished recording, after the GameWatcher has it.
  std::function<void(const RunRecording&)> onFinished;

  engine::SystemPhase phase() const override { return engine::SystemPhase::Tools; }
  void EndOfFrame() override;

 private:
  void SceneChanging(const std::string& scene);
  void Begin();
  void Finish(float distance);
  void Drop();

  engine::Engine* engine_ = nullptr;
  GameWatcher* watcher_ = nullptr;
  const RunRecording* imposed_ = nullptr;
  RunRecording current_;
  std::optional<RunRecording> finished_;
  bool recording_ = false;
  bool worldKnown_ = false;
  std::int64_t frame_ = -1;
  double lastReading_ = 0;
  bool anyReading_ = false;
  double lastDt_ = -1;
  std::size_t bytes_ = 0;
  engine::Weak<Game> game_;
  bool haveTrack_ = false;
  engine::Vector2 lastAt_{};
};

}  // namespace app
