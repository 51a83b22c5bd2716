/*
 * Answers the tile streamer from the GameManager singleton, which is looked up anew on each call,
 * and reaches the run controller and the light through components on scene objects.
 */
#include "world/TileManagerPlatform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Light2D.h"
#include "progression/GameManager.h"
#include "run/Game.h"
#include "world/DailyWorld.h"
#include "world/WorldRandom.h"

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
std::uint64_t WorldSeedForRun() {
  const GameManager* gm = GameManager::instance;
  // Only run 0 of a daily game takes the day's seed; with sequentialGame at 1 or more the same day
  // gets a drawn one.
  if (gm && !gm->dailyDay.empty() && gm->sequentialGame == 0) {
    // A day that yields no seed falls through to the draw below.
    if (auto seed = DailySeedOf(gm->dailyDay)) return *seed;
  }
  return DrawWorldSeed();
}
void PellamLog(std::string_view message) {
  GameManager::PellamLog(message, false);
}

void ShowNextRunCanvas(bool report) {
  engine::GameObject* prefab = engine::GameObject::Find("GamePrefab");
  // A missing object and one without a Game both leave `game` null, so they share the branch that
  // logs only when `report` is set.
  if (Game* game = prefab ? prefab->GetComponent<Game>() : nullptr) {
    game->ShowNextRunCanvas();
  } else if (report) {
    engine::Log::Info("WORLD",
                      "the third sector is over, but there is no run controller to pause the run");
  }
}

void SetLightColor(engine::GameObject& light, engine::Color color) {
  if (auto* component = light.GetComponent<engine::Light2D>()) component->color = color;
}

}  // namespace tile_manager_platform
