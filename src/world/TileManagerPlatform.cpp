#include "world/TileManagerPlatform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light2D.h"
#include "progression/GameManager.h"

namespace tile_manager_platform {

// Without a game manager (tools, tests) the world is a first run with nothing saved.
int LoadSquidsSaved() {
  return GameManager::instance ? GameManager::instance->LoadSquidsSaved() : 0;
}
std::string GetSavedSquidSkins() {
  return GameManager::instance ? GameManager::instance->GetSavedSquidSkins() : std::string();
}
void SetOffset(int offset) {
  if (GameManager::instance) GameManager::instance->offset = offset;
}
int SequentialGame() {
  return GameManager::instance ? GameManager::instance->sequentialGame : 0;
}
void PellamLog(std::string_view message) {
  GameManager::PellamLog(message, false);
}

void ShowNextRunCanvas(bool report) {
  // Waiting for the run controller: once "GamePrefab" carries Game, this calls its
  // ShowNextRunCanvas. Until then the pause is only announced.
  if (!report) return;
  if (engine::GameObject::Find("GamePrefab")) {
    engine::Log::Info("WORLD",
                      "the next-run pause would open now (waiting for the run controller)");
  } else {
    engine::Log::Info("WORLD",
                      "the third sector is over, but there is no GamePrefab to pause the run");
  }
}

void SetLightColor(engine::GameObject& light, engine::Color color) {
  if (auto* component = light.GetComponent<engine::Light2D>()) component->color = color;
}

}  // namespace tile_manager_platform
