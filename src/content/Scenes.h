// The game's scenes as an editor would hold them; the application registers them at start.
#pragma once

namespace engine {
class SceneManager;
}

namespace content {

/// Registers "Loading", "Game" and the other scenes with their builders.
void RegisterScenes(engine::SceneManager& scenes);
/// The scene the application opens first.
const char* FirstScene();

}  // namespace content
