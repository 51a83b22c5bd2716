// The road object of one road row: spawns the row's vehicles from the strip's recipe, dresses
// them in the current theme, now and then swaps one for a power-up car, and on its first frame
// places them so that a gap reaches the squid's column when the squid is expected.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/PowerupType.h"
#include "common/RoadDirection.h"
#include "common/SpeedClass.h"
#include "common/Theme.h"
#include "common/VehicleType.h"
#include "common/WeightedRandom.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Sprite.h"
#include "engine/core/Template.h"

namespace engine {
class GameObject;
}
class Game;

/// One picture a road may give a vehicle, with the size of the body it shows (world units),
/// which the vehicle's box collider takes.
struct VehicleSprite {
  engine::SpritePtr sprite;
  engine::Vector2 body;
};
/// The pictures of one vehicle type in each theme, indexed by the theme.
using ThemeSpriteArrays = std::array<std::vector<VehicleSprite>, kThemeCount>;

/// Made by the streamer from the `road` template, which calls MakeVehicles and SetPausesToRoad
/// right after instantiating it. Removes itself once the squid is more than 20 world units
/// above it; its vehicles remove themselves. Main thread only.
class Road : public engine::Behaviour {
 public:
  /// A road holds the spacer and at most this many others (the placement has four slots).
  static constexpr int kMaxVehicles = 5;
  static constexpr float kRemoveDistance = 20;

  // ---- set by the template ----
  engine::Template car;  ///< ordinary car; also used for policeCar
  engine::Template lorry;
  engine::Template truck;
  engine::Template van;
  engine::Template powerupCar;  ///< carries a PowerupCar
  engine::Template tank;        ///< carries a Tank
  engine::Template spacer;      ///< the invisible first vehicle
  /// Vertical offset of the vehicles above the road object, world units: the row's middle.
  float vehicleHeightAdjustment = 1.5f;
  /// Shared tables that outlive every road; nullptr leaves that type undressed.
  const ThemeSpriteArrays* carSpriteArray = nullptr;
  const ThemeSpriteArrays* vanSpriteArray = nullptr;
  const ThemeSpriteArrays* truckSpriteArray = nullptr;
  const ThemeSpriteArrays* lorrySpriteArray = nullptr;

  // ---- state ----
  engine::PooledVector<engine::Weak<engine::GameObject>>
      vehicles;  ///< spawn order, the spacer first
  RoadDirection direction = RoadDirection::goingRight;
  SpeedClass vehicleSpeed = SpeedClass::slow;
  VehicleType vehicle = VehicleType::car;
  int vehiclesOnRoad = 0;  ///< vehicles asked for, the spacer included
  Game* game = nullptr;    ///< the run controller on "GamePrefab", taken at Start
  float halfRoadWidth = 16;
  float playerSpeed = 15;  ///< the squid's base speed, taken at Start
  float distanceFromSquidToRoad = 0;
  float carThrust = 0;  ///< signed speed of the spacer, which is the road's speed
  float carWidth = 0;   ///< collider width of the spacer
  float roadSection = 0;
  bool isPauseRow = false;  ///< this road is a pause row
  float yValue = 0;         ///< road y when the road became active (world units)
  float pausesTotal = 0;    ///< pause rows made so far, this one included
  float currentTime = 0;    ///< engine time when the streamer made the road
  float timeSinceLastRoad = 0;
  float initialTime = 0;  ///< engine time of the run's first road-row request
  int roadNumber = 0;     ///< roads the streamer had made before this one
  bool xValuesDefined = false;

  /// The row's recipe: direction, vehicles to spawn (spacer included), speed class, type.
  /// A recipe the road cannot drive (a direction or speed class outside the lists, no spacer
  /// template) logs one line and leaves the road empty; a type without a template logs one
  /// line and skips that vehicle.
  void MakeVehicles(RoadDirection _direction, int _vehiclesOnRoad, SpeedClass _vehicleSpeed,
                    VehicleType _vehicle);
  /// Pause timing from the streamer; `currentTime` becomes the engine time now.
  void SetPausesToRoad(bool isPause, float totalPauses, float _timeSinceLastRoad,
                       float _initialTime, int _roadNumber);

  /// Scales the road to the loop's width and takes the squid's speed.
  void Start() override;
  /// Places the vehicles on the first frame; removes the road far behind the squid.
  void Update() override;

  /// The power-up cars a road may give out now, by the player's levels, with their weights.
  static const OrderedWeights<VehicleType>& GetAvailablePowerups();
  static bool IsPowerup(VehicleType vehicle);

 private:
  engine::GameObject* MakeVehicle(VehicleType vehicleToMake);
  engine::GameObject* InstantiateVehicle(VehicleType type);
  void SetRandomSprite(engine::GameObject& newVehicle, const std::vector<VehicleSprite>& array);
  VehicleType GetRandomVehicle();
  static VehicleType WeightedRandomPowerup(const OrderedWeights<VehicleType>& powerups);
  static bool PowerupsIncludes(PowerupType powerup);
  const engine::Template& GetSpacer() const { return spacer; }
  const engine::Template* TemplateFor(VehicleType type) const;
  const std::vector<VehicleSprite>* SpritesFor(VehicleType type) const;
  void PositionVehiclesHorizontally();
  engine::GameObject* Squid() const { return squid_.Get(); }
  engine::Weak<engine::GameObject> squid_;  // found at Start
};
