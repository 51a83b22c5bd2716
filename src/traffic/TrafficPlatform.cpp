/*
 * Stateless lookups for traffic code: each call searches again and keeps nothing. Each step that
 * can come up empty is checked before use, so an absent object or component ends in nullptr, or in
 * the starting speed for OriginalSpeed.
 */
#include "traffic/TrafficPlatform.h"

#include "common/RunReport.h"
#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "player/Frog.h"
#include "run/Game.h"

namespace traffic_platform {
namespace {
// Frog's own starting value of originalSpeed.
constexpr float kStartingSpeed = 15;
}  // namespace

Game* FindGame() {
  engine::GameObject* prefab = engine::GameObject::Find("GamePrefab");
  return prefab ? prefab->GetComponent<Game>() : nullptr;
}

Frog* SquidController(const engine::GameObject* squid) {
  return squid ? squid->GetComponent<Frog>() : nullptr;
}

float OriginalSpeed(const engine::GameObject* squid) {
  const Frog* frog = SquidController(squid);
  return frog ? frog->GetOriginalSpeed() : kStartingSpeed;
}

engine::GameObject* Squid(const Game* game) {
  // The search by name also runs when a controller exists but has no player set.
  if (game && game->player) return game->player;
  return engine::GameObject::Find("PlayerBall");
}

RunRecord* CurrentRun(const engine::GameObject& any) {
  RunReport* report = any.engine().GetService<RunReport>();
  return report ? report->current() : nullptr;
}

}  // namespace traffic_platform
