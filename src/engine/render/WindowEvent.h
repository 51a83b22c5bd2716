// What a window event is on the desktop: SDL's. For the engine's platform backends only, so
// that the public headers name the event without SDL.
#pragma once

#include <SDL.h>

namespace engine {

struct WindowEvent {
  SDL_Event sdl;
};

}  // namespace engine
