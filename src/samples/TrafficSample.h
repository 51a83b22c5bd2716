// `squid --sample traffic` (and "traffic-wastes", "traffic-utopia"): one road of each kind in
// a sector's dress, a tank chasing and firing at the squid, pedestrians walking.
#pragma once

#include "common/Theme.h"

namespace engine {
class Scene;
}

namespace content {

/// Builds the sample in `scene`: the squid holding its ground on a pavement with pedestrians,
/// and above it a tank's road, power-up cars, cars, vans, trucks, lorries, more power-up cars
/// and police, driving over the theme's road; the view glides up over the roads and back.
/// A run controller plays (so power-up cars answer the player's magnet) and keeps the squid
/// healthy. Main thread, from the scene's builder.
void BuildTrafficSample(engine::Scene& scene, Theme theme);

}  // namespace content
