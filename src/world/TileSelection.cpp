// Which tile goes into a cell: by the strip's kind, its neighbours' kinds, the theme, the
// column and a weighted pick among variants.
#include <cstdlib>
#include <string>
#include <vector>

#include "common/WeightedRandom.h"
#include "engine/core/Log.h"
#include "engine/tilemap/Tilemap.h"
#include "world/TileManager.h"
#include "world/TileManagerPlatform.h"

namespace {
bool IsLand(const Strip* s) {
  return s && s->IsLand();
}
bool IsRoad(const Strip* s) {
  return s && s->IsRoad();
}
bool IsTransition(const Strip* s) {
  return s && s->IsTransition();
}
bool IsBorder(const Strip* s) {
  return s && s->IsTransitionBorder();
}
bool IsBlocker(const Strip* s) {
  return s && s->IsBlocker();
}

// The building facade repeats every five columns; C++'s % keeps the sign of x, so the columns
// left of 0 mirror the pattern of the facade's right half exactly as the tiles expect.
enum class Facade { Plain, Left, Right };
Facade FacadeAt(int x) {
  const int m = x % 5;
  if (m == 3 || m == -4) return Facade::Right;
  if (m == 4 || m == -3) return Facade::Left;
  return Facade::Plain;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  std::vector<std::string> pieces;
  std::string::size_type start = 0;
  for (;;) {
    const auto comma = text.find(',', start);
    pieces.push_back(text.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return pieces;
    start = comma + 1;
  }
}
}  // namespace

const engine::Tile* TileManager::FindTileType(int i, int x) {
  const int s = i - initialOffset;
  const Strip* strip = RequestStrip(s);
  if (!strip) return nullptr;
  const Strip* below = RequestStrip(s - 1);
  const Strip* above = RequestStrip(s + 1);

  if (strip->IsLand()) {
    const bool down = IsLand(below), up = IsLand(above);
    if (down && up) return LandMiddleTile();
    if (down) return LandTopTile();
    if (up) return LandBottomTile();
    return LandSingleTile();
  }
  if (strip->IsRoad()) {
    if (currentTheme == "dirt") return dirt_middle;
    const bool odd = std::abs(x % 2) == 1;
    const bool alien = currentTheme == "alien";
    const bool down = IsRoad(below), up = IsRoad(above);
    if (down && up) return odd || alien ? RoadMiddleLineTile() : road_middle;
    // The top row swaps the columns' roles: the lane line sits on the odd columns' single tile.
    if (down) return odd && !alien ? road_top_line : RoadTopTile();
    if (up) return odd || alien ? RoadBottomLineTile() : road_bottom;
    return RoadSingleTile();
  }
  if (strip->IsCheckpoint()) {
    if (currentTheme == "dirt") return dirt_checkpointTile;
    if (currentTheme == "alien") return alien_checkpointTile;
    return checkpointTile;
  }
  if (strip->IsTransition()) {
    const bool down = IsLand(below) || IsTransition(below);
    const bool up = IsLand(above) || IsTransition(above);
    if (down && up) return LandMiddleTile();
    if (down) return LandTopTile();
    if (up) return LandBottomTile();
    return LandSingleTile();
  }
  if (strip->IsBlocker()) {
    const Facade facade = FacadeAt(x);
    if (IsBlocker(above)) {
      tile_manager_platform::PellamLog("TM: drawing a middle building tile");
      if (facade == Facade::Right) return Entry(buildingTiles, 5, "buildingTiles");
      if (facade == Facade::Left) return Entry(buildingTiles, 4, "buildingTiles");
      return BuildingMiddleTile();
    }
    if (facade == Facade::Right) return Entry(buildingTiles, 2, "buildingTiles");
    if (facade == Facade::Left) return Entry(buildingTiles, 1, "buildingTiles");
    return Entry(buildingTiles, 0, "buildingTiles");
  }
  return road_middle;
}

const engine::Tile* TileManager::LandMiddleTile() {
  if (currentTheme == "dirt") return WeightedRandom(dirt_landMiddle);
  if (currentTheme == "alien") return WeightedRandom(alien_landMiddle);
  return land_middle;
}
const engine::Tile* TileManager::LandTopTile() {
  if (currentTheme == "dirt") return WeightedRandom(dirt_landTop);
  if (currentTheme == "alien") return WeightedRandom(alien_landTop);
  return WeightedRandom(landTop);
}
const engine::Tile* TileManager::LandBottomTile() {
  if (currentTheme == "dirt") return WeightedRandom(dirt_landBottom);
  if (currentTheme == "alien") return WeightedRandom(alien_landBottom);
  return WeightedRandom(landBottom);
}
const engine::Tile* TileManager::LandSingleTile() {
  if (currentTheme == "dirt") return WeightedRandom(dirt_landSingle);
  if (currentTheme == "alien") return WeightedRandom(alien_landSingle);
  return WeightedRandom(landSingle);
}
const engine::Tile* TileManager::RoadMiddleLineTile() {
  return WeightedRandom(currentTheme == "alien" ? alien_roadMiddle : roadMiddleLines);
}
const engine::Tile* TileManager::RoadTopTile() {
  return WeightedRandom(currentTheme == "alien" ? alien_roadTop : roadTop);
}
const engine::Tile* TileManager::RoadBottomLineTile() {
  return WeightedRandom(currentTheme == "alien" ? alien_roadBottom : roadBottomLine);
}
const engine::Tile* TileManager::RoadSingleTile() {
  if (currentTheme == "alien") return alien_road;
  return WeightedRandom(roadSingle);
}
const engine::Tile* TileManager::CheckpointOverTile() {
  if (currentTheme == "dirt") return WeightedRandom(dirt_checkpointOver);
  if (currentTheme == "alien") return WeightedRandom(alien_checkpointOver);
  return WeightedRandom(checkpointOver);
}
const engine::Tile* TileManager::WaterTile() {
  return WeightedRandom(waterTiles);
}
const engine::Tile* TileManager::BuildingMiddleTile() {
  return WeightedRandom(buildingMiddles);
}

const engine::Tile* TileManager::BorderTile(int j) {
  const int s = j - initialOffset;
  const Strip* below = RequestStrip(s - 1);
  const Strip* above = RequestStrip(s + 1);
  if (IsBorder(below)) {
    if (IsBorder(above) || IsTransition(above))
      return FirstKey(transitionTiles, 0, "transitionTiles");
    return Entry(transitionStartEnd, 0, "transitionStartEnd");
  }
  if (IsTransition(below)) return FirstKey(transitionTiles, 0, "transitionTiles");
  return Entry(transitionStartEnd, 1, "transitionStartEnd");
}

const engine::Tile* TileManager::BeachTile(int j) {
  const int s = j - initialOffset;
  const Strip* below = RequestStrip(s - 1);
  const Strip* above = RequestStrip(s + 1);
  if (IsBorder(below)) return IsBorder(above) || IsTransition(above) ? beachMiddle : beachSea;
  return IsTransition(below) ? beachMiddle : beachBorder;
}

const engine::Tile* TileManager::BridgeTile(int i) {
  if (!IsTransition(RequestStrip(i - 1))) {
    MakeStartEndBridge(i - 1, FirstKey(bridgeStartEnd, 0, "bridgeStartEnd"));
  }
  if (!IsTransition(RequestStrip(i + 1))) {
    MakeStartEndBridge(i + 1, FirstKey(bridgeStartEnd, 1, "bridgeStartEnd"));
  }
  return WeightedRandom(bridgeTiles);
}

void TileManager::MakeStartEndBridge(int i, const engine::Tile* tile) {
  if (bridgeTilemap) bridgeTilemap->SetTile({0, i + initialOffset, 0}, tile);
}

const engine::AnimatedTile* TileManager::GetSavedSquidSkin() {
  if (squidSkinTiles.empty()) {
    ReportBadScene("squidSkinTiles is empty; saved squids are not shown");
    ++renderedSquids;
    return nullptr;
  }
  const std::vector<std::string> pieces =
      SplitAtCommas(tile_manager_platform::GetSavedSquidSkins());
  const int index = renderedSquids;
  ++renderedSquids;
  // More squids than recorded skins (the count and the text come from the save and could
  // disagree): the extra squids wear the first skin.
  if (index < 0 || index >= static_cast<int>(pieces.size())) {
    ReportBadScene("more saved squids than saved skins; the extra squids wear the first skin");
    return squidSkinTiles.front();
  }
  const std::string& skin = pieces[static_cast<std::size_t>(index)];
  for (const engine::AnimatedTile* tile : squidSkinTiles) {
    if (tile && tile->name.find(skin) != std::string::npos) return tile;
  }
  return squidSkinTiles.front();
}

const engine::Tile* TileManager::WeightedRandom(const std::vector<MyTile>& tiles) {
  const auto it = WeightedRandomIterator(tiles, [](const MyTile& t) { return t.value; });
  if (it == tiles.end()) {
    ReportBadScene("a weighted tile list is empty; its cells stay empty");
    return nullptr;
  }
  return it->key;
}

const engine::Tile* TileManager::Entry(const std::vector<const engine::Tile*>& list,
                                       std::size_t index, const char* field) {
  if (index < list.size()) return list[index];
  ReportBadScene(std::string(field) + " has no entry " + std::to_string(index) +
                 "; those cells stay empty");
  return nullptr;
}

const engine::Tile* TileManager::FirstKey(const std::vector<MyTile>& list, std::size_t index,
                                          const char* field) {
  if (index < list.size()) return list[index].key;
  ReportBadScene(std::string(field) + " has no entry " + std::to_string(index) +
                 "; those cells stay empty");
  return nullptr;
}
