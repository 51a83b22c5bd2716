// The world's tile assets, made once from the tile art table, and the wiring of every tile field
// of the TileManager, as an editor would hold them.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/tilemap/Tile.h"
#include "world/MyTile.h"

class TileManager;

namespace content {

/// Side of a tile in world units (one strip is one row of 3 x 3 tiles).
inline constexpr float kTileSize = 3.0f;

/// Every tile of the world art: one Tile per art file (animated tiles one per animation), each
/// sprite kTileSize x kTileSize world units, named after its art ("land_middle"; an animation by
/// its first frame without the frame number, "sea_squidSkin1"). Immutable once built.
class WorldTiles {
 public:
  /// The shared set, built from TileArtSet() on first use; lives until the program ends, so it
  /// outlives every tilemap. Any thread after the first call; the first call on one thread.
  static const WorldTiles& Get();

  /// Builds the set from the art table (Get() does this once).
  WorldTiles();
  WorldTiles(const WorldTiles&) = delete;
  WorldTiles& operator=(const WorldTiles&) = delete;

  /// Puts the tiles into every tile field of tm: single tiles, weighted lists with the table's
  /// weights, plain lists in order, animated tiles. A field the table lacks stays empty and is
  /// logged once ("CONTENT: ...").
  void Fill(TileManager& tm) const;

  /// The entries of one field in table order (one for a single tile); empty if unknown.
  const std::vector<MyTile>& Field(const std::string& field) const;
  /// Every tile, in table order.
  std::vector<const engine::Tile*> All() const;

 private:
  std::deque<engine::Tile> tiles_;  // stable addresses
  std::map<std::string, std::vector<MyTile>> fields_;
};

}  // namespace content
