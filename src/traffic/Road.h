// The road object of one road row. For now it keeps the row's traffic recipe and pause timing
// as the streamer hands them over; the vehicles themselves come with the traffic code.
#pragma once

#include <string>

#include "common/VehicleType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

class TileManager;

/// Made by the streamer from the `road` template, which calls MakeVehicles and SetPausesToRoad
/// right after instantiating it. Removes itself once the squid is more than 20 world units
/// above it. Main thread only.
class Road : public engine::Behaviour {
 public:
  /// The row's recipe: direction, vehicles to spawn (spacer included), speed class, type.
  void MakeVehicles(const std::string& _direction, int _vehiclesOnRoad,
                    const std::string& _vehicleSpeed, VehicleType _vehicle);
  /// Pause timing from the streamer; `currentTime` becomes the engine time now.
  void SetPausesToRoad(bool isPause, float totalPauses, float _timeSinceLastRoad,
                       float _initialTime, int _roadNumber);

  void Start() override;
  void Update() override;

  std::string direction;     ///< "goingLeft" or "goingRight"
  std::string vehicleSpeed;  ///< "slow", "medium", "fast" or "superfast"
  VehicleType vehicle = VehicleType::car;
  int vehiclesOnRoad = 0;
  bool isPauseRow = false;  ///< this road is a pause row
  float yValue = 0;         ///< road y when the road became active (world units)
  float pausesTotal = 0;    ///< pause rows made so far, this one included
  float currentTime = 0;    ///< engine time when the streamer made the road
  float timeSinceLastRoad = 0;
  float initialTime = 0;  ///< engine time of the run's first road-row request
  int roadNumber = 0;     ///< roads the streamer had made before this one

 private:
  engine::Weak<TileManager> tileManager_;
};
