#include "content/Scenes.h"

#include "content/FlowScenes.h"
#include "content/GameScene.h"
#include "engine/core/SceneManager.h"

namespace content {

void RegisterScenes(engine::SceneManager& scenes) {
  scenes.Register("Loading", BuildLoading);
  scenes.Register("Game", BuildGame, GamePreload());
  scenes.Register("Comic", BuildComic);
  scenes.Register("Frontend", BuildFrontend);
}

const char* FirstScene() {
  return "Loading";
}

}  // namespace content
