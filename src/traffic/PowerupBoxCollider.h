// The pick-up box of a power-up car: the squid touching it takes the car off the road.
#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

/// On the trigger box that the squid collects (the car's own object). The power-up itself is
/// granted by the squid's trigger handler. Main thread only.
class PowerupBoxCollider : public engine::Behaviour {
 public:
  /// The power-up car this box belongs to (set in the template).
  engine::GameObject* powerupCar = nullptr;

  void OnTriggerEnter2D(engine::Collider2D& other) override;
};
