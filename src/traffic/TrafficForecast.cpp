#include "traffic/TrafficForecast.h"

#include <algorithm>
#include <cmath>

#include "engine/core/EngineContext.h"
#include "engine/physics/Collider2D.h"
#include "progression/GameManager.h"
#include "traffic/PowerupCar.h"
#include "traffic/Tank.h"
#include "traffic/Vehicle.h"

namespace traffic_forecast {
namespace {
// Half a row: a body whose centre lies this close to a row's middle drives on that row.
constexpr float kHalfRow = 1.5f;
}  // namespace

bool Covers(const Track& track, const Loop& loop, float columnX, float columnHalfWidth, float from,
            float to) {
  const float reach = track.halfLength + columnHalfWidth;
  const float jump = 2 * loop.halfWidth;
  float x = track.x;
  if (track.speed == 0) return std::fabs(x - columnX) < reach;
  // Work as if driving right; a left-going track is the mirror image about the loop's centre.
  const float sign = track.speed > 0 ? 1.0f : -1.0f;
  const auto mirror = [&](float v) { return loop.centerX + sign * (v - loop.centerX); };
  x = mirror(x);
  const float column = mirror(columnX);
  const float ahead = loop.centerX + loop.halfWidth;
  // Already past the loop ahead: it jumps back on its next step.
  if (x > ahead) x -= jump * std::ceil((x - ahead) / jump);
  const float speed = std::fabs(track.speed);
  const float lo = x + speed * from, hi = x + speed * to;
  // Unwrapped, the body covers the column whenever it is within reach of the column or of one
  // of its images a whole number of loops further on (reached only after jumping back).
  for (int m = 0;; ++m) {
    const float image = column + jump * static_cast<float>(m);
    if (image - reach > hi) return false;
    if (image + reach > lo) return true;
  }
}

bool AnyVehicleCovers(engine::EngineContext& engine, float columnX, float columnHalfWidth,
                      float rowY, float from, float to) {
  const Loop loop{columnX, GameManager::halfRoadWidth};
  // The registry lists the enabled vehicles without a scan of every component.
  for (const Vehicle* v : engine.registry<Vehicle>().items()) {
    if (v->isSpacer || dynamic_cast<const PowerupCar*>(v)) continue;
    if (v->gameObject().isDestroyed()) continue;
    const engine::Vector3 p = v->transform().position();
    if (std::fabs(p.y - rowY) >= kHalfRow) continue;
    const auto* tank = dynamic_cast<const Tank*>(v);
    Track track;
    track.x = p.x;
    track.speed = tank && tank->chase ? 0.0f : v->GetThrust();
    if (const engine::Collider2D* c = v->thisCollider) track.halfLength = c->bounds().size.x / 2;
    if (Covers(track, loop, columnX, columnHalfWidth, from, to)) return true;
  }
  return false;
}

}  // namespace traffic_forecast
