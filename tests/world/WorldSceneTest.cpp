#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/TileArt.h"
#include "content/WorldTiles.h"
#include "engine/core/Log.h"
#include "world/TileManager.h"

namespace {

TEST(WorldTiles, EveryTileFieldIsFilledFromTheArtTableWithItsWeights) {
  TileManager tm;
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
    EXPECT_NE(tm.squidSkinTiles[i]->name.find(skins[i]), std::string::npos)
        << tm.squidSkinTiles[i]->name;
    EXPECT_TRUE(tm.squidSkinTiles[i]->animated());
  }
}

}  // namespace
