// Which tile goes into a cell: by the strip's kind, its neighbours' kinds, the theme, the
// column and a weighted pick among variants drawn from the cell's own stream.
#include <algorithm>
#include <array>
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

// Where one kind of tile comes from: a single tile or a weighted list of the TileManager.
struct TileSource {
  const engine::Tile* TileManager::*single = nullptr;
  std::vector<MyTile> TileManager::*weighted = nullptr;
};
constexpr TileSource One(const engine::Tile* TileManager::*field) {
  return {field, nullptr};
}
constexpr TileSource Pick(std::vector<MyTile> TileManager::*field) {
  return {nullptr, field};
}

// Each theme's tiles for every kind of cell that differs between themes.
struct ThemeTiles {
  TileSource landMiddle, landTop, landBottom, landSingle;
  TileSource roadMiddleLine, roadTop, roadBottomLine, roadSingle;
  TileSource checkpointOver;
  const engine::Tile* TileManager::*checkpointTile;
  // Every road cell of the theme is this one tile, whatever its neighbours and column.
  const engine::Tile* TileManager::*plainRoad;
  // Lane markings on odd columns and plain road on even ones; otherwise every column alike.
  bool laneColumns;
};

using TM = TileManager;
// Indexed by the theme. The road tiles listed for "dirt" are never asked for (plainRoad).
constexpr std::array<ThemeTiles, kThemeCount> kThemeTiles = {{
    {One(&TM::land_middle), Pick(&TM::landTop), Pick(&TM::landBottom), Pick(&TM::landSingle),
     Pick(&TM::roadMiddleLines), Pick(&TM::roadTop), Pick(&TM::roadBottomLine),
     Pick(&TM::roadSingle), Pick(&TM::checkpointOver), &TM::checkpointTile, nullptr, true},
    {Pick(&TM::dirt_landMiddle), Pick(&TM::dirt_landTop), Pick(&TM::dirt_landBottom),
     Pick(&TM::dirt_landSingle), Pick(&TM::roadMiddleLines), Pick(&TM::roadTop),
     Pick(&TM::roadBottomLine), Pick(&TM::roadSingle), Pick(&TM::dirt_checkpointOver),
     &TM::dirt_checkpointTile, &TM::dirt_middle, true},
    {Pick(&TM::alien_landMiddle), Pick(&TM::alien_landTop), Pick(&TM::alien_landBottom),
     Pick(&TM::alien_landSingle), Pick(&TM::alien_roadMiddle), Pick(&TM::alien_roadTop),
     Pick(&TM::alien_roadBottom), One(&TM::alien_road), Pick(&TM::alien_checkpointOver),
     &TM::alien_checkpointTile, nullptr, false},
}};

// A single tile as it is; a weighted list by the choice of the cell being drawn.
const engine::Tile* TileFrom(TileManager& tm, const TileSource& source) {
  if (source.single) return tm.*source.single;
  return tm.WeightedRandom(tm.*source.weighted);
}

// A theme outside the list gets the first theme's tiles.
const ThemeTiles& TilesOf(Theme theme) {
  return kThemeTiles[ThemeIndex(theme).value_or(0)];
}

void AddArt(const engine::Tile* tile, std::vector<engine::SpritePtr>& art) {
  if (!tile) return;
  for (const auto& frame : tile->frames) {
    if (frame && std::find(art.begin(), art.end(), frame) == art.end()) art.push_back(frame);
  }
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

std::vector<engine::SpritePtr> TileManager::ThemeArt(Theme theme) const {
  std::vector<engine::SpritePtr> art;
  const ThemeTiles& t = TilesOf(theme);
  for (const TileSource* source :
       {&t.landMiddle, &t.landTop, &t.landBottom, &t.landSingle, &t.roadMiddleLine, &t.roadTop,
        &t.roadBottomLine, &t.roadSingle, &t.checkpointOver}) {
    if (t.plainRoad && (source == &t.roadMiddleLine || source == &t.roadTop ||
                        source == &t.roadBottomLine || source == &t.roadSingle))
      continue;  // listed, never asked for
    if (source->single) AddArt(this->*source->single, art);
    if (source->weighted) {
      for (const MyTile& entry : this->*source->weighted) AddArt(entry.key, art);
    }
  }
  AddArt(this->*t.checkpointTile, art);
  if (t.plainRoad) AddArt(this->*t.plainRoad, art);
  return art;
}

std::vector<engine::SpritePtr> TileManager::EndArt() const {
  std::vector<engine::SpritePtr> art;
  for (const engine::Tile* tile : {beachBorder, beachMiddle, seaAnimated, beachSea}) {
    AddArt(tile, art);
  }
  for (const engine::AnimatedTile* tile : squidSkinTiles) AddArt(tile, art);
  return art;
}

const engine::Tile* TileManager::FindTileType(int i, int x) {
  const int s = i - initialOffset;
  const Strip* strip = RequestStrip(s);
  if (!strip) return nullptr;
  ChooseFor(WorldStream::ground, s, x);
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
    const ThemeTiles& theme = TilesOf(currentTheme);
    if (theme.plainRoad) return this->*theme.plainRoad;
    // Without lanes every column takes the line variants.
    const bool line = std::abs(x % 2) == 1 || !theme.laneColumns;
    const bool down = IsRoad(below), up = IsRoad(above);
    if (down && up) return line ? RoadMiddleLineTile() : road_middle;
    // The top row swaps the columns' roles: the lane line sits on the odd columns' single tile.
    if (down) return line && theme.laneColumns ? road_top_line : RoadTopTile();
    if (up) return line ? RoadBottomLineTile() : road_bottom;
    return RoadSingleTile();
  }
  if (strip->IsCheckpoint()) return this->*TilesOf(currentTheme).checkpointTile;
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
  return TileFrom(*this, TilesOf(currentTheme).landMiddle);
}
const engine::Tile* TileManager::LandTopTile() {
  return TileFrom(*this, TilesOf(currentTheme).landTop);
}
const engine::Tile* TileManager::LandBottomTile() {
  return TileFrom(*this, TilesOf(currentTheme).landBottom);
}
const engine::Tile* TileManager::LandSingleTile() {
  return TileFrom(*this, TilesOf(currentTheme).landSingle);
}
const engine::Tile* TileManager::RoadMiddleLineTile() {
  return TileFrom(*this, TilesOf(currentTheme).roadMiddleLine);
}
const engine::Tile* TileManager::RoadTopTile() {
  return TileFrom(*this, TilesOf(currentTheme).roadTop);
}
const engine::Tile* TileManager::RoadBottomLineTile() {
  return TileFrom(*this, TilesOf(currentTheme).roadBottomLine);
}
const engine::Tile* TileManager::RoadSingleTile() {
  return TileFrom(*this, TilesOf(currentTheme).roadSingle);
}
const engine::Tile* TileManager::CheckpointOverTile() {
  return TileFrom(*this, TilesOf(currentTheme).checkpointOver);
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
  ChooseFor(WorldStream::bridge, i);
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
  const auto it = WeightedRandomIterator(
      tiles, [](const MyTile& t) { return t.value; }, tileRandom_);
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
