/*
 * Checks the filled tile fields against the art table, then drives the built world with a body
 * that climbs at constant speed. The scene callback in ClimbingWorld creates the body and hands it
 * to BuildWorld, and physics triggers then reach BandWatcher, which starts and ends the light
 * transitions on the shared TileManager. The climbing tests step frames, and afterwards compare
 * tile counts, trigger counts and light colours with the rows the body has passed. The random seed
 * is set before each climbing world is built, so that a run can be repeated.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <cmath>

#include "../engine/core/EngineTestSupport.h"
#include "common/HexToRGBA.h"
#include "content/art/TileArt.h"
#include "content/prefabs/WorldTiles.h"
#include "content/scenes/WorldScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Light2D.h"
#include "engine/tilemap/Tilemap.h"
#include "traffic/Road.h"
#include "world/TileManager.h"

namespace {

TEST(WorldTiles, EveryTileFieldIsFilledFromTheArtTableWithItsWeights) {
  TileManager tm;
  // The capture has to exist before Fill runs, or messages logged while filling would be missed.
  engine::LogCapture log;
  content::WorldTiles::Get().Fill(tm);
  EXPECT_FALSE(log.Contains("CONTENT")) << log.Text();

  for (const engine::Tile* t :
       {tm.land_middle, tm.checkpointTile, tm.blockerTile, tm.road_top_line, tm.road_middle,
        tm.road_bottom, tm.dirt_middle, tm.dirt_checkpointTile, tm.alien_checkpointTile,
        tm.alien_road, tm.seaAnimated, tm.beachBorder, tm.beachMiddle, tm.beachSea}) {
    ASSERT_NE(t, nullptr);
    ASSERT_FALSE(t->frames.empty());
    EXPECT_EQ(t->frames.front()->size, (engine::Vector2{3, 3})) << t->name;
  }
  EXPECT_EQ(tm.land_middle->frames.front()->art,
            content::FindTileArt("land_middle")->variants[0].file);
  EXPECT_TRUE(tm.seaAnimated->animated());
  EXPECT_TRUE(tm.beachSea->animated());

  // Weighted lists keep the table's order and weights.
  const content::TileArtField* art = content::FindTileArt("dirt_landMiddle");
  // Stops the test on a length mismatch, because the loop below indexes both lists with the same
  // i.
  ASSERT_EQ(tm.dirt_landMiddle.size(), art->variants.size());
  for (std::size_t i = 0; i < art->variants.size(); ++i) {
    EXPECT_EQ(tm.dirt_landMiddle[i].key->frames.front()->art, art->variants[i].file);
    EXPECT_EQ(tm.dirt_landMiddle[i].value, art->variants[i].weight);
  }
  for (const std::vector<MyTile>* list : {&tm.roadMiddleLines,  &tm.checkpointOver,
                                          &tm.transitionTiles,  &tm.bridgeTiles,
                                          &tm.waterTiles,       &tm.roadBottomLine,
                                          &tm.roadTop,          &tm.landTop,
                                          &tm.landBottom,       &tm.landSingle,
                                          &tm.roadSingle,       &tm.buildingMiddles,
                                          &tm.dirt_landSingle,  &tm.dirt_landBottom,
                                          &tm.dirt_landTop,     &tm.dirt_checkpointOver,
                                          &tm.alien_roadMiddle, &tm.alien_roadBottom,
                                          &tm.alien_roadTop,    &tm.alien_landSingle,
                                          &tm.alien_landMiddle, &tm.alien_landBottom,
                                          &tm.alien_landTop,    &tm.alien_checkpointOver}) {
    ASSERT_FALSE(list->empty());
    for (const MyTile& t : *list) EXPECT_NE(t.key, nullptr);
  }
  EXPECT_EQ(tm.bridgeStartEnd.size(), 2u);
  EXPECT_EQ(tm.transitionStartEnd.size(), 2u);
  EXPECT_GE(tm.buildingTiles.size(), 6u);
}

TEST(WorldTiles, SavedSquidTilesAreAnimatedAndNamedAfterTheirSkins) {
  TileManager tm;
  content::WorldTiles::Get().Fill(tm);
  const std::vector<std::string> skins = {"topdownSquid", "squidSkin1", "squidSkin2",
                                          "squidSkin3",   "squidSkin4", "squidSkin5",
                                          "squidSkin6",   "squidSkin7", "squidSkin8"};
  ASSERT_EQ(tm.squidSkinTiles.size(), skins.size());
  for (std::size_t i = 0; i < skins.size(); ++i) {
    // Position matters as well as presence: entry i must carry skin i, with topdownSquid at 0. A
    // substring search lets the tile name hold more than the skin's name.
    EXPECT_NE(tm.squidSkinTiles[i]->name.find(skins[i]), std::string::npos)
        << tm.squidSkinTiles[i]->name;
    EXPECT_TRUE(tm.squidSkinTiles[i]->animated());
  }
}

}  // namespace

namespace {

// What the squid's trigger handler does with the world's bands, on a plain body.
struct BandWatcher : engine::Behaviour {
  TileManager* tm = nullptr;
  float speed = 30;  // world units per second, about half a row per frame
  int bandEnters = 0, bandExits = 0, checkpointEnters = 0;
  float enteredAtY = 0, leftAtY = 0;
  // Setting the velocity again on each fixed step keeps the climb steady, and the zero x part
  // keeps the body in its starting column.
  void FixedUpdate() override { GetComponent<engine::Rigidbody2D>()->SetVelocity({0, speed}); }
  void OnTriggerEnter2D(engine::Collider2D& other) override {
    const std::string& name = other.gameObject().name;
    // The longer name is tested first because it also contains "TriggerTilemap"; in the other
    // order, a band would be counted as a checkpoint.
    if (name.find("TransitionTriggerTilemap") != std::string::npos) {
      ++bandEnters;
      enteredAtY = transform().position().y;
      // A next theme of city marks the last band, which leads to the sea. The flag is set before
      // the lighting starts, so it is already in place when the new transition begins.
      if (tm->GetNextThemeTransitionTrigger() == Theme::city) tm->sea = true;
      tm->StartTransitionLighting();
    } else if (name.find("TriggerTilemap") != std::string::npos) {
      ++checkpointEnters;
    }
  }
  void OnTriggerExit2D(engine::Collider2D& other) override {
    if (other.gameObject().name.find("TransitionTriggerTilemap") == std::string::npos) return;
    ++bandExits;
    leftAtY = transform().position().y;
    tm->EndTransitionLighting();
  }
};

int Cells(const engine::Tilemap* map) {
  return map->tileCount();
}

// The world of the game scene, traffic included, with a plain body climbing at a steady speed.
struct ClimbingWorld {
  enginetest::FakeEngine f;
  content::World world;
  BandWatcher* watcher = nullptr;

  explicit ClimbingWorld(float speed) {
    // Added before the scene loads, so the physics service is present when the body gets its
    // rigidbody and collider.
    f.engine.AddService(std::make_unique<engine::PhysicsWorld>());
    f.engine.scenes().Register("Game", [&](engine::Scene& scene) {
      engine::GameObject& body = scene.CreateObject("PlayerBall");
      // The centre of cell 0,0, as cells are 3 units wide.
      body.transform().SetPosition({1.5f, 1.5f, 0});
      auto& rb = body.AddComponent<engine::Rigidbody2D>();
      rb.SetGravityScale(0);
      rb.SetFreezeRotation(true);
      // A trigger, so the roads' traffic neither stops it nor pushes it out of its column.
      auto& shape = body.AddComponent<engine::CircleCollider2D>();
      shape.SetRadius(0.5f);
      shape.SetIsTrigger(true);
      watcher = &body.AddComponent<BandWatcher>();
      watcher->speed = speed;
      world = content::BuildWorld(scene, body);
      // Set last, because BuildWorld needs the body and only its result supplies the manager. The
      // watcher's trigger handlers use this pointer, so no trigger may reach them earlier.
      watcher->tm = world.tileManager;
    });
    // The load must run inside the constructor: the callback refers to the speed parameter, which
    // is gone once the constructor returns.
    f.engine.scenes().LoadImmediately("Game");
  }
};

TEST(WorldScene, ABodyClimbingThroughTheFirstCrossingStreamsTheWindowAndFadesTheLight) {
  engine::Random::InitState(1);
  ClimbingWorld climb(30);
  auto& f = climb.f;
  auto& world = climb.world;
  BandWatcher* watcher = climb.watcher;
  TileManager& tm = *world.tileManager;
  const engine::Color city = HexToRGBA("#3200E6"), black = HexToRGBA("#000000");
  const engine::Color amber = HexToRGBA("#FFB500");

  engine::Color lightInTheWater{};
  for (int frame = 0; frame < 2000; ++frame) {
    f.Frames(1);
    // The window: W rows below and W - 1 above the squid's row, columns -10 to 9.
    if (frame > 60) {
      // The top bound is exclusive. With the body on row 100 and bounds 90 and 110, 20 rows by 20
      // columns make 400 cells, and the three ground maps together must hold exactly that many.
      const int window = (tm.topBound - tm.bottomBound) * (tm.rightBound - tm.leftBound);
      ASSERT_EQ(Cells(world.tilemap) + Cells(world.triggerTilemap) + Cells(world.colliderTilemap),
                window)
          << "frame " << frame;
      ASSERT_LE(std::abs(tm.topBound - 10 - tm.playerY), 1) << "frame " << frame;
      ASSERT_LE(std::abs(tm.bottomBound + 10 - tm.playerY), 1) << "frame " << frame;
    }
    // Row 285 lies within the crossing's rows 270 to 302. The value is overwritten on each frame
    // spent there, so the last one is kept, when the fade has had the most time.
    if (tm.playerY == 285) lightInTheWater = world.light->color;  // strip 289
    if (frame == 0) {
      EXPECT_EQ(world.light->color, city);
    }
  }
  const float y = watcher->transform().position().y;
  ASSERT_GT(y, 950.0f) << "the body must be past the crossing (rows 270 to 302)";
  EXPECT_EQ(tm.GetPlayerLocation(), tm.playerY + 4);
  EXPECT_EQ(tm.currentTheme, Theme::dirt);
  EXPECT_EQ(watcher->bandEnters, 1);
  EXPECT_EQ(watcher->bandExits, 1);
  // The circle's radius is 0.5, so it should touch the band with its centre near 809.5 and leave
  // it near 909.5; the tolerance covers movement between steps.
  EXPECT_NEAR(watcher->enteredAtY, 270 * 3.0f, 2.0f) << "the first border row, strip 274";
  EXPECT_NEAR(watcher->leftAtY, 303 * 3.0f, 2.0f) << "past the last border row, strip 306";
  // Checkpoints 23, 43, ..., 263, 273, 307 and 323 lie below the body.
  // (Their positions are the same in every world; the streamer has forgotten the low ones.)
  StripManager layout(tm.stripManager->WorldSeed());
  int checkpoints = 0;
  // A second manager with the same seed replays the layout from strip 0. GetStrip takes no index,
  // so it is called once per pass to stay in step with s. Strip s lies on row s + initialOffset,
  // and the loop stops at the body's row.
  for (int s = 0; s + tm.initialOffset < tm.playerY; ++s)
    checkpoints += layout.GetStrip().IsCheckpoint();
  // Strips 23 to 263 in steps of 20 give 13, and 273, 307 and 323 bring it to 16.
  EXPECT_EQ(checkpoints, 16);
  EXPECT_EQ(watcher->checkpointEnters, checkpoints);

  // Sums the red, green and blue differences and ignores alpha. The slack allows for a faded light
  // that is not exactly on its target, while currentColor is compared exactly.
  auto near = [](engine::Color a, engine::Color b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) < 0.05f;
  };
  EXPECT_TRUE(near(lightInTheWater, black));
  EXPECT_TRUE(near(world.light->color, amber));
  EXPECT_EQ(tm.currentColor, amber);

  // The crossing's water and bridge were drawn, and rows far below are gone again.
  EXPECT_GT(Cells(world.bridgeTilemap), 19);
  // Past y = 950 the body is on row 316 or higher, so the window starts around row 306, above the
  // last band row, 302.
  EXPECT_EQ(Cells(world.transitionTriggerTilemap), 0);
  EXPECT_LE(static_cast<int>(f.engine.FindObjectsOfType<Road>().size()), 20)
      << "roads remove themselves once the body is 20 units past them";
}

}  // namespace

namespace {

// The sea lies beyond the beach's band; the body must come out of the band to be over the sea.
TEST(WorldScene, ABodyReachingTheSeaLeavesTheLastBandAndTheLightTakesTheSeaColour) {
  engine::Random::InitState(2);
  ClimbingWorld climb(45);
  TileManager& tm = *climb.world.tileManager;
  const engine::Color sea = HexToRGBA("#8048FF");
  // The frame cap makes a body that never reaches row 893 (y = 2679) fail the assertion below
  // instead of looping for ever.
  int frames = 0;
  // Strip 881, the first sea strip, is row 877; at 45 units a second the fade is over by 892.
  while (climb.watcher->transform().position().y < 893 * 3.0f && frames < 10000) {
    climb.f.Frames(1);
    ++frames;
  }
  ASSERT_LT(frames, 10000);
  // Set by the watcher on entering the third band, not by the test body.
  EXPECT_TRUE(tm.sea);
  EXPECT_EQ(climb.watcher->bandEnters, 3) << "two crossings and the beach";
  EXPECT_EQ(climb.watcher->bandExits, 3);
  // The sea begins at y = 2631, and the body's lower edge clears the band half a unit later.
  EXPECT_NEAR(climb.watcher->leftAtY, 877 * 3.0f, 3.0f) << "out of the band where the sea starts";
  EXPECT_EQ(tm.currentColor, sea);
  const engine::Color light = climb.world.light->color;
  EXPECT_LT(std::abs(light.r - sea.r) + std::abs(light.g - sea.g) + std::abs(light.b - sea.b),
            0.05f);

  // The sea is drawn on its own tilemap; the band's trigger went with the beach rows.
  const int window = (tm.topBound - tm.bottomBound) * (tm.rightBound - tm.leftBound);
  // Around row 893 the window's lowest row is about 883, already beyond the first sea row, 877, so
  // the sea tilemap alone must fill the whole window.
  EXPECT_EQ(climb.world.seaTilemap->tileCount(), window);
  EXPECT_EQ(climb.world.transitionTriggerTilemap->tileCount(), 0);
}

}  // namespace
