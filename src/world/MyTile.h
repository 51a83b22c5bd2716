// One entry of a weighted tile list: a tile and its weight in the weighted choice.
#pragma once

namespace engine {
struct Tile;
}

/// A tile variant and how often it is picked relative to the other entries of its list.
/// The list's order is the order of the weighted choice.
struct MyTile {
  const engine::Tile* key = nullptr;  ///< the tile asset (owned by the content's tile set)
  int value = 1;                      ///< weight; 0 is never picked unless every weight is 0
};
