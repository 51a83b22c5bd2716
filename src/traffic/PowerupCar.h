// A power-up car: the vehicle whose pickup area gives the squid the power-up it carries.
#pragma once

#include "common/VehicleType.h"
#include "engine/core/Component.h"

/// Carried by the object whose name contains "PowerupCar"; the squid reads `type` when it
/// drives into the car's pickup area. The driving, the chase and the sprites come with the
/// traffic code. Main thread only.
class PowerupCar : public engine::Behaviour {
 public:
  /// timeCar, boostCar, coinCar, frogsCar, lazerCar or invincibleCar.
  VehicleType type = VehicleType::coinCar;

  void SetType(VehicleType vehicle) { type = vehicle; }
  VehicleType GetPowerupType() const { return type; }
};
