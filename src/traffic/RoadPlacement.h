// Where a road's vehicles start so that a gap reaches the squid's column when the squid is
// expected at the road: the arithmetic alone, so tests and tools can check it without a scene.
#pragma once

#include <array>

namespace road_placement {

/// Number of lanes a road's visible vehicles are spread over (a road holds the spacer and at
/// most this many others).
inline constexpr int kSlots = 4;

/// What the placement reads, in world units, seconds and world units per second.
struct Inputs {
  float squidX = 0;          ///< px: the squid's column
  float squidWidth = 0;      ///< pw: width of the squid collider's bounds
  float halfRoadWidth = 16;  ///< h: half the traffic loop
  float speed = 0;           ///< T: the road's speed, unsigned
  bool pauseRow = false;     ///< this road is a pause row: its lanes are T/8 narrower
  /// Pause rows made before this road (for a pause row, its own already taken off).
  float pausesBefore = 0;
  float vehicleY = 0;        ///< yv: the row the vehicles drive along
  float initialPlayerY = 0;  ///< the squid's y when the run started
  float playerSpeed = 15;    ///< the squid's base speed; non-positive counts as arriving now
  float initialTime = 0;     ///< engine time of the run's first road row
  float now = 0;             ///< engine time of the placement
};

/// Lane width e: (2h - 4 pw) / 4 on an ordinary row, T/8 less on a pause row.
float LaneWidth(const Inputs& in);
/// Offsets of the four slots from the squid's column: pw + e k + e/2.
std::array<float, kSlots> SlotOffsets(const Inputs& in);
/// Seconds from initialTime until the squid is expected on the row: the climb at 96 % of its
/// base speed plus half a second for each earlier pause row.
float ExpectedArrival(const Inputs& in);
/// The unsigned start x for a vehicle that must be at x = target (before mirroring) when the
/// squid arrives: the travel so far minus the travel until then, wrapped into the loop of 2h
/// around the squid's column with at most one correction. A left-going road uses -result.
float StartX(const Inputs& in, float target);
/// The world x, `seconds` after the placement, of a vehicle placed from StartX on a road going
/// right (sign +1) or left (sign -1): it starts at sign * startX, drives at sign * T and jumps
/// back by 2h once it passes h beyond the squid's column in its own direction of travel.
float WorldX(const Inputs& in, int sign, float startX, float seconds);

}  // namespace road_placement
