#include "traffic/Vehicle.h"

#include <array>
#include <string>

#include "engine/core/EngineContext.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "progression/GameManager.h"
#include "traffic/TrafficPlatform.h"

namespace {
constexpr float kSlowSpeed = 4;
// Written so that a position gone bad (NaN) counts as far behind too.
bool FarBehind(float squidY, float y) {
  return !(squidY - y <= Vehicle::kRemoveDistance);
}
constexpr float kBumpScale = 1.1f;
constexpr float kBumpSeconds = 0.1f;

// The walls are looked up by name for every vehicle and pedestrian that starts, a search of
// every object each time. The object found is kept, per name and engine, while it is still
// alive, active and so named: one object carries each wall's name, so Find would give it again.
engine::GameObject* FindKept(engine::EngineContext& engine, const char* name) {
  struct Kept {
    std::string name;
    engine::EngineContext* engine = nullptr;
    engine::Weak<engine::GameObject> object;
  };
  static std::array<Kept, 8> kept;
  Kept* slot = nullptr;
  for (Kept& k : kept) {
    if (k.name == name && k.engine == &engine) {
      engine::GameObject* o = k.object.Get();
      if (o && !o->isDestroyed() && o->name == name && o->activeInHierarchy()) return o;
      slot = &k;
      break;
    }
    if (!slot && !k.object) slot = &k;
  }
  engine::GameObject* found = engine.Find(name);
  if (slot && found) *slot = {name, &engine, found};
  return found;
}
}  // namespace

void IgnoreBoxCollider(engine::GameObject& object, const char* name) {
  auto* own = object.GetComponent<engine::BoxCollider2D>();
  engine::GameObject* other = FindKept(object.engine(), name);
  auto* wall = other ? other->GetComponent<engine::BoxCollider2D>() : nullptr;
  if (own && wall) engine::Physics2D::IgnoreCollision(*own, *wall);
}

void Vehicle::SetDirectionAndSpeed(RoadDirection inputDirection, SpeedClass speed) {
  const float classSpeed = SpeedClassUnitsPerSecond(speed);
  const float unsignedSpeed = classSpeed > 0 ? classSpeed : kSlowSpeed;
  direction = inputDirection;
  const bool left = direction == RoadDirection::goingLeft;
  thrust = left ? -unsignedSpeed : unsignedSpeed;
  if (left) transform().SetLocalScale({-1, 1, 1});
}

engine::Routine Vehicle::CarHit() {
  transform().SetLocalScale(transform().localScale() * kBumpScale);
  co_await engine::WaitForSeconds(kBumpSeconds);
  transform().SetLocalScale(originalScale);
}

void Vehicle::OnEnable() {
  gameObject().engine().registry<Vehicle>().Add(this);
}

void Vehicle::OnDisable() {
  gameObject().engine().registry<Vehicle>().Remove(this);
}

void Vehicle::Start() {
  rb2D = GetComponent<engine::Rigidbody2D>();
  thisCollider = GetComponent<engine::Collider2D>();
  game = traffic_platform::FindGame();
  squid_ = traffic_platform::Squid(game);
  for (const char* wall : kScreenEdgeColliders) IgnoreCollider(wall);
  if (GameManager* gm = GameManager::instance) {
    vehicleNumber = gm->GetVehicleNumber();
    gm->IncrementVehicleNumber();
  }
  originalScale = transform().localScale();
}

void Vehicle::FixedUpdate() {
  // Every vehicle runs this every step: the squid and the positions are read once.
  const engine::GameObject* squid = Squid();
  engine::Transform& t = transform();
  const engine::Vector3 p = t.position();
  const engine::Vector3 squidAt = squid ? squid->transform().position() : engine::Vector3{};
  if (squid && FarBehind(squidAt.y, p.y)) engine::Destroy(gameObject());
  if (rb2D) rb2D->SetVelocity({thrust, 0});
  if (squid) {
    const float h = GameManager::halfRoadWidth;
    // Only the vehicle that has driven out of the loop ahead jumps back; one behind the squid's
    // window in its own direction of travel simply drives into it.
    if (p.x > squidAt.x + h && direction == RoadDirection::goingRight) {
      t.SetPosition({p.x - kLoopJump, p.y, p.z});
    } else if (p.x < squidAt.x - h && direction == RoadDirection::goingLeft) {
      t.SetPosition({p.x + kLoopJump, p.y, p.z});
    }
  }
  if (hitSomething) {
    StartCoroutine(CarHit());
    hitSomething = false;
  }
}

void Vehicle::OnCollisionEnter2D(const engine::Collision2D&) {
  hitSomething = true;
}

void Vehicle::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject().name.find("azer") != std::string::npos) DestroyWithRoad();
}

bool Vehicle::RemoveIfFarBehind() {
  const engine::GameObject* squid = Squid();
  if (!squid) return false;
  if (!FarBehind(squid->transform().position().y, transform().position().y)) return false;
  engine::Destroy(gameObject());
  return true;
}

void Vehicle::DestroyWithRoad() {
  engine::Destroy(road.Get());
  engine::Destroy(gameObject());
}

void Vehicle::IgnoreCollider(const char* name) {
  IgnoreBoxCollider(gameObject(), name);
}
