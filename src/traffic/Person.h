// A pedestrian: a body that walks through the screen-edge walls like the traffic does.
#pragma once

#include "engine/core/Component.h"

/// No rule of the world places pedestrians; scenes that want them make them. Main thread only.
class Person : public engine::Behaviour {
 public:
  /// Ignores contacts with the four screen-edge walls.
  void Start() override;
};
