// A vehicle that carries one power-up: dressed by its type, pulled towards the squid while the
// squid is inside its magnet, and gone once the squid picks it up.
#pragma once

#include "common/VehicleType.h"
#include "engine/core/Object.h"
#include "engine/core/Sprite.h"
#include "traffic/Vehicle.h"

namespace engine {
class SpriteRenderer;
}

/// Its object's name contains "PowerupCar": the squid's trigger handler collects it by that name
/// and reads `type`. Main thread only.
class PowerupCar : public Vehicle {
 public:
  /// The power-up carried: timeCar, boostCar, coinCar, frogsCar, lazerCar or invincibleCar.
  VehicleType type = VehicleType::coinCar;
  engine::SpritePtr timeCar, boostCar, coinCar, frogsCar, lazerCar, invincibleCar;
  engine::SpriteRenderer* spriteRenderer = nullptr;  ///< own renderer, taken by SetType
  bool chase = false;                                ///< the magnet holds it: it flies at target
  float speed = 1;                                   ///< chase speed, world units per second
  engine::Weak<engine::GameObject> target;           ///< what it chases: the squid

  /// Sets the type and the sprite of the same name; any other vehicle type keeps the sprite.
  void SetType(VehicleType vehicle);
  VehicleType GetPowerupType() const { return type; }
  void SetChase(bool value) { chase = value; }
  void DestroyMe();

  /// During play, chases the squid ("PlayerBall") at twice its base speed; then the vehicle's
  /// own Start.
  void Start() override;
  /// Drives like any vehicle, or, while chasing, moves straight at the target.
  void FixedUpdate() override;

 private:
  bool seen_ = false;  // counted in the run report once it has come into view
  void CountWhenSeen();
};
