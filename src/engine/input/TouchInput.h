// The component behaviours subscribe to for finger events.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/input/Finger.h"

namespace engine {

/// Put one on a scene object; behaviours subscribe to its events, typically in OnEnable, and
/// unsubscribe in OnDisable. While it is active and enabled, Input raises its events during
/// the input stage of each frame (before Update): down and up in the order they happened,
/// then one update per finger still down (also in the frame it went down). The active, enabled
/// ones are listed in engine.registry<TouchInput>(), in the order they were enabled.
class TouchInput : public Behaviour {
 public:
  FingerEvent onFingerDown;
  FingerEvent onFingerUp;
  FingerEvent onFingerUpdate;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
