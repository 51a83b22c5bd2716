// Game time, read by behaviours. Values are for the frame (or the physics step) being run.
#pragma once

namespace engine {

/// Clock values of the running engine; main thread only.
class Time {
 public:
  /// Scaled seconds since start; during FixedUpdate the time of the physics step.
  static float time();
  /// Scaled seconds of this frame; fixedDeltaTime inside FixedUpdate.
  static float deltaTime();
  static float unscaledTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static void SetFixedDeltaTime(float seconds);
  /// 1 is normal speed; 0 stops physics and scaled waits while unscaled fades go on.
  static float timeScale();
  static void SetTimeScale(float scale);
  /// Frames run so far.
  static int frameCount();
  /// Real seconds since the engine started (not tied to frames).
  static float realtimeSinceStartup();
};

/// The state behind Time, owned by the Engine.
struct TimeState {
  double time = 0;
  double unscaledTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  float timeScale = 1;
  double fixedTime = 0;
  double fixedAccumulator = 0;
  bool inFixedStep = false;
  int frameCount = 0;
};

}  // namespace engine
