// Fixture tiles and a small world scene for TileManager tests. Every tile is named after the
// field it fills ("landTop#1" is the second entry of landTop), so a test can tell which field a
// cell's tile came from without depending on the art.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "../engine/core/EngineTestSupport.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"
#include "traffic/Road.h"
#include "world/TileManager.h"

namespace worldtest {

/// Owns fixture tiles and puts them into a TileManager's fields.
class FixtureTiles {
 public:
  /// Fills every tile field; weighted lists get `variants` entries of weight 1.
  void Fill(TileManager& tm, int variants = 2) {
    auto one = [this](const std::string& name) { return Make(name); };
    auto weighted = [&](const std::string& name) {
      std::vector<MyTile> list;
      for (int i = 0; i < variants; ++i) list.push_back({Make(name + "#" + std::to_string(i)), 1});
      return list;
    };
    auto plain = [&](const std::string& name, int n) {
      std::vector<const engine::Tile*> list;
      for (int i = 0; i < n; ++i) list.push_back(Make(name + "#" + std::to_string(i)));
      return list;
    };
    tm.land_middle = one("land_middle");
    tm.checkpointTile = one("checkpointTile");
    tm.blockerTile = one("blockerTile");
    tm.road_top_line = one("road_top_line");
    tm.road_middle = one("road_middle");
    tm.road_bottom = one("road_bottom");
    tm.roadMiddleLines = weighted("roadMiddleLines");
    tm.checkpointOver = weighted("checkpointOver");
    tm.transitionTiles = weighted("transitionTiles");
    tm.bridgeTiles = weighted("bridgeTiles");
    tm.bridgeStartEnd = {{Make("bridgeStartEnd#0"), 1}, {Make("bridgeStartEnd#1"), 1}};
    tm.waterTiles = weighted("waterTiles");
    tm.roadBottomLine = weighted("roadBottomLine");
    tm.roadTop = weighted("roadTop");
    tm.landTop = weighted("landTop");
    tm.landBottom = weighted("landBottom");
    tm.landSingle = weighted("landSingle");
    tm.roadSingle = weighted("roadSingle");
    tm.buildingTiles = plain("buildingTiles", 6);
    tm.buildingMiddles = weighted("buildingMiddles");
    tm.transitionStartEnd = plain("transitionStartEnd", 2);
    tm.dirt_middle = one("dirt_middle");
    tm.dirt_landSingle = weighted("dirt_landSingle");
    tm.dirt_landMiddle = weighted("dirt_landMiddle");
    tm.dirt_landBottom = weighted("dirt_landBottom");
    tm.dirt_landTop = weighted("dirt_landTop");
    tm.dirt_checkpointOver = weighted("dirt_checkpointOver");
    tm.dirt_checkpointTile = one("dirt_checkpointTile");
    tm.alien_roadMiddle = weighted("alien_roadMiddle");
    tm.alien_roadBottom = weighted("alien_roadBottom");
    tm.alien_roadTop = weighted("alien_roadTop");
    tm.alien_landSingle = weighted("alien_landSingle");
    tm.alien_landMiddle = weighted("alien_landMiddle");
    tm.alien_landBottom = weighted("alien_landBottom");
    tm.alien_landTop = weighted("alien_landTop");
    tm.alien_checkpointOver = weighted("alien_checkpointOver");
    tm.alien_checkpointTile = one("alien_checkpointTile");
    tm.alien_road = one("alien_road");
    tm.seaAnimated = one("seaAnimated");
    tm.squidSkinTiles = {Make("seaSquid_topdownSquid"), Make("seaSquid_squidSkin1"),
                         Make("seaSquid_squidSkin2")};
    tm.beachBorder = one("beachBorder");
    tm.beachMiddle = one("beachMiddle");
    tm.beachSea = one("beachSea");
  }

 private:
  std::deque<engine::Tile> tiles_;
  const engine::Tile* Make(const std::string& name) {
    tiles_.push_back({});
    tiles_.back().name = name;
    return &tiles_.back();
  }
};

/// The field a fixture tile came from ("landTop" for "landTop#1"); "" for no tile.
inline std::string Field(const engine::Tile* tile) {
  if (!tile) return "";
  return tile->name.substr(0, tile->name.find('#'));
}

/// A grid of 3 x 3 cells with the seven tilemaps, a TileManager, a squid body and a road
/// template whose objects carry a Road. Nothing runs until the engine runs a frame.
struct WorldFixture {
  // The fixture's roads have no vehicle templates, which each road reports; tests that check
  // the log make their own capture.
  engine::LogCapture roadReports;
  enginetest::FakeEngine f;
  FixtureTiles tiles;
  engine::GameObject* squid = nullptr;
  engine::GameObject* markerObject = nullptr;
  TileManager* tm = nullptr;
  engine::Tilemap* ground = nullptr;
  engine::Tilemap* trigger = nullptr;
  engine::Tilemap* transition = nullptr;
  engine::Tilemap* wall = nullptr;
  engine::Tilemap* checkpoint = nullptr;
  engine::Tilemap* bridge = nullptr;
  engine::Tilemap* seaSquids = nullptr;

  explicit WorldFixture(engine::Vector3 squidAt = {1.5f, 1.5f, 0}) {
    f.engine.scenes().Register("World", [](engine::Scene&) {});
    f.engine.scenes().LoadImmediately("World");
    auto& grid = f.engine.CreateObject("Grid");
    grid.AddComponent<engine::Grid>().cellSize = {3, 3};
    auto map = [&grid, this](const char* name) {
      return &f.engine.CreateObject(name, &grid.transform()).AddComponent<engine::Tilemap>();
    };
    ground = map("Tilemap");
    trigger = map("TriggerTilemap");
    transition = map("TransitionTriggerTilemap");
    wall = map("ColliderTilemap");
    checkpoint = map("CheckpointTilemap");
    bridge = map("BridgeTilemap");
    seaSquids = map("SeaSquidTilemap");
    squid = &f.engine.CreateObject("PlayerBall");
    squid->transform().SetPosition(squidAt);
    markerObject = &f.engine.CreateObject("Marker");
    tm = &f.engine.CreateObject("TileManager").AddComponent<TileManager>();
    tm->tilemap = ground;
    tm->triggerTilemap = trigger;
    tm->transitionTriggerTilemap = transition;
    tm->colliderTilemap = wall;
    tm->checkpointTilemap = checkpoint;
    tm->bridgeTilemap = bridge;
    tm->seaSquidTilemap = seaSquids;
    tm->player = squid;
    tm->marker = markerObject;
    tm->road = engine::Template{"Road", [](engine::GameObject& o) { o.AddComponent<Road>(); }};
    tiles.Fill(*tm);
  }

  /// Moves the squid to the middle of a cell and runs one frame.
  void StepTo(int column, int row) {
    squid->transform().SetPosition({column * 3 + 1.5f, row * 3 + 1.5f, 0});
    f.Frames(1);
  }

  /// Cells of row y that hold a tile on any of the five streamed tilemaps.
  int RowCells(int y) const {
    int n = 0;
    for (int x = tm->leftBound - 2; x < tm->rightBound + 2; ++x) {
      const engine::Vector3Int c{x, y, 0};
      if (ground->HasTile(c) || trigger->HasTile(c) || wall->HasTile(c)) ++n;
    }
    return n;
  }

  /// The ground tile of cell (x, y), from whichever tilemap holds the strip's ground.
  const engine::Tile* GroundAt(int x, int y) const {
    const engine::Vector3Int c{x, y, 0};
    if (const engine::Tile* t = ground->GetTile(c)) return t;
    if (const engine::Tile* t = trigger->GetTile(c)) return t;
    return wall->GetTile(c);
  }
};

}  // namespace worldtest
