// One row of the world: its kind, and for a road the recipe of its traffic. Made only by
// StripManager and never changed after it has been generated.
#pragma once

#include "common/RandomStream.h"
#include "common/RoadDirection.h"
#include "common/SpeedClass.h"
#include "common/VehicleType.h"
#include "common/WeightedRandom.h"

/// The two shapes a random strip can take.
enum class StripShape { land, road };

/// What a random draw decided for a strip: land, or a road with its traffic recipe. The fields
/// keep the order of the draw's description: shape, count, speed class, direction, vehicle.
struct StripDescription {
  StripShape shape = StripShape::land;
  int vehiclesOnRoad = 0;  ///< road: vehicles to spawn, the invisible spacer included
  SpeedClass vehicleSpeed = SpeedClass::slow;
  RoadDirection direction = RoadDirection::goingLeft;
  VehicleType vehicle = VehicleType::car;  ///< road: car, van, truck or lorry

  bool IsLand() const { return shape == StripShape::land; }
  static StripDescription Land() { return {}; }
  static StripDescription Road(int count, SpeedClass speed, RoadDirection dir, VehicleType type) {
    return {StripShape::road, count, speed, dir, type};
  }
};

/// One strip of the world, indexed from 0 at the bottom. Exactly one kind flag is set;
/// isTransitionBorder only on land, isBeach only on a border. Traffic fields only mean
/// something on roads.
class Strip {
 public:
  bool isRoad = false;
  bool isLand = false;
  bool isCheckpoint = false;
  bool isBlocker = false;     ///< the buildings behind the start
  bool isTransition = false;  ///< water between two themes
  bool isSea = false;
  bool isTransitionTrigger = false;  ///< never set; kept so the flag set stays complete
  bool isTransitionBorder = false;   ///< land band around a transition, or the beach
  bool isBeach = false;              ///< the border before the sea
  RoadDirection direction = RoadDirection::goingLeft;  ///< road: which way the traffic drives
  int vehiclesOnRoad = 0;  ///< road: vehicles to spawn, spacer included (2 to 5)
  SpeedClass vehicleSpeed = SpeedClass::slow;  ///< road: how fast the traffic drives
  VehicleType vehicle = VehicleType::car;      ///< road: car, van, truck or lorry
  int id = 0;                                  ///< strip index

  /// The kind and modifier flags.
  bool IsRoad() const { return isRoad; }
  bool IsLand() const { return isLand; }
  bool IsCheckpoint() const { return isCheckpoint; }
  bool IsBlocker() const { return isBlocker; }
  bool IsTransition() const { return isTransition; }
  bool IsTransitionBorder() const { return isTransitionBorder; }
  bool IsBeach() const { return isBeach; }
  bool IsSea() const { return isSea; }

  /// Each sets `id` and one kind flag; the two modifiers set only their flag.
  void SetCheckpoint(int thisId);
  void SetTransition(int thisId);
  void SetSea(int thisId);
  void SetBlocker(int thisId);
  void SetLand(int thisId);
  void SetTransitionBorder() { isTransitionBorder = true; }
  void SetBeach() { isBeach = true; }

  /// Road when the description's shape is a road (traffic copied over), land otherwise.
  void SetStripData(int thisId, const StripDescription& randomStrip);

  /// Draws a description from `random`: land one time in three, otherwise a road with
  /// direction, vehicle type, speed class from `speeds` and count from `numberOnRoad` (lorries:
  /// 2 or 3), in that order of random calls.
  StripDescription RandomStrip(const OrderedWeights<SpeedClass>& speeds,
                               const OrderedWeights<int>& numberOnRoad, RandomStream& random) const;

  /// The game's weighted choice over insertion-ordered (key, weight) pairs, drawn from random.
  template <typename K>
  static K WeightedRandom(const OrderedWeights<K>& vehicles, RandomStream& random) {
    return ::WeightedRandom(vehicles, random);
  }
};
