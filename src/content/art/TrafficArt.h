// The traffic art as an editor would hold it: every vehicle, power-up car, tank, shell and
// pedestrian picture with the size it is drawn at and the size of the body it shows.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/Theme.h"
#include "common/VehicleType.h"
#include "engine/core/Math.h"

namespace content {

/// One traffic picture. Art is drawn at 80 px per world unit, nose to the right.
struct TrafficArt {
  std::string file;      ///< SVG path relative to assets/art/, e.g. "vehicles/city/car_taxi.svg"
  engine::Vector2 size;  ///< drawn size, world units (the file's width and height / 80)
  engine::Vector2 body;  ///< the solid body in the picture, world units; colliders take this
};

/// The themed pictures of a road vehicle type (car, van, truck or lorry), indexed by the theme.
/// Any other type has none.
const std::array<std::vector<TrafficArt>, kThemeCount>& ThemedTrafficArt(VehicleType type);
/// The picture of a power-up car (timeCar ... invincibleCar), the police car or the tank;
/// nullptr for any other type.
const TrafficArt* SingleTrafficArt(VehicleType type);
/// The tank's shell.
const TrafficArt& BulletArt();
/// Who walks the streets: "suit", "hoodie", "summer", "jogger", "umbrella" (city),
/// "wanderer" (the wastes), "local" (utopia).
const std::vector<std::string>& PedestrianKinds();
/// The four frames of a pedestrian's walk, stride first; empty for an unknown kind.
std::vector<TrafficArt> PedestrianArt(const std::string& kind);
/// Every traffic picture, for tests and previews.
std::vector<TrafficArt> AllTrafficArt();

}  // namespace content
