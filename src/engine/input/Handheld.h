// The device's haptic feedback.
#pragma once

#include <functional>

namespace engine {

/// Static like the platform service it stands for. Main thread only.
class Handheld {
 public:
  /// The default vibration: a short rumble of every connected gamepad; nothing without one
  /// (a desktop has no motor of its own).
  static void Vibrate();
  /// Replaces what Vibrate does (tests); an empty function restores the rumble.
  static void SetVibrateHandler(std::function<void()> handler);
};

}  // namespace engine
