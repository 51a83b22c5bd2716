// Stands in for <SDL_image.h> above the engine, so that including it there fails the build.
#error "only src/engine may include SDL, Box2D, OpenAL or FluidSynth: use the engine's own types"
