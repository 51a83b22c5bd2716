// --autoplay: a bot that plays like a player. It presses what the screens offer (Play, the
// tutorial's button, Continue, the shop), buys the cheapest upgrade it can afford at each visit
// of the shop and plays on from there; in a run it holds the finger while the way ahead
// is clear for as long as the squid needs to cross, and lets go otherwise. `hold` always holds.
// It uses no game randomness, so a seeded headless run plays the same game every time.
#pragma once

#include <optional>

#include <string>

#include "engine/core/Math.h"
#include "engine/core/System.h"

namespace engine {
class EngineContext;
}
namespace engine::ui {
class Button;
}

namespace app {

class Autoplay : public engine::System {
 public:
  enum class Mode { Careful, Hold };
  explicit Autoplay(Mode mode) : mode_(mode) {}

  /// Before Input delivers, so the bot's fingers join the frame they are made in.
  engine::SystemPhase phase() const override { return engine::SystemPhase::InputSource; }
  void ProcessInput() override;

  /// The careful bot's decision for a squid at (x, y) climbing at `speed`, with a body of
  /// `radius`: true to hold. Vehicles come from `engine`; `waited` is how long it has stood,
  /// `health` what it has left.
  static bool WayIsClear(engine::EngineContext& engine, float x, float y, float speed, float radius,
                         float waited, float health);

  /// Where a finger would press the button of that name, if the screen offers it now.
  static std::optional<engine::Vector2> OfferedButton(engine::EngineContext& engine,
                                                      const char* name);

 private:
  Mode mode_;
  bool holding_ = false;
  bool pressing_ = false;     // a menu tap is down
  int framesToNextTap_ = 30;  // screens animate in before their buttons can be pressed
  float stoodSince_ = -1;
  bool boughtThisVisit_ = false;

  bool PressOfferedButton(engine::EngineContext& engine);
  /// In the upgrades panel: select the cheapest affordable entry, buy it, then Play.
  bool ShopStep(engine::EngineContext& engine);
  /// A tap on `button` if a finger at its centre would press it.
  bool Press(engine::EngineContext& engine, const engine::ui::Button* button);
  /// Where a finger would press `button`, if it is shown, on top and interactable.
  static std::optional<engine::Vector2> PressPoint(engine::EngineContext& engine,
                                                   const engine::ui::Button* button);
  void Hold(bool hold);
};

}  // namespace app
