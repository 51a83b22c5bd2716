// A piece of art to draw: an SVG file of the art set shown at a size in world units.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace engine {

/// Immutable once made; share it with std::shared_ptr<const Sprite>. The renderer rasterizes
/// the art at the window's pixel density and caches it.
struct Sprite {
  std::string art;     ///< SVG path relative to assets/art/, e.g. "tiles/city/land_middle.svg"
  Vector2 size{1, 1};  ///< drawn size in world units at scale 1
  Vector2 pivot{0.5f,
                0.5f};  ///< the point of the art placed at the transform, 0..1 from lower left
  /// The art's name without folders and extension ("land_middle"), as an editor shows it.
  std::string name() const;
};

using SpritePtr = std::shared_ptr<const Sprite>;

/// Makes a shared sprite.
SpritePtr MakeSprite(std::string art, Vector2 size = {1, 1}, Vector2 pivot = {0.5f, 0.5f});

}  // namespace engine
