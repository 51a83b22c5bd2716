// How traffic finds the run controller, the squid's controller and the run report, in one
// place, so every vehicle and road looks them up the same way.
#pragma once

namespace engine {
class GameObject;
}
class Frog;
class Game;
struct RunRecord;

namespace traffic_platform {

/// The run controller on "GamePrefab", or nullptr (tools, tests, samples without a run).
Game* FindGame();
/// The squid controller on the squid's object, or nullptr.
Frog* SquidController(const engine::GameObject* squid);
/// The squid's base speed in world units per second; a squid without its controller climbs at
/// the controller's starting speed.
float OriginalSpeed(const engine::GameObject* squid);
/// The squid: the run controller's player or, in a scene without a run controller, the active
/// object named "PlayerBall"; nullptr when there is none. Look it up once, not every step.
engine::GameObject* Squid(const Game* game);
/// The report's open record for this object's engine, or nullptr when nothing is reported.
RunRecord* CurrentRun(const engine::GameObject& any);

}  // namespace traffic_platform
