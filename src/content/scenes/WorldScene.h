// The world part of the "Game" scene: the grid with its tilemaps, the tile streamer, its
// marker, the scene's 2D light and the road template, wired as an editor would wire them.
#pragma once

namespace engine {
class GameObject;
class Light2D;
class Scene;
class Tilemap;
}  // namespace engine
class TileManager;

namespace content {

/// What BuildWorld made; every pointer is owned by the scene and lives as long as it does.
struct World {
  engine::GameObject* grid = nullptr;         ///< "Grid": cells of 3 x 3 world units, origin (0, 0)
  TileManager* tileManager = nullptr;         ///< on "TileManager"
  engine::Tilemap* tilemap = nullptr;         ///< "GroundTilemap"
  engine::Tilemap* triggerTilemap = nullptr;  ///< "CheckpointTriggerTilemap"
  engine::Tilemap* transitionTriggerTilemap = nullptr;  ///< "TransitionTriggerTilemap"
  engine::Tilemap* seaTilemap = nullptr;                ///< "SeaTilemap"
  engine::Tilemap* colliderTilemap = nullptr;           ///< "WallColliderTilemap"
  engine::Tilemap* checkpointTilemap = nullptr;         ///< "CheckpointOverlayTilemap"
  engine::Tilemap* bridgeTilemap = nullptr;             ///< "BridgeTilemap"
  engine::Tilemap* seaSquidTilemap = nullptr;           ///< "SeaSquidTilemap"
  engine::GameObject* marker = nullptr;                 ///< "WorldBottomMarker"
  engine::Light2D* light = nullptr;                     ///< on "Light2D", colour "#3200E6"
};

/// Builds the world into `scene`, normally from inside the "Game" scene's builder, on the main
/// thread. `player` is the object whose position is the squid's (its body, "PlayerBall"); it
/// must outlive nothing here but should be placed before the first frame step, on row 0 (world
/// y from 0 to 3): the streamer takes its starting row then, and row 0 is where strip 4 lies.
/// The squid's x is the column it climbs; x = 1.5 is the middle of column 0.
///
/// Made: "Grid" with the eight tilemaps as children, each with a TilemapRenderer (ground maps
/// on the Ground layer; checkpoint overlays, water, borders and the sea, bridge and saved
/// squids on Overlays in that order) and, on the two trigger maps, a trigger
/// TilemapCollider2D, on the wall a solid one; "TileManager" with every field wired (tiles from
/// WorldTiles, the `road` template of TrafficTemplates: a Road with every vehicle template);
/// "WorldBottomMarker";
/// "Light2D". Nothing else in the scene may be named like these. The streamer starts drawing in the
/// first frame step.
World BuildWorld(engine::Scene& scene, engine::GameObject& player);

}  // namespace content
