// The traffic templates as an editor would hold them: every vehicle, the power-up car with its
// pick-up box and magnet, the tank with its sensor and shell, the police car, pedestrians, and
// the road template with all of them and the themes' sprite arrays wired.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/Theme.h"
#include "engine/core/Sprite.h"
#include "engine/core/Template.h"

namespace content {

/// Ordinary vehicles ("Car", "Van", "Truck", "Lorry"): a dynamic body with gravity 0 and fixed
/// rotation, a box the size of the default picture's body, the picture on the Vehicles layer
/// and a Vehicle. The road gives each a picture of its theme and fits the box to it.
engine::Template CarTemplate();
engine::Template VanTemplate();
engine::Template TruckTemplate();
engine::Template LorryTemplate();
/// "Spacer": the invisible first vehicle of every road. Its box is a trigger, so the squid
/// waiting in the gap never touches it.
engine::Template SpacerTemplate();
/// "PowerupCar": its box is the pick-up trigger (PowerupBoxCollider) the squid collects by name;
/// a child "MagnetArea" carries the magnet circle (PowerupCircleCollider) on a static body of
/// its own, so that its overlaps reach only the magnet.
engine::Template PowerupCarTemplate();
/// "Tank": a vehicle that turns whole; a child "TankSensor" trigger starts its chase, and it
/// fires BulletTemplate().
engine::Template TankTemplate();
/// "Bullet": a small fast dynamic body that is gone at its first contact.
engine::Template BulletTemplate();
/// "PoliceCar": the car template in police paint, with a child trigger "PoliceLights" that
/// the squid notices by its name.
engine::Template PoliceCarTemplate();
/// "Person": a pedestrian of that kind (see PedestrianKinds) walking its four-frame loop.
engine::Template PersonTemplate(const std::string& kind);
/// "Road": a Road with every vehicle template and the sprite arrays of each theme.
engine::Template RoadTemplate();
/// The road vehicles' pictures of each theme, indexed by the theme (the ones the road template
/// draws), for the tile streamer to let go of with their sector's tiles.
std::array<std::vector<engine::SpritePtr>, kThemeCount> ThemedVehicleSprites();

}  // namespace content
