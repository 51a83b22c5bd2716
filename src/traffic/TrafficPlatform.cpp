#include "traffic/TrafficPlatform.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "player/Frog.h"
#include "run/Game.h"
#include "run/RunReport.h"

namespace traffic_platform {
namespace {
// Frog's own starting value of originalSpeed.
constexpr float kStartingSpeed = 15;
}  // namespace

// Waiting for the run controller and the squid controller to be built: until then no scene
// has them, and traffic drives without a squid to loop around.
Game* FindGame() {
  return nullptr;
}

Frog* SquidController(const engine::GameObject*) {
  return nullptr;
}

float OriginalSpeed(const engine::GameObject* squid) {
  const Frog* frog = SquidController(squid);
  return frog ? frog->GetOriginalSpeed() : kStartingSpeed;
}

engine::GameObject* Squid(const Game* game) {
  return game ? game->player : engine::GameObject::Find("PlayerBall");
}

RunRecord* CurrentRun(const engine::GameObject& any) {
  RunReport* report = any.engine().GetService<RunReport>();
  return report ? report->current() : nullptr;
}

}  // namespace traffic_platform
