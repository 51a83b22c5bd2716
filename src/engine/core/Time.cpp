/*
 * Answers the static clock queries from the current engine's TimeState, or from a blank one when
 * no engine exists. Nothing here advances time; during a physics step the scaled time and delta
 * come from the step's own fields.
 */
#include "engine/core/Time.h"

#include <chrono>

#include "engine/core/Engine.h"

namespace engine {
namespace {
// Without an engine the clock reads its defaults and a setter's change lasts only for the call.
TimeState& State() {
  Engine* e = Engine::TryCurrent();
  if (e) return e->time();
  static TimeState none;
  none = TimeState{};
  return none;
}
}  // namespace

float Time::time() {
  const TimeState& s = State();
  return static_cast<float>(s.inFixedStep ? s.fixedTime : s.time);
}
float Time::deltaTime() {
  const TimeState& s = State();
  return s.inFixedStep ? s.fixedDeltaTime : s.deltaTime;
}
float Time::unscaledTime() {
  return static_cast<float>(State().unscaledTime);
}
float Time::unscaledDeltaTime() {
  return State().unscaledDeltaTime;
}
float Time::fixedDeltaTime() {
  return State().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float seconds) {
  // The comparison is false for NaN as well, so a NaN length leaves the old step in place.
  if (seconds > 0) State().fixedDeltaTime = seconds;
}
float Time::timeScale() {
  return State().timeScale;
}
void Time::SetTimeScale(float scale) {
  State().timeScale = scale < 0 ? 0 : scale;
}
int Time::frameCount() {
  return State().frameCount;
}
float Time::realtimeSinceStartup() {
  // Set once, by the first call, which therefore returns about 0.
  static const auto start = std::chrono::steady_clock::now();
  return std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace engine
