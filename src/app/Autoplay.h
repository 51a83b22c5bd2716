// --autoplay: a bot that plays like a player. It presses what the screens offer (Play, the
// tutorial's button, Continue, Play again) and, in a run, holds the finger while the way ahead
// is clear for as long as the squid needs to cross, and lets go otherwise. `hold` always holds.
// It uses no game randomness, so a seeded headless run plays the same game every time.
#pragma once

#include <string>

#include "engine/core/System.h"

namespace app {

class Autoplay : public engine::System {
 public:
  enum class Mode { Careful, Hold };
  explicit Autoplay(Mode mode) : mode_(mode) {}

  /// Before Input delivers, so the bot's fingers join the frame they are made in.
  void ProcessInput() override;

  /// The careful bot's decision for a squid at (x, y) climbing at `speed`, with a body of
  /// `radius`: true to hold. Vehicles come from `engine`; `waited` is how long it has stood,
  /// `health` what it has left.
  static bool WayIsClear(engine::Engine& engine, float x, float y, float speed, float radius,
                         float waited, float health);

 private:
  Mode mode_;
  bool holding_ = false;
  bool pressing_ = false;     // a menu tap is down
  int framesToNextTap_ = 30;  // screens animate in before their buttons can be pressed
  float stoodSince_ = -1;

  bool PressOfferedButton(engine::Engine& engine);
  void Hold(bool hold);
};

}  // namespace app
