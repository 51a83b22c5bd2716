#include "content/scenes/WorldScene.h"

#include "common/HexToRGBA.h"
#include "content/prefabs/TrafficTemplates.h"
#include "content/prefabs/WorldTiles.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Template.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Light2D.h"
#include "engine/render/SortingLayer.h"
#include "engine/render/TilemapRenderer.h"
#include "engine/tilemap/Grid.h"
#include "engine/tilemap/Tilemap.h"
#include "world/TileManager.h"

namespace content {
namespace {

enum class Layer { Ground, Overlay };

engine::Tilemap& MakeTilemap(engine::Scene& scene, engine::GameObject& grid, const char* name,
                             Layer layer, int order) {
  engine::GameObject& o = scene.CreateObject(name, &grid.transform());
  engine::Tilemap& map = o.AddComponent<engine::Tilemap>();
  auto& renderer = o.AddComponent<engine::TilemapRenderer>();
  renderer.sortingLayer =
      layer == Layer::Ground ? engine::SortingLayer::Ground : engine::SortingLayer::Overlays;
  renderer.sortingOrder = order;
  return map;
}

}  // namespace

World BuildWorld(engine::Scene& scene, engine::GameObject& player) {
  World w;
  w.grid = &scene.CreateObject("Grid");
  w.grid->AddComponent<engine::Grid>().cellSize = {kTileSize, kTileSize};

  // Names are read by the squid's handlers: "TriggerTilemap" is a checkpoint, and
  // "TransitionTriggerTilemap" a band between themes (checked first); "Collider" never hurts.
  w.tilemap = &MakeTilemap(scene, *w.grid, "GroundTilemap", Layer::Ground, 0);
  w.triggerTilemap = &MakeTilemap(scene, *w.grid, "CheckpointTriggerTilemap", Layer::Ground, 0);
  w.colliderTilemap = &MakeTilemap(scene, *w.grid, "WallColliderTilemap", Layer::Ground, 0);
  w.checkpointTilemap = &MakeTilemap(scene, *w.grid, "CheckpointOverlayTilemap", Layer::Overlay, 0);
  w.transitionTriggerTilemap =
      &MakeTilemap(scene, *w.grid, "TransitionTriggerTilemap", Layer::Overlay, 1);
  // The sea lies beside the last band's trigger, not on it, so reaching it leaves the band.
  w.seaTilemap = &MakeTilemap(scene, *w.grid, "SeaTilemap", Layer::Overlay, 1);
  w.bridgeTilemap = &MakeTilemap(scene, *w.grid, "BridgeTilemap", Layer::Overlay, 2);
  w.seaSquidTilemap = &MakeTilemap(scene, *w.grid, "SeaSquidTilemap", Layer::Overlay, 3);
  // These two follow the squid's x, so their one column is centred on the squid.
  w.bridgeTilemap->tileAnchor = {0, 0.5f};
  w.seaSquidTilemap->tileAnchor = {0, 0.5f};
  w.triggerTilemap->gameObject().AddComponent<engine::TilemapCollider2D>().SetIsTrigger(true);
  w.transitionTriggerTilemap->gameObject().AddComponent<engine::TilemapCollider2D>().SetIsTrigger(
      true);
  w.colliderTilemap->gameObject().AddComponent<engine::TilemapCollider2D>();

  w.marker = &scene.CreateObject("WorldBottomMarker");
  engine::GameObject& lightObject = scene.CreateObject("Light2D");
  w.light = &lightObject.AddComponent<engine::Light2D>();
  // Until the first band is crossed the light is the city's.
  w.light->color = HexToRGBA(TileManager::kThemeLightColors[0]);

  engine::GameObject& managerObject = scene.CreateObject("TileManager");
  TileManager& tm = managerObject.AddComponent<TileManager>();
  tm.tilemap = w.tilemap;
  tm.triggerTilemap = w.triggerTilemap;
  tm.transitionTriggerTilemap = w.transitionTriggerTilemap;
  tm.seaTilemap = w.seaTilemap;
  tm.colliderTilemap = w.colliderTilemap;
  tm.checkpointTilemap = w.checkpointTilemap;
  tm.bridgeTilemap = w.bridgeTilemap;
  tm.seaSquidTilemap = w.seaSquidTilemap;
  WorldTiles::Get().Fill(tm);
  tm.road = RoadTemplate();
  tm.trafficArt = ThemedVehicleSprites();
  tm.player = &player;
  tm.marker = w.marker;
  tm.light2D = &lightObject;
  w.tileManager = &tm;
  return w;
}

}  // namespace content
