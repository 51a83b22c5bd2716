#include "engine/input/Handheld.h"

#include <SDL.h>

namespace engine {
namespace {

std::function<void()>& Handler() {
  static std::function<void()> handler;
  return handler;
}

// Short and light, like a phone's tap: felt on a contact, not a shake.
constexpr Uint16 kLowMotor = 0x5000, kHighMotor = 0x9000;
constexpr Uint32 kMilliseconds = 60;

}  // namespace

void Handheld::Vibrate() {
  if (Handler()) {
    Handler()();
    return;
  }
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return;
  // Only pads already opened (the input system opens them as they connect).
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
    if (pad) SDL_GameControllerRumble(pad, kLowMotor, kHighMotor, kMilliseconds);
  }
}

void Handheld::SetVibrateHandler(std::function<void()> handler) {
  Handler() = std::move(handler);
}

}  // namespace engine
