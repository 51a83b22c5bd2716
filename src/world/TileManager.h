// The tile streamer: turns the run's strips into tiles around the squid, one row or column per
// edge and frame step, creates the road object of every road row, chooses each cell's tile by
// the theme, and fades the scene's light when the squid crosses a water band.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/RandomStream.h"
#include "common/Theme.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Sprite.h"
#include "engine/core/Template.h"
#include "engine/tilemap/Tile.h"
#include "world/MyTile.h"
#include "world/StripManager.h"
#include "world/WorldRandom.h"

namespace engine {
class GameObject;
class Tilemap;
}  // namespace engine
class Road;

/// Sits on the scene object "TileManager" (roads and the frame-time overlay find it by that
/// name). Fields before the state section are set by the scene and only read here. Every
/// random choice comes from the world seed's streams (WorldRandom.h), so a cell drawn again
/// gets the same tile. Main thread only; everything happens in Start, the frame step and the
/// light fades.
class TileManager : public engine::Behaviour {
 public:
  /// The light after a band into each theme, indexed by the theme.
  static constexpr std::array<std::string_view, kThemeCount> kThemeLightColors = {
      "#3200E6", "#FFB500", "#A3FEFF"};

  // ---- set by the scene ----
  engine::Tilemap* tilemap = nullptr;         ///< ground of road, land, transition and sea rows
  engine::Tilemap* triggerTilemap = nullptr;  ///< checkpoint ground; a trigger ("TriggerTilemap")
  /// Overlays of border, beach and transition rows; a trigger ("TransitionTriggerTilemap").
  engine::Tilemap* transitionTriggerTilemap = nullptr;
  /// The sea's overlay. Not a trigger: the squid leaves the last band when it reaches the sea,
  /// which is what turns the light to the sea's colour.
  engine::Tilemap* seaTilemap = nullptr;
  engine::Tilemap* colliderTilemap = nullptr;    ///< the wall behind the start; solid
  engine::Tilemap* checkpointTilemap = nullptr;  ///< checkpoint overlays
  engine::Tilemap* bridgeTilemap = nullptr;      ///< bridge at column 0; follows the squid's x
  engine::Tilemap* seaSquidTilemap = nullptr;    ///< saved squids in the sea; follows the squid's x

  const engine::Tile* land_middle = nullptr;
  const engine::Tile* checkpointTile = nullptr;
  const engine::Tile* blockerTile = nullptr;  ///< kept for the scene; the wall uses buildingTiles
  const engine::Tile* road_top_line = nullptr;
  const engine::Tile* road_middle = nullptr;  ///< also the ground under the sea
  const engine::Tile* road_bottom = nullptr;
  std::vector<MyTile> roadMiddleLines;
  std::vector<MyTile> checkpointOver;
  std::vector<MyTile> transitionTiles;  ///< only the first entry is used
  std::vector<MyTile> bridgeTiles;
  std::vector<MyTile> bridgeStartEnd;  ///< entry 0 the lower end, entry 1 the upper end
  std::vector<MyTile> waterTiles;
  std::vector<MyTile> roadBottomLine;
  std::vector<MyTile> roadTop;
  std::vector<MyTile> landTop;
  std::vector<MyTile> landBottom;
  std::vector<MyTile> landSingle;
  std::vector<MyTile> roadSingle;
  std::vector<const engine::Tile*> buildingTiles;  ///< at least 6; entries 0, 1, 2, 4, 5 are used
  std::vector<MyTile> buildingMiddles;
  std::vector<const engine::Tile*> transitionStartEnd;  ///< 0: top of a band, 1: bottom
  const engine::Tile* dirt_middle = nullptr;
  std::vector<MyTile> dirt_landSingle;
  std::vector<MyTile> dirt_landMiddle;
  std::vector<MyTile> dirt_landBottom;
  std::vector<MyTile> dirt_landTop;
  std::vector<MyTile> dirt_checkpointOver;
  const engine::Tile* dirt_checkpointTile = nullptr;
  std::vector<MyTile> alien_roadMiddle;
  std::vector<MyTile> alien_roadBottom;
  std::vector<MyTile> alien_roadTop;
  std::vector<MyTile> alien_landSingle;
  std::vector<MyTile> alien_landMiddle;
  std::vector<MyTile> alien_landBottom;
  std::vector<MyTile> alien_landTop;
  std::vector<MyTile> alien_checkpointOver;
  const engine::Tile* alien_checkpointTile = nullptr;
  const engine::Tile* alien_road = nullptr;
  const engine::AnimatedTile* seaAnimated = nullptr;
  /// One per squid skin; a tile belongs to a skin when its name contains the skin's name.
  std::vector<const engine::AnimatedTile*> squidSkinTiles;
  const engine::Tile* beachBorder = nullptr;
  const engine::Tile* beachMiddle = nullptr;
  const engine::AnimatedTile* beachSea = nullptr;

  engine::Template road;  ///< the road object of each road row (has a Road)
  /// Pictures only each theme's roads draw, indexed by the theme: let go with that theme's
  /// tiles (made when first drawn).
  std::array<std::vector<engine::SpritePtr>, kThemeCount> trafficArt;
  engine::Weak<engine::GameObject> player;   ///< the squid
  engine::Weak<engine::GameObject> marker;   ///< moved to (0, bottomBound) every frame step
  engine::Weak<engine::GameObject> light2D;  ///< carries the scene's Light2D

  // ---- state; read by the other behaviours, tests and tools, written only here ----
  bool initialTilesPlaced = false;
  int topBound = 0;     ///< row just above the last row drawn upward
  int bottomBound = 0;  ///< lowest row of the window; never below initialOffset
  int leftBound = 0;    ///< leftmost column of the window
  int rightBound = 0;   ///< column just right of the window
  std::unique_ptr<StripManager> stripManager;  ///< made in Start, one per run
  int xWidth = 10;                             ///< half the window, in cells, both ways
  int playerX = 0;                             ///< the squid's cell on the main tilemap
  int playerY = 0;
  int initialOffset = 0;  ///< row of strip 0
  int offsetAmount = 4;   ///< strips below the squid's starting row
  /// Rows that have their road object, from the lowest row the window can still reach.
  std::vector<int> lastRoadYArray;
  std::vector<engine::Weak<Road>> lastRoadArray;  ///< their road objects, in the order made
  Theme currentTheme = Theme::city;               ///< theme of the tile choice
  int savedSquids = 0;                            ///< saved squids still to show in the sea
  engine::Color currentColor;                     ///< target of the last light change
  bool sea = false;          ///< set by the squid on entering the band before the sea
  bool generationOn = true;  ///< streaming enabled
  int renderedSquids = 0;    ///< saved-squid skins handed out
  float pauses = 0;          ///< pause rows made so far
  float lastTime = 0;        ///< engine time of the last road-row request
  bool initialTimeInitialised = false;
  float initialTime = 0;  ///< engine time of the first road-row request
  int roadNumber = 0;     ///< road objects made so far

  // ---- called by other behaviours ----
  /// The distance in rows: playerY + offsetAmount.
  int GetPlayerLocation() const { return playerY + offsetAmount; }
  /// Strips per sector (300).
  int GetThresholdNumber() const;
  Theme GetTheme() const;
  Theme GetNextTheme() const;
  /// The theme beyond the band being entered ("city" past the last band means the sea).
  Theme GetNextThemeTransitionTrigger() const;
  void updateTileTheme();
  /// The art of the tiles only this theme's cells choose among (its land, checkpoint and road
  /// variants), every frame of each; tiles every theme shares are not listed.
  std::vector<engine::SpritePtr> ThemeArt(Theme theme) const;
  /// The art of the beach, the sea and its saved squids, where the last sector ends.
  std::vector<engine::SpritePtr> EndArt() const;
  /// Entering a transition band: fade the light to black over a second.
  void StartTransitionLighting();
  /// Leaving a band: fade to the colour of the current theme, or of the sea once `sea` is set.
  void EndTransitionLighting();
  /// Makes the road object of row y once, at the squid's column x, and times its pauses.
  void MakeRoad(int x, int y, const Strip& strip);
  void MakeLand() {}

  // ---- the streaming itself; public so tools can draw a world without a frame loop ----
  void Start() override;
  void Update() override;
  void SetPlayerCoordinates();
  void ManageTiles();
  /// Row y with the given strip over leftBound..rightBound, with its road, bridge and squid.
  void DrawRow(int y, const Strip& strip);
  /// Column x over rows bottomOfStrip..topOfStrip (exclusive); ground and overlays only.
  void DrawColumn(int x, int topOfStrip, int bottomOfStrip);
  void NullifyTileRow(int minX, int maxX, int y);
  void NullifyTileColumn(int minY, int maxY, int x);
  /// The strip at that index, or nullptr for an index that is negative, forgotten or not
  /// generated yet.
  const Strip* RequestStrip(int stripIndex) const;
  /// The lowest row the window can reach: the row of strip 0 until strips far below the squid
  /// are forgotten, then the lowest row whose strip and the strip below it are still kept.
  int LowestRow() const;
  void UpdateLightColours(const std::string& nextColor);

  // ---- tile selection ----
  /// The ground tile of cell (x, row i).
  const engine::Tile* FindTileType(int i, int x);
  const engine::Tile* LandMiddleTile();
  const engine::Tile* LandTopTile();
  const engine::Tile* LandBottomTile();
  const engine::Tile* LandSingleTile();
  const engine::Tile* RoadMiddleLineTile();
  const engine::Tile* RoadTopTile();
  const engine::Tile* RoadBottomLineTile();
  const engine::Tile* RoadSingleTile();
  const engine::Tile* CheckpointOverTile();
  const engine::Tile* WaterTile();
  const engine::Tile* BuildingMiddleTile();
  /// Overlay of border row j: the band's ends get transitionStartEnd, the rest transitionTiles.
  const engine::Tile* BorderTile(int j);
  /// Overlay of beach row j: beachBorder, beachMiddle, then beachSea next to the sea.
  const engine::Tile* BeachTile(int j);
  /// The deck for transition strip i; also puts the end pieces on the rows around the band.
  const engine::Tile* BridgeTile(int i);
  /// Puts a tile at column 0 of the row of strip i on bridgeTilemap.
  void MakeStartEndBridge(int i, const engine::Tile* tile);
  /// The tile of the next saved squid, matched by skin name from the saved-skins text.
  const engine::AnimatedTile* GetSavedSquidSkin();
  /// The game's weighted choice over the list, by value, drawn from the stream of the cell being
  /// chosen for; an empty list gives nullptr.
  const engine::Tile* WeightedRandom(const std::vector<MyTile>& tiles);

 private:
  std::uint64_t WorldSeed() const;
  /// The next choices draw from the stream of that use at that place.
  void ChooseFor(WorldStream use, int strip, int column = 0);
  void ForgetFarBelow();
  void DrawCell(int x, int y, const Strip& strip);
  const engine::Tile* Entry(const std::vector<const engine::Tile*>& list, std::size_t index,
                            const char* field);
  const engine::Tile* FirstKey(const std::vector<MyTile>& list, std::size_t index,
                               const char* field);
  void ReportBadScene(const std::string& what);
  /// Tiles are drawn in `theme` from now on: the next theme's art (in the last theme, the sea's
  /// too) is made behind play, and the art of themes that are neither is let go.
  void KeepThemeArtFor(Theme theme);
  Theme artTheme_ = Theme::city;
  engine::Routine LerpColors(engine::Color a, engine::Color b,
                             engine::Weak<engine::GameObject> light, float duration);

  std::set<std::string> reported_;  // scene problems already logged, so a frame does not spam
  RandomStream tileRandom_;         // the stream of the cell whose tile is being chosen
  bool nextRunReported_ = false;
  bool trafficRoomMade_ = false;  // the run's first road was measured and room made for more
};
