/*
 * Builds the tile set from the art table and wires it into a TileManager. The constructor stores
 * the tiles and groups pointers to them by field name; Fill then walks three tables that pair such
 * a name with a TileManager member and writes the entries there. The TileManager receives pointers
 * and not copies of the tiles, so the set must outlive it, which the static in Get() provides. The
 * names in the tables must match the art table's exactly, or the field is left empty.
 */
#include "content/prefabs/WorldTiles.h"

#include <utility>

#include "content/art/TileArt.h"
#include "engine/core/Log.h"
#include "engine/core/Sprite.h"
#include "world/TileManager.h"

namespace content {
namespace {

using TileField = const engine::Tile* TileManager::*;
using WeightedField = std::vector<MyTile> TileManager::*;
using ListField = std::vector<const engine::Tile*> TileManager::*;

// The member pointer lets one loop in Fill set every field of this kind. Only the first entry is
// used and its weight is dropped.
struct Single {
  const char* name;
  TileField field;
};
// These fields take the whole entry list, weights included.
struct Weighted {
  const char* name;
  WeightedField field;
};
// These fields take all the tiles in table order, without weights.
struct List {
  const char* name;
  ListField field;
};

// The TileManager's tile fields by their names in the art table.
const Single kSingles[] = {
    {"land_middle", &TileManager::land_middle},
    {"checkpointTile", &TileManager::checkpointTile},
    {"blockerTile", &TileManager::blockerTile},
    {"road_top_line", &TileManager::road_top_line},
    {"road_middle", &TileManager::road_middle},
    {"road_bottom", &TileManager::road_bottom},
    {"dirt_middle", &TileManager::dirt_middle},
    {"dirt_checkpointTile", &TileManager::dirt_checkpointTile},
    {"alien_checkpointTile", &TileManager::alien_checkpointTile},
    {"alien_road", &TileManager::alien_road},
    {"seaAnimated", &TileManager::seaAnimated},
    {"beachBorder", &TileManager::beachBorder},
    {"beachMiddle", &TileManager::beachMiddle},
    {"beachSea", &TileManager::beachSea},
};
// A TileManager field that has no row in one of these tables is not touched by Fill, and nothing
// is logged for it.
const Weighted kWeighted[] = {
    {"roadMiddleLines", &TileManager::roadMiddleLines},
    {"checkpointOver", &TileManager::checkpointOver},
    {"transitionTiles", &TileManager::transitionTiles},
    {"bridgeTiles", &TileManager::bridgeTiles},
    {"bridgeStartEnd", &TileManager::bridgeStartEnd},
    {"waterTiles", &TileManager::waterTiles},
    {"roadBottomLine", &TileManager::roadBottomLine},
    {"roadTop", &TileManager::roadTop},
    {"landTop", &TileManager::landTop},
    {"landBottom", &TileManager::landBottom},
    {"landSingle", &TileManager::landSingle},
    {"roadSingle", &TileManager::roadSingle},
    {"buildingMiddles", &TileManager::buildingMiddles},
    {"dirt_landSingle", &TileManager::dirt_landSingle},
    {"dirt_landMiddle", &TileManager::dirt_landMiddle},
    {"dirt_landBottom", &TileManager::dirt_landBottom},
    {"dirt_landTop", &TileManager::dirt_landTop},
    {"dirt_checkpointOver", &TileManager::dirt_checkpointOver},
    {"alien_roadMiddle", &TileManager::alien_roadMiddle},
    {"alien_roadBottom", &TileManager::alien_roadBottom},
    {"alien_roadTop", &TileManager::alien_roadTop},
    {"alien_landSingle", &TileManager::alien_landSingle},
    {"alien_landMiddle", &TileManager::alien_landMiddle},
    {"alien_landBottom", &TileManager::alien_landBottom},
    {"alien_landTop", &TileManager::alien_landTop},
    {"alien_checkpointOver", &TileManager::alien_checkpointOver},
};
const List kLists[] = {
    {"buildingTiles", &TileManager::buildingTiles},
    {"transitionStartEnd", &TileManager::transitionStartEnd},
    {"squidSkinTiles", &TileManager::squidSkinTiles},
};

engine::SpritePtr TileSprite(const std::string& file) {
  return engine::MakeSprite(file, {kTileSize, kTileSize});
}

// "sea_squidSkin1_0" -> "sea_squidSkin1": an animation is named without its frame number.
std::string AnimationName(const engine::Sprite& firstFrame) {
  std::string name = firstFrame.name();
  const auto underscore = name.rfind('_');
  // The tail is cut only if it is all digits: "land_middle" stays whole, and so does a name that
  // ends in an underscore.
  if (underscore != std::string::npos && underscore + 1 < name.size() &&
      name.find_first_not_of("0123456789", underscore + 1) == std::string::npos) {
    name.erase(underscore);
  }
  return name;
}

// Field returns a reference, so an unknown name needs an empty list that outlives the call.
const std::vector<MyTile>& Empty() {
  static const std::vector<MyTile> empty;
  return empty;
}
}  // namespace

const WorldTiles& WorldTiles::Get() {
  static const WorldTiles tiles;
  return tiles;
}

WorldTiles::WorldTiles() {
  for (const TileArtField& art : TileArtSet()) {
    // This creates the entry even when the field has no art, and a field listed twice adds to the
    // same list. The reference stays valid while the map grows.
    std::vector<MyTile>& entries = fields_[art.field];
    for (const TileArtVariant& variant : art.variants) {
      engine::Tile tile;
      tile.frames.push_back(TileSprite(variant.file));
      tile.name = tile.frames.front()->name();
      tiles_.push_back(std::move(tile));
      // The address is taken after the push, because the tile has been moved into the deque. Later
      // pushes at the end of a deque do not move its elements, so the pointer holds; a vector
      // could break it.
      entries.push_back({&tiles_.back(), variant.weight});
    }
    for (const std::vector<std::string>& animation : art.animations) {
      // The name comes from the first frame, so an animation without frames cannot become a tile.
      if (animation.empty()) continue;
      engine::Tile tile;
      for (const std::string& frame : animation) tile.frames.push_back(TileSprite(frame));
      tile.framesPerSecond = art.framesPerSecond;
      tile.name = AnimationName(*tile.frames.front());
      tiles_.push_back(std::move(tile));
      // Every animation gets weight 1, so no animation of a field outweighs another.
      entries.push_back({&tiles_.back(), 1});
    }
  }
}

// Uses find because operator[] would add the unknown name to the map.
const std::vector<MyTile>& WorldTiles::Field(const std::string& field) const {
  const auto it = fields_.find(field);
  return it == fields_.end() ? Empty() : it->second;
}

std::vector<const engine::Tile*> WorldTiles::All() const {
  std::vector<const engine::Tile*> all;
  for (const engine::Tile& tile : tiles_) all.push_back(&tile);
  return all;
}

// Earlier contents are replaced, so a second call gives the same result as the first. A missing
// field is logged and the rest are still filled.
void WorldTiles::Fill(TileManager& tm) const {
  auto entries = [this](const char* name) -> const std::vector<MyTile>& {
    const std::vector<MyTile>& found = Field(name);
    if (found.empty()) {
      engine::Log::Error("CONTENT", std::string("the tile art has no entry for ") + name +
                                        "; those cells stay empty");
    }
    return found;
  };
  for (const Single& s : kSingles) {
    const std::vector<MyTile>& found = entries(s.name);
    // A single tile without art becomes null, as front() may not be called on an empty list.
    tm.*s.field = found.empty() ? nullptr : found.front().key;
  }
  for (const Weighted& w : kWeighted) tm.*w.field = entries(w.name);
  for (const List& l : kLists) {
    std::vector<const engine::Tile*>& list = tm.*l.field;
    // Unlike the assignments above, push_back would add to the tiles of an earlier Fill.
    list.clear();
    for (const MyTile& t : entries(l.name)) list.push_back(t.key);
  }
}

}  // namespace content
