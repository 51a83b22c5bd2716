// Game time, read by behaviours. Values are for the frame (or the physics step) being run.
#pragma once

#include <functional>

namespace engine {

/// Seconds from a monotonic clock; tests pass a fake one.
using Clock = std::function<double()>;
Clock RealClock();

/// Clock values of the running engine (Engine::Current, a facade kept because game code reads
/// time without an object at hand). All in seconds. Main thread only; values change at the
/// start of each frame and, for time and deltaTime, inside each physics step. Without an
/// engine the getters read zeros and the setters do nothing lasting.
class Time {
 public:
  /// Scaled seconds since the engine started: the frame's time, or inside FixedUpdate and the
  /// physics callbacks of that step, the time of the step. Stops while timeScale is 0.
  static float time();
  /// Scaled seconds of this frame (at most a third of a second, however long the frame took);
  /// fixedDeltaTime inside FixedUpdate. 0 in the first frame and while timeScale is 0.
  static float deltaTime();
  /// Real seconds since the engine started, counted frame by frame; ignores timeScale.
  static float unscaledTime();
  /// Real seconds of this frame, not clamped; ignores timeScale.
  static float unscaledDeltaTime();
  /// Seconds of scaled time per physics step (0.02 by default: 50 steps a second).
  static float fixedDeltaTime();
  /// Sets the physics step length in seconds; values of 0 or less are ignored. Takes effect
  /// from the next frame.
  static void SetFixedDeltaTime(float seconds);
  /// How fast game time runs: 1 is normal speed, 0.5 half, 0 stops physics and scaled waits
  /// while unscaled fades and the interface go on.
  static float timeScale();
  /// Sets the time scale from the next frame on; negative values count as 0.
  static void SetTimeScale(float scale);
  /// Frames finished so far (0 during the first frame).
  static int frameCount();
  /// Real seconds since the program first asked, read from the clock at the call (not tied to
  /// frames or to an engine).
  static float realtimeSinceStartup();
};

/// The state behind Time, owned by the Engine.
struct TimeState {
  double time = 0;               ///< scaled seconds at the start of the frame
  double unscaledTime = 0;       ///< real seconds, frame by frame
  float deltaTime = 0;           ///< scaled seconds of the frame
  float unscaledDeltaTime = 0;   ///< real seconds of the frame
  float fixedDeltaTime = 0.02f;  ///< seconds per physics step
  /// Longest frame counted as game time, so a stall does not fast-forward the game.
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  double fixedTime = 0;         ///< scaled seconds at the current physics step
  double fixedAccumulator = 0;  ///< scaled time not yet consumed by physics steps
  bool inFixedStep = false;     ///< true while FixedUpdate and the physics step run
  int frameCount = 0;           ///< frames finished
};

}  // namespace engine
