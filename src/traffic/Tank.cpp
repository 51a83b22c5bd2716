/*
 * Runs a tank in two modes, split by chase in FixedUpdate. Until a "Player" trigger sets it, the
 * inherited Vehicle step drives; from then on the tank turns, fires and holds its velocity at
 * zero. Start finds the target that FireBullet and RotateTowardsTarget both need, and both do
 * nothing without it.
 */
#include "traffic/Tank.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "traffic/TrafficPlatform.h"

namespace {
// The turn closes this fraction of the remaining angle per second of physics steps.
constexpr float kTurnRate = 2;

// The shortest signed turn from one angle to another, degrees in (-180, 180].
float DeltaAngle(float from, float to) {
  // The remainder keeps its sign and stays within 360 either way, so one correction is enough:
  // from 350 to 10 gives -340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
}  // namespace

void Tank::Start() {
  game = traffic_platform::FindGame();
  const engine::Vector3 p = transform().position();
  position = {p.x, p.y};
  target = traffic_platform::Squid(game);
  Vehicle::Start();
}

void Tank::FixedUpdate() {
  // Comes before the branch because a chasing tank no longer reaches Vehicle::FixedUpdate.
  RemoveIfFarBehind();
  if (!chase) {
    Vehicle::FixedUpdate();
    return;
  }
  // The first twenty steps only turn, the next one fires, and after that bulletTime sets the pace.
  if (turnCounter > 0) {
    --turnCounter;
  } else if (bulletTime > 0) {
    bulletTime -= engine::Time::deltaTime();
  } else {
    FireBullet();
    bulletTime = kReloadSeconds;
  }
  RotateTowardsTarget();
  if (rb2D) rb2D->SetVelocity({0, 0});
}

void Tank::OnTriggerEnter2D(engine::Collider2D& other) {
  const std::string& name = other.gameObject().name;
  if (name.find("Player") != std::string::npos) {
    chase = true;
  } else if (name.find("azer") != std::string::npos) {
    DestroyWithRoad();
  }
}

void Tank::FireBullet() {
  const engine::GameObject* aim = target.Get();
  if (!bullet || !aim) return;
  const engine::Vector3 from = transform().position();
  engine::GameObject* shell = engine::Instantiate(bullet, from, 0);
  if (!shell) return;
  const engine::Vector3 d = aim->transform().position() - from;
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  const engine::Vector2 u =
      length > 0 ? engine::Vector2{d.x / length, d.y / length} : engine::Vector2{0, 0};
  if (auto* body = shell->GetComponent<engine::Rigidbody2D>()) body->SetVelocity(u * kBulletSpeed);
  shell->transform().SetRotation(transform().rotation());
  auto* own = GetComponent<engine::BoxCollider2D>();
  auto* shellBox = shell->GetComponent<engine::BoxCollider2D>();
  // The shell appears at the tank's own position, so without this the two boxes could collide at
  // once.
  if (own && shellBox) engine::Physics2D::IgnoreCollision(*own, *shellBox);
}

void Tank::RotateTowardsTarget() {
  const engine::GameObject* aim = target.Get();
  if (!aim) return;
  const engine::Vector3 from = transform().position();
  const engine::Vector2 d = engine::Vector2(aim->transform().position()) - engine::Vector2(from);
  if (d.SqrMagnitude() == 0) return;
  float angle = std::atan2(d.y, d.x) * engine::kRad2Deg;
  // A left-going tank is mirrored, so its barrel points the other way.
  if (direction == RoadDirection::goingLeft) angle += 180;
  const float current = transform().rotation();
  // The clamp keeps a long step from turning past the target. With a step of 0.02 seconds t is
  // 0.04, so a squid 90 degrees off gives a turn of 3.6.
  const float t = engine::math::Clamp01(kTurnRate * engine::Time::deltaTime());
  transform().SetRotation(current + DeltaAngle(current, angle) * t);
}
