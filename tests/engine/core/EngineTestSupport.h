// A fake clock and helpers for driving the real frame loop frame by frame.
#pragma once

#include <memory>

#include "engine/core/Engine.h"

namespace enginetest {

/// An engine whose clock advances by a fixed step each frame.
struct FakeEngine {
  double now = 0;
  double step = 1.0 / 60.0;
  engine::Engine engine{[this] { return now; }};
  /// Advances the clock and runs frames.
  void Frames(int n = 1) {
    for (int i = 0; i < n; ++i) {
      now += step;
      engine.RunFrame();
    }
  }
};

}  // namespace enginetest
