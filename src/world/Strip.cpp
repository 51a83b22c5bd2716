/*
 * Fills in a strip's kind and draws the random recipe of a road. RandomStrip returns a description
 * and leaves the strip itself unchanged; SetStripData then copies the chosen one in. No setter
 * clears a flag set earlier, so a strip must get its kind once, on a fresh object.
 */
#include "world/Strip.h"

namespace {
const OrderedWeights<VehicleType>& VehicleWeights() {
  static const OrderedWeights<VehicleType> weights = {{VehicleType::car, 8},
                                                      {VehicleType::truck, 6},
                                                      {VehicleType::van, 4},
                                                      {VehicleType::lorry, 1}};
  return weights;
}
// Lorries are long: more than three would close the road.
const OrderedWeights<int>& LorryCountWeights() {
  // The weights add up to 30, so two lorry roads in three get 2 and the rest 3.
  static const OrderedWeights<int> weights = {{2, 20}, {3, 10}};
  return weights;
}
}  // namespace

void Strip::SetCheckpoint(int thisId) {
  id = thisId;
  isCheckpoint = true;
}

void Strip::SetTransition(int thisId) {
  id = thisId;
  isTransition = true;
}

void Strip::SetSea(int thisId) {
  id = thisId;
  isSea = true;
}

void Strip::SetBlocker(int thisId) {
  id = thisId;
  isBlocker = true;
}

void Strip::SetLand(int thisId) {
  id = thisId;
  isLand = true;
}

void Strip::SetStripData(int thisId, const StripDescription& randomStrip) {
  id = thisId;
  if (!randomStrip.IsLand()) {
    isRoad = true;
    vehiclesOnRoad = randomStrip.vehiclesOnRoad;
    vehicleSpeed = randomStrip.vehicleSpeed;
    direction = randomStrip.direction;
    vehicle = randomStrip.vehicle;
  } else {
    isLand = true;
  }
}

StripDescription Strip::RandomStrip(const OrderedWeights<SpeedClass>& speeds,
                                    const OrderedWeights<int>& numberOnRoad,
                                    RandomStream& random) const {
  // Land ends the draw here, while a road goes on to use more of the stream, so a change in the
  // order or number of calls shifts what the same seed gives to later strips.
  if (random.Range(0, 3) == 2) return StripDescription::Land();
  const auto dir = static_cast<RoadDirection>(random.Range(0, kRoadDirectionCount));
  const VehicleType type = WeightedRandom(VehicleWeights(), random);
  const SpeedClass speed = WeightedRandom(speeds, random);
  const int count = type == VehicleType::lorry ? WeightedRandom(LorryCountWeights(), random)
                                               : WeightedRandom(numberOnRoad, random);
  return StripDescription::Road(count, speed, dir, type);
}
