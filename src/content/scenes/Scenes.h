// The game's scenes as an editor would hold them; the application registers them at start.
#pragma once

namespace engine {
class EngineContext;
class SceneManager;
}  // namespace engine

namespace content {

/// Registers "Loading", "Game" and the other scenes with their builders.
void RegisterScenes(engine::SceneManager& scenes);
/// The scene the application opens first.
const char* FirstScene();

struct GameServices {
  /// Make the game's sounds (off for headless runs, which are silent anyway).
  bool sounds = true;
  /// Where the sounds go.
  bool soundDevice = true;
  /// Draw the frame-time overlay opaque from the start (--fps).
  bool showFrameTimes = false;
};
/// Adds the services the scenes expect to the engine, after its Input: the interface's event
/// system, the audio system and, as asked, the clip catalogue and the frame-time overlay.
void AddGameServices(engine::EngineContext& engine, const GameServices& services);

}  // namespace content
