// The world's own random streams. Everything random about a world (its strips, each cell's tile,
// the pause rows, where saved squids float) comes from the world's seed, so one seed names one
// world whatever else draws random numbers, and a row drawn twice gets the same tiles.
#pragma once

#include <cstdint>

#include "common/RandomStream.h"

/// What a stream is used for; part of its name, so each use draws unrelated numbers.
enum class WorldStream : std::int64_t {
  strips = 1,  ///< the strip sequence, one stream for the whole run
  ground,      ///< a cell's ground tile
  overlay,     ///< a cell's overlay tile (checkpoint, water)
  bridge,      ///< a water row's bridge deck
  seaSquid,    ///< the column of a sea row's saved squid
  roadPause,   ///< whether a road row is a pause row
};

/// The seed of a new run's world: 64 bits drawn from the engine's generator at the moment the
/// run's StripManager is made. The application seeds that generator from --seed (or from the
/// clock), so the first run of a game and `squid world` with the same --seed get the same world,
/// and each later run of the game draws a seed of its own.
std::uint64_t DrawWorldSeed();

/// The stream for one use at one place: (strip, column) for a cell, the strip alone for a row.
/// Places are strip indices, not tilemap rows, so the squid's starting row does not matter.
inline RandomStream WorldRandom(std::uint64_t worldSeed, WorldStream use, int strip = 0,
                                int column = 0) {
  return RandomStream::For(worldSeed, {static_cast<std::int64_t>(use), strip, column});
}
