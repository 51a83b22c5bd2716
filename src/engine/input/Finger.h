// One finger on the screen, and the event that reports it to listeners.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// A finger (or the mouse button, space bar or gamepad button standing in for one).
struct Finger {
  /// Small number, unique among the fingers down at the same time; reused after release.
  int index = 0;
  /// Reference pixels of the viewport, (0, 0) bottom-left, y up (Camera's screen points).
  Vector2 screenPosition;
  /// Where it went down, same units.
  Vector2 startScreenPosition;
  /// Went down on an interactive part of the interface (decided by Input's interface hit test;
  /// false while none is set).
  bool startedOverUI = false;
  /// Unscaled seconds since it went down.
  float age = 0;
};

/// A list of handlers called in the order they were added. Handlers may add or remove
/// handlers while it runs; removed ones are not called any more, added ones from the next
/// time. Main thread only.
class FingerEvent {
 public:
  using Handler = std::function<void(const Finger&)>;
  /// Returns an id for RemoveListener.
  int AddListener(Handler handler);
  void RemoveListener(int id);
  void Invoke(const Finger& finger);
  int listenerCount() const { return static_cast<int>(handlers_.size()); }

 private:
  // Shared, so a call can hold on to its handler while it removes itself without copying it.
  std::vector<std::pair<int, std::shared_ptr<Handler>>> handlers_;
  int next_ = 1;
};

}  // namespace engine
