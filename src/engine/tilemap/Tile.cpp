/*
 * Picks a tile's frame for a given time, looping through the list, with a shared null pointer to
 * refer to when there are no frames.
 */
#include "engine/tilemap/Tile.h"

#include <cmath>

namespace engine {

const SpritePtr& Tile::FrameAt(float time) const {
  static const SpritePtr none;
  if (frames.empty()) return none;
  if (!animated()) return frames.front();
  const long long i = static_cast<long long>(std::floor(time * framesPerSecond));
  const long long n = static_cast<long long>(frames.size());
  // Keeps the index in range for negative times: with 4 frames, i = -1 gives 3.
  return frames[static_cast<std::size_t>(((i % n) + n) % n)];
}

}  // namespace engine
