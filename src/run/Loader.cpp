/*
 * Instantiates the GameManager template when no instance exists; otherwise it only clears
 * firstInstatiation on the one already there.
 */
#include "run/Loader.h"

#include "engine/core/Log.h"
#include "progression/GameManager.h"

void Loader::Awake() {
  if (GameManager::instance) {
    GameManager::instance->firstInstatiation = false;
    return;
  }
  if (!gameManager) {
    engine::Log::Error("GAME",
                       "the loader has no GameManager template; player data is unreachable");
    return;
  }
  engine::Instantiate(gameManager);
}
