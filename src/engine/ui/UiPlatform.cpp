#include "engine/ui/UiPlatform.h"

#include "engine/core/EngineContext.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"

namespace engine::ui {

// The only place the interface reaches for the engine's systems.
Renderer* FindRenderer(EngineContext& engine) {
  return engine.GetService<Renderer>();
}

Input* FindInput(EngineContext& engine) {
  return engine.GetService<Input>();
}

}  // namespace engine::ui
