// Where the traffic of a row will be: whether any vehicle's body will cover a column of that row
// during a stretch of time, from the vehicles' positions, speeds and the loop around the squid.
// For players' helpers such as the autoplay bot; nothing in the game's own rules asks.
#pragma once

namespace engine {
class EngineContext;
}

namespace traffic_forecast {

/// One body driving along its row.
struct Track {
  float x = 0;           ///< centre now, world units
  float speed = 0;       ///< signed, world units per second (0 for a tank standing to fire)
  float halfLength = 0;  ///< half the body's length along the row
};

/// The loop a row's traffic drives in: centred on the squid's column, 2 * halfWidth wide;
/// a vehicle leaving it ahead jumps back by 2 * halfWidth.
struct Loop {
  float centerX = 0;
  float halfWidth = 16;
};

/// Whether the body covers any part of [columnX - columnHalfWidth, columnX + columnHalfWidth]
/// at some time from `from` to `to` seconds from now (0 <= from <= to).
bool Covers(const Track& track, const Loop& loop, float columnX, float columnHalfWidth, float from,
            float to);

/// The same over every driving vehicle of `engine` whose row holds rowY (bodies within half a
/// row of it), the loop centred on columnX. Spacers and power-up cars are left out: neither
/// hurts the squid. Main thread, between frames or from a behaviour.
bool AnyVehicleCovers(engine::EngineContext& engine, float columnX, float columnHalfWidth,
                      float rowY, float from, float to);

}  // namespace traffic_forecast
