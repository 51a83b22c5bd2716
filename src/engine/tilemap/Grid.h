// The grid that tilemaps share: cell size in world units, origin at the object's position.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

/// Put on the parent object of the tilemaps. Cell (x, y) spans world x..x+cellSize.x from the
/// grid's position (one tile is 3 x 3 world units in this game).
class Grid : public Component {
 public:
  Vector2 cellSize{3, 3};
};

}  // namespace engine
