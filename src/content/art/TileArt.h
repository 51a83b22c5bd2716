// The tile art set as an editor would hold it: for every tile field of the world, the SVG files
// (relative to assets/art/) with their weights, or the frames of an animated tile.
#pragma once

#include <string>
#include <vector>

namespace content {

/// One entry of a weighted tile list (or the only entry of a single tile).
struct TileArtVariant {
  std::string file;  ///< SVG path relative to assets/art/, e.g. "tiles/city/land_middle.svg"
  int weight = 1;    ///< weight in the weighted choice; ignored for single tiles and plain lists
};

/// One tile field. Plain lists and weighted lists keep their order; animated tiles have frames.
struct TileArtField {
  std::string field;                     ///< the TileManager field name, e.g. "roadMiddleLines"
  std::vector<TileArtVariant> variants;  ///< static tiles (one for a single tile)
  std::vector<std::vector<std::string>> animations;  ///< animated tiles: each a list of frames
  float framesPerSecond = 0;                         ///< animation speed of animated tiles
};

/// Every tile field of the world art, in a fixed order.
const std::vector<TileArtField>& TileArtSet();
/// The field with that name, or nullptr.
const TileArtField* FindTileArt(const std::string& field);

}  // namespace content
