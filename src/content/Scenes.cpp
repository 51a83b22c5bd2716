#include "content/Scenes.h"

#include "engine/core/SceneManager.h"

namespace content {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register("Game", [](engine::Scene&) {});
}

const char* FirstScene() { return "Game"; }

}  // namespace content
