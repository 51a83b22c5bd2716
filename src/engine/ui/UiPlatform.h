// Where the interface finds the engine's renderer and input.
#pragma once

namespace engine {
class EngineContext;
class Input;
class Renderer;
}  // namespace engine

namespace engine::ui {

/// The renderer the interface draws with: the engine's renderer service, else the process's
/// current renderer; nullptr when there is none (canvases are then laid out but not drawn).
Renderer* FindRenderer(EngineContext& engine);
/// The input the event system listens to, found the same way; nullptr when there is none.
Input* FindInput(EngineContext& engine);

}  // namespace engine::ui
