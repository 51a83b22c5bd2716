#include "traffic/Road.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "world/TileManager.h"

namespace {
// Roads further than this below the squid can no longer matter to it.
constexpr float kRemoveDistance = 20.0f;
}  // namespace

void Road::MakeVehicles(const std::string& _direction, int _vehiclesOnRoad,
                        const std::string& _vehicleSpeed, VehicleType _vehicle) {
  direction = _direction;
  vehiclesOnRoad = _vehiclesOnRoad;
  vehicleSpeed = _vehicleSpeed;
  vehicle = _vehicle;
}

void Road::SetPausesToRoad(bool isPause, float totalPauses, float _timeSinceLastRoad,
                           float _initialTime, int _roadNumber) {
  isPauseRow = isPause;
  pausesTotal = totalPauses;
  currentTime = engine::Time::time();
  timeSinceLastRoad = _timeSinceLastRoad;
  initialTime = _initialTime;
  roadNumber = _roadNumber;
}

void Road::Start() {
  yValue = transform().position().y;
  if (engine::GameObject* o = engine::GameObject::Find("TileManager")) {
    tileManager_ = o->GetComponent<TileManager>();
  }
}

void Road::Update() {
  const TileManager* tm = tileManager_.Get();
  const engine::GameObject* squid = tm ? tm->player.Get() : nullptr;
  if (!squid) return;
  if (squid->transform().position().y - transform().position().y > kRemoveDistance) {
    engine::Destroy(gameObject());
  }
}
