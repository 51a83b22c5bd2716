// Tiles put into tilemap cells: a static sprite, or an animated list of frames.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Sprite.h"

namespace engine {

/// A tile asset. Owned by whoever made the tile set (content), which outlives every tilemap.
/// One frame is a static tile; more frames play as an animation.
struct Tile {
  std::string name;               ///< the asset name; game code matches tiles by it
  std::vector<SpritePtr> frames;  ///< at least one
  float framesPerSecond = 0;      ///< animation speed; 0 shows the first frame
  Color color = Color::White();

  bool animated() const { return frames.size() > 1 && framesPerSecond > 0; }
  /// The frame to show at a time in seconds.
  const SpritePtr& FrameAt(float time) const;
};

/// A tile whose frames play in a loop.
using AnimatedTile = Tile;

}  // namespace engine
