/*
 * Dresses a power-up car by its type and moves it in one of two ways: by the base vehicle's
 * driving, or straight at the squid while the chase flag is set. Start finds the target and the
 * chase speed that the physics step later uses. Each physics step also checks whether the car has
 * come into view, to count it once for the run.
 */
#include "traffic/PowerupCar.h"

#include "common/RunReport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "run/Game.h"
#include "traffic/TrafficPlatform.h"

namespace {
// The magnet pulls at twice the squid's base speed, so a held squid cannot outrun its prize.
constexpr float kChaseSpeedFactor = 2;

engine::Vector2 MoveTowards(engine::Vector2 from, engine::Vector2 to, float maxDistance) {
  const engine::Vector2 d = to - from;
  const float distance = d.Magnitude();
  // Within reach the exact target is returned, which prevents overshooting and keeps a zero
  // distance out of the division. From (0, 0) to (3, 4) with a limit of 1 the result is (0.6,
  // 0.8).
  if (distance <= maxDistance || distance == 0) return to;
  return from + d * (maxDistance / distance);
}
}  // namespace

void PowerupCar::SetType(VehicleType vehicle) {
  spriteRenderer = GetComponent<engine::SpriteRenderer>();
  type = vehicle;
  engine::SpritePtr sprite;
  switch (vehicle) {
    case VehicleType::timeCar:
      sprite = timeCar;
      break;
    case VehicleType::boostCar:
      sprite = boostCar;
      break;
    case VehicleType::coinCar:
      sprite = coinCar;
      break;
    case VehicleType::frogsCar:
      sprite = frogsCar;
      break;
    case VehicleType::lazerCar:
      sprite = lazerCar;
      break;
    case VehicleType::invincibleCar:
      sprite = invincibleCar;
      break;
    default:
      // The type has already been stored by now; only the sprite stays as it was.
      return;
  }
  if (spriteRenderer) spriteRenderer->sprite = sprite;
}

void PowerupCar::DestroyMe() {
  engine::Destroy(gameObject());
}

void PowerupCar::Start() {
  game = traffic_platform::FindGame();
  if (game && game->gamePlaying) {
    target = engine::GameObject::Find("PlayerBall");
    if (const engine::GameObject* squid = target.Get(); squid && squid->activeInHierarchy()) {
      speed = kChaseSpeedFactor * traffic_platform::OriginalSpeed(squid);
    }
  }
  Vehicle::Start();
}

void PowerupCar::FixedUpdate() {
  CountWhenSeen();
  if (!chase) {
    Vehicle::FixedUpdate();
    return;
  }
  const engine::GameObject* squid = target.Get();
  // While the chase flag is set and there is no target, the car stands still, because the base
  // vehicle's step is skipped too.
  if (!squid) return;
  const engine::Vector3 p = transform().position();
  const engine::Vector2 next =
      MoveTowards({p.x, p.y}, squid->transform().position(), speed * engine::Time::deltaTime());
  transform().SetPosition({next.x, next.y, 0});
}

void PowerupCar::CountWhenSeen() {
  // Spacers are never counted, and the flag keeps a car that leaves the view and returns from
  // being counted twice.
  if (seen_ || isSpacer) return;
  const engine::Camera* camera = engine::Camera::main();
  if (!camera) return;
  const engine::Rect view = camera->ViewRect();
  const engine::Bounds visible =
      engine::Bounds::FromMinMax({view.x, view.y}, {view.x + view.width, view.y + view.height});
  // Without a collider the car is tested as a single point at its position.
  const engine::Bounds body =
      thisCollider ? thisCollider->bounds() : engine::Bounds{transform().position(), {0, 0}};
  if (!visible.Intersects(body)) return;
  seen_ = true;
  if (RunRecord* run = traffic_platform::CurrentRun(gameObject())) ++run->powerupCarsSeen;
}
