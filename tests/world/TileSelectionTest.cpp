/*
 * Checks which tile TileManager picks for a cell from the strip in its row, the strips next to it,
 * the theme and the column. Many tests spell out a strip layout as a string and compare tile
 * names, which tell the source field because the fixture names each tile after it. Others use the
 * real strip generator, a bridge tilemap, saved squid preferences or the game's own tile content.
 */
#include <gtest/gtest.h>
#include "../support/FreshStoreTest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "TileManagerTestSupport.h"
#include "content/prefabs/WorldTiles.h"
#include "engine/core/Random.h"
#include "engine/prefs/PlayerPrefs.h"
#include "progression/GameManager.h"
#include "services/Analytics.h"
#include "world/TileManager.h"

using worldtest::Field;

namespace {

// A TileManager over hand-written strips, row = strip index. Kinds: B blocker, L land,
// b border, h beach, C checkpoint, T transition, S sea, R road.
struct Selection {
  // Declared before tm so that it is destroyed after it, because the fields of tm point to tiles
  // owned here.
  worldtest::FixtureTiles tiles;
  TileManager tm;

  explicit Selection(const std::string& kinds, Theme theme = Theme::city) {
    tiles.Fill(tm);
    // The strips are pushed in by hand below instead of being taken from GetStrip, so the layout
    // is exactly the given string.
    tm.stripManager = std::make_unique<StripManager>(5);
    for (int i = 0; i < static_cast<int>(kinds.size()); ++i) {
      Strip s;
      switch (kinds[static_cast<std::size_t>(i)]) {
        case 'B':
          s.SetBlocker(i);
          break;
        case 'C':
          s.SetCheckpoint(i);
          break;
        case 'T':
          s.SetTransition(i);
          break;
        case 'S':
          s.SetSea(i);
          break;
        case 'R':
          s.SetStripData(i, StripDescription::Road(3, SpeedClass::slow, RoadDirection::goingLeft,
                                                   VehicleType::car));
          break;
        // A beach row carries the land and border marks too and differs from a b row only by the
        // SetBeach call.
        case 'h':
          s.SetLand(i);
          s.SetTransitionBorder();
          s.SetBeach();
          break;
        case 'b':
          s.SetLand(i);
          s.SetTransitionBorder();
          break;
        // L ends up here, and so would a mistyped letter, without any error.
        default:
          s.SetLand(i);
          break;
      }
      tm.stripManager->strips.push_back(s);
    }
    tm.currentTheme = theme;
  }

  // Drops the entry number, since a weighted list may give either of its variants. Name keeps the
  // number for tests where the entry matters.
  std::string Ground(int row, int x) { return Field(tm.FindTileType(row, x)); }
  std::string Name(int row, int x) {
    const engine::Tile* t = tm.FindTileType(row, x);
    return t ? t->name : "";
  }
};

TEST(TileSelection, RoadRunsGetEdgesByThemeAndColumn) {
  using enum Theme;
  struct Case {
    Theme theme;
    int row;  // in "LRLRRLRRRL": a single road (1), a two-row run (3, 4), a three-row run (6-8)
    const char* odd;
    const char* even;
  };
  // Rows count upwards: row 3 has land below and road above, so it is a bottom edge, row 4 is a
  // top edge, and row 7 has road on both sides. In these cases only city tells odd columns from
  // even ones.
  const Case cases[] = {
      {city, 1, "roadSingle", "roadSingle"},
      {alien, 1, "alien_road", "alien_road"},
      {dirt, 1, "dirt_middle", "dirt_middle"},
      {city, 3, "roadBottomLine", "road_bottom"},
      {city, 4, "road_top_line", "roadTop"},
      {city, 7, "roadMiddleLines", "road_middle"},
      {alien, 3, "alien_roadBottom", "alien_roadBottom"},
      {alien, 4, "alien_roadTop", "alien_roadTop"},
      {alien, 7, "alien_roadMiddle", "alien_roadMiddle"},
      {dirt, 4, "dirt_middle", "dirt_middle"},
      {dirt, 7, "dirt_middle", "dirt_middle"},
  };
  for (const Case& c : cases) {
    Selection s("LRLRRLRRRL", c.theme);
    // Negative odd columns matter because -3 % 2 is -1 in C++, so a check for a remainder of 1
    // would take them for even.
    for (int x : {-3, -1, 1, 5})
      EXPECT_EQ(s.Ground(c.row, x), c.odd) << ThemeName(c.theme) << c.row << " x=" << x;
    for (int x : {-4, -2, 0, 2})
      EXPECT_EQ(s.Ground(c.row, x), c.even) << ThemeName(c.theme) << c.row << " x=" << x;
  }
}

TEST(TileSelection, TheWallRepeatsItsFacadeEveryFiveColumnsOnBothSidesOfZero) {
  Selection s("BBBL");
  // Row 2 is the wall's top row (land above), row 1 a lower row.
  struct Case {
    int x;
    const char* top;
    const char* lower;
  };
  // Taking C++ remainders by five, which keep the sign of the column, 3 and 8 give 3 while -4 and
  // -9 give -4, and all four get entry 2. Entry 1 follows one column to the right, at 4 and -3.
  // The pattern is not continuous across zero: from -4 to 3 is seven columns, not five.
  const Case cases[] = {
      {3, "buildingTiles#2", "buildingTiles#5"},  {-4, "buildingTiles#2", "buildingTiles#5"},
      {4, "buildingTiles#1", "buildingTiles#4"},  {-3, "buildingTiles#1", "buildingTiles#4"},
      {-5, "buildingTiles#0", "buildingMiddles"}, {0, "buildingTiles#0", "buildingMiddles"},
      {-1, "buildingTiles#0", "buildingMiddles"}, {7, "buildingTiles#0", "buildingMiddles"},
      {8, "buildingTiles#2", "buildingTiles#5"},  {-9, "buildingTiles#2", "buildingTiles#5"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(s.Name(2, c.x), c.top) << "x=" << c.x;
    // buildingMiddles is a weighted list, so either variant is accepted, while the entry number of
    // a buildingTiles name is compared in full.
    const std::string lower = s.Name(1, c.x);
    EXPECT_EQ(lower.substr(0, lower.find('#')) == "buildingMiddles" ? "buildingMiddles" : lower,
              c.lower)
        << "x=" << c.x;
  }
}

TEST(TileSelection, LandAndTransitionEdgesCountTheirOwnKindsOfNeighbour) {
  // 0 B, 1 L, 2 C, 3 L (above a checkpoint, land above: bottom edge), 4 L, 5 b (below a band:
  // top edge), 6 T (lowest transition: middle), 7 T, 8 T (highest: middle), 9 b (bottom edge:
  // the water below is not land), 10 b, 11 R, 12 L (single), 13 R
  Selection s("BLCLLbTTTbbRLR");
  // The checkpoint in row 2 does not count as land, which makes row 3 a bottom edge.
  EXPECT_EQ(s.Ground(3, 0), "landBottom");
  // A border row does count as land, so row 4 has land on both sides.
  EXPECT_EQ(s.Ground(4, 0), "land_middle");
  EXPECT_EQ(s.Ground(5, 0), "landTop");
  EXPECT_EQ(s.Ground(6, 0), "land_middle");
  EXPECT_EQ(s.Ground(8, 0), "land_middle");
  EXPECT_EQ(s.Ground(9, 0), "landBottom");
  EXPECT_EQ(s.Ground(12, 0), "landSingle");
  EXPECT_EQ(s.Ground(2, 0), "checkpointTile");

  Selection dirt("BLCLLbTTTbbRLR", Theme::dirt);
  EXPECT_EQ(dirt.Ground(3, 0), "dirt_landBottom");
  EXPECT_EQ(dirt.Ground(4, 0), "dirt_landMiddle");
  EXPECT_EQ(dirt.Ground(5, 0), "dirt_landTop");
  EXPECT_EQ(dirt.Ground(12, 0), "dirt_landSingle");
  EXPECT_EQ(dirt.Ground(2, 0), "dirt_checkpointTile");
  Selection alien("BLCLLbTTTbbRLR", Theme::alien);
  EXPECT_EQ(alien.Ground(4, 0), "alien_landMiddle");
  EXPECT_EQ(alien.Ground(2, 0), "alien_checkpointTile");
  EXPECT_EQ(Field(alien.tm.CheckpointOverTile()), "alien_checkpointOver");
  EXPECT_EQ(Field(dirt.tm.CheckpointOverTile()), "dirt_checkpointOver");
  EXPECT_EQ(Field(s.tm.CheckpointOverTile()), "checkpointOver");

  Selection sea("LSS");
  EXPECT_EQ(sea.Ground(1, 0), "road_middle");
}

// The real layout around the first crossing and the beach, from the strip generator.
TEST(TileSelection, BorderAndBeachBandsGetTheirEndsFromTheStripsAroundThem) {
  worldtest::FixtureTiles tiles;
  TileManager tm;
  tiles.Fill(tm);
  tm.stripManager = std::make_unique<StripManager>(1);
  // Makes strips 0 to 881, one more than the last beach strip, so that strip 880 also has its
  // upper neighbour.
  for (int i = 0; i <= 881; ++i) tm.stripManager->GetStrip();
  tm.initialOffset = -4;  // row = strip - 4, as in a run that starts on row 0
  auto border = [&tm](int strip) { return tm.BorderTile(strip - 4)->name; };
  auto beach = [&tm](int strip) { return Field(tm.BeachTile(strip - 4)); };

  // The lower border runs from strip 274 to 280 and the upper one from 300 to 306. Only the rows
  // farthest from the water get end pieces, entry 1 below and entry 0 above.
  EXPECT_EQ(border(274), "transitionStartEnd#1");
  // The list has two entries of equal weight, yet the first is expected on each row, so border
  // rows make no weighted draw.
  for (int i = 275; i <= 280; ++i) EXPECT_EQ(border(i), "transitionTiles#0") << i;
  for (int i = 300; i <= 305; ++i) EXPECT_EQ(border(i), "transitionTiles#0") << i;
  EXPECT_EQ(border(306), "transitionStartEnd#0");
  EXPECT_EQ(beach(874), "beachBorder");
  for (int i = 875; i <= 879; ++i) EXPECT_EQ(beach(i), "beachMiddle") << i;
  EXPECT_EQ(beach(880), "beachSea");
}

TEST(TileSelection, TheBridgeGetsADeckOnEveryWaterRowAndEndsJustOutsideTheBand) {
  Selection s("LbTTTbL");
  // With offset 0 a row number equals its strip index.
  s.tm.initialOffset = 0;
  worldtest::WorldFixture world;  // an engine and a bridge tilemap to draw on
  s.tm.bridgeTilemap = world.bridge;
  // BridgeTile returns the deck tile and, as a side effect, puts the end pieces on the tilemap.
  // Water fills rows 2 to 4, so the ends land in rows 1 and 5.
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(Field(s.tm.BridgeTile(i)), "bridgeTiles") << i;
  auto at = [&](int row) { return Field(world.bridge->GetTile({0, row, 0})); };
  const engine::Tile* lower = world.bridge->GetTile({0, 1, 0});
  const engine::Tile* upper = world.bridge->GetTile({0, 5, 0});
  ASSERT_NE(lower, nullptr);
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(lower->name, "bridgeStartEnd#0");
  EXPECT_EQ(upper->name, "bridgeStartEnd#1");
  EXPECT_EQ(at(3), "") << "the streamer, not BridgeTile, puts the deck down";
  EXPECT_EQ(world.bridge->tileCount(), 2);
}

TEST(TileSelection, WeightedListsPickByWeightAndAllZeroWeightsGiveTheFirstTile) {
  worldtest::FixtureTiles tiles;
  TileManager tm;
  tiles.Fill(tm, 3);
  engine::Random::InitState(11);
  // A copy, so changing the weights leaves the manager's own list alone.
  std::vector<MyTile> list = tm.landTop;
  for (MyTile& t : list) t.value = 0;
  // Repeated because one call could give the first tile by chance. An even pick among three would
  // do so 20 times running about once in 3.5 billion tries.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tm.WeightedRandom(list), list[0].key);
  list[2].value = 5;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(tm.WeightedRandom(list), list[2].key);
  engine::LogCapture log;
  // An empty list has no first tile to fall back on, so the result is null and a line is logged.
  EXPECT_EQ(tm.WeightedRandom({}), nullptr);
  EXPECT_TRUE(log.Contains("WORLD"));
}

TEST(TileSelection, ShortSceneListsLeaveCellsEmptyWithOneLogLine) {
  Selection s("BBL");
  // Only entries 0 and 1 remain. Row 1 is the wall's top row, where column 3 needs entry 2, so all
  // five calls find nothing but only one line is logged.
  s.tm.buildingTiles.resize(2);
  engine::LogCapture log;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.tm.FindTileType(1, 3), nullptr);
  EXPECT_EQ(log.Count("buildingTiles has no entry 2"), 1);
}

}  // namespace

namespace {

// The saved skins come from the game manager's store; a fresh in-memory store per test.
class SavedSquids : public testsupport::FreshStoreTest {};

TEST_F(SavedSquids, TheFirstSeaRowsShowOneSquidEachInTheSkinsTheyWereSavedIn) {
  engine::Random::InitState(12);
  worldtest::WorldFixture w;
  w.f.engine.CreateObject("GameManager").AddComponent<GameManager>();
  // The preferences are written before the first frame, after which the manager is expected to
  // hold the count.
  engine::PlayerPrefs::SetInt("squidsSaved", 3);
  // Two skins for three squids, with a trailing comma that must not count as a third skin. The
  // last squid therefore wears the default one.
  engine::PlayerPrefs::SetString("squidsSavedSkins", "squidSkin2,squidSkin1,");
  w.f.Frames(1);
  ASSERT_EQ(w.tm->savedSquids, 3);
  EXPECT_EQ(GameManager::instance->offset, -4);

  // Draw every row as the streamer would, up to well into the sea.
  for (Strip strip = w.tm->stripManager->GetStrip(); strip.id <= 900;
       strip = w.tm->stripManager->GetStrip()) {
    if (strip.id > 8) w.tm->DrawRow(strip.id - 4, strip);
  }
  std::vector<std::string> shown;
  for (int row = 881 - 4; row <= 900 - 4; ++row) {
    // Scans one column more on each side than squids may use, so one placed just outside is
    // caught. The tile count below covers the rest of the map.
    for (int x = -3; x <= 2; ++x) {
      if (const engine::Tile* t = w.seaSquids->GetTile({x, row, 0})) {
        EXPECT_TRUE(x >= -2 && x <= 1) << x;
        shown.push_back(std::to_string(row + 4) + " " + t->name);
      }
    }
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"881 seaSquid_squidSkin2", "882 seaSquid_squidSkin1",
                                             "883 seaSquid_topdownSquid"}));
  EXPECT_EQ(w.seaSquids->tileCount(), 3);
  // The two counters move in opposite directions as squids are placed: savedSquids falls to 0
  // while renderedSquids rises to 3.
  EXPECT_EQ(w.tm->savedSquids, 0);
  EXPECT_EQ(w.tm->renderedSquids, 3);
}

TEST_F(SavedSquids, MoreSquidsThanRecordedSkinsWearTheFirstSkin) {
  worldtest::FixtureTiles tiles;
  TileManager tm;
  tiles.Fill(tm);
  enginetest::FakeEngine f;
  f.engine.CreateObject("GameManager").AddComponent<GameManager>();
  engine::PlayerPrefs::SetString("squidsSavedSkins", "squidSkin1");
  engine::LogCapture log;
  EXPECT_EQ(tm.GetSavedSquidSkin()->name, "seaSquid_squidSkin1");
  // The only recorded skin is used up by the first call, so later calls fall back to the first
  // entry of squidSkinTiles. Both fallbacks together log one line, and renderedSquids still goes
  // up on each call.
  EXPECT_EQ(tm.GetSavedSquidSkin()->name, "seaSquid_topdownSquid");
  EXPECT_EQ(tm.GetSavedSquidSkin()->name, "seaSquid_topdownSquid");
  EXPECT_EQ(log.Count("more saved squids than saved skins"), 1);
  EXPECT_EQ(tm.renderedSquids, 3);
}

// A theme's art is what the renderer may let go of once the world has moved past it: every
// tile a theme's cells choose must be in that theme's art or in no theme's art, and each
// theme's art is its own folder's; the sea at the end has its own.
TEST(TileSelection, EachThemesArtHoldsWhatItsCellsChooseAndNoOtherThemesTiles) {
  using enum Theme;
  struct Folders {
    Theme theme;
    std::vector<std::string> folders;
  };
  const Folders themes[] = {
      {city, {"tiles/city/"}}, {dirt, {"tiles/dirt/"}}, {alien, {"tiles/alien/"}}};
  auto has = [](const std::vector<engine::SpritePtr>& art, const engine::SpritePtr& frame) {
    return std::find(art.begin(), art.end(), frame) != art.end();
  };
  for (const auto& [theme, folders] : themes) {
    // These 32 rows match the row loop below and hold each kind of strip, with road runs of one to
    // four rows, so that many edge and middle tiles get chosen.
    Selection s("BLRLRRLRRRLCLLRRRRLRLCRLTTLbhLSS", theme);
    // Replaces the fixture tiles with the real content, whose frames carry the art paths compared
    // here.
    content::WorldTiles::Get().Fill(s.tm);
    const std::vector<engine::SpritePtr> own = s.tm.ThemeArt(theme);
    EXPECT_GE(own.size(), 10u) << ThemeName(theme);
    for (const auto& art : own) {
      EXPECT_TRUE(std::any_of(folders.begin(), folders.end(), [&](const std::string& f) {
        return art->art.starts_with(f);
      })) << art->art;
    }
    std::vector<engine::SpritePtr> others;
    for (const auto& [other, unused] : themes) {
      if (other == theme) continue;
      for (auto& art : s.tm.ThemeArt(other)) others.push_back(art);
    }
    int chosen = 0;
    for (int row = 0; row < 32; ++row) {
      for (int x = -6; x <= 6; ++x) {
        const engine::Tile* tile = s.tm.FindTileType(row, x);
        if (!tile) continue;
        for (const auto& frame : tile->frames) {
          ++chosen;
          // A frame found in no theme's art passes as shared. It fails only when another theme
          // lists it and this one does not.
          EXPECT_TRUE(has(own, frame) || !has(others, frame))
              << ThemeName(theme) << " row " << row << " x " << x << ": " << frame->art
              << " belongs to another theme's art only";
        }
      }
    }
    // The loops visit 32 rows of 13 columns, 416 cells, so this fails if too many of them came
    // back empty for the check to mean much.
    EXPECT_GT(chosen, 300) << ThemeName(theme);
  }
  Selection s("L");
  content::WorldTiles::Get().Fill(s.tm);
  const std::vector<engine::SpritePtr> end = s.tm.EndArt();
  EXPECT_GE(end.size(), 10u);
  for (const auto& art : end) {
    EXPECT_TRUE(art->art.starts_with("tiles/common/beach") ||
                art->art.starts_with("tiles/common/sea") || art->art.starts_with("tiles/squids/"))
        << art->art;
  }
}

}  // namespace
