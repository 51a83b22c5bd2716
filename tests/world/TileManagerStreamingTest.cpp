#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "TileManagerTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "traffic/Road.h"
#include "world/TileManager.h"

using worldtest::Field;
using worldtest::WorldFixture;

namespace {

std::vector<int> DrawnRows(const WorldFixture& w, int from, int to) {
  std::vector<int> rows;
  for (int y = from; y <= to; ++y) {
    if (w.RowCells(y) > 0) rows.push_back(y);
  }
  return rows;
}

int RoadsAt(WorldFixture& w, float y) {
  int n = 0;
  for (Road* r : w.f.engine.FindObjectsOfType<Road>()) {
    if (r->transform().position().y == y) ++n;
  }
  return n;
}

TEST(TileManagerStreaming, TheFirstStepDrawsTheWholeWindowAboveTheSquidAndFourRowsBelow) {
  WorldFixture w;
  w.f.Frames(1);
  EXPECT_EQ(w.tm->initialOffset, -4);
  EXPECT_EQ(w.tm->topBound, 10) << "W rows above the squid's row 0";
  EXPECT_EQ(w.tm->bottomBound, -4);
  const std::vector<int> window = {-4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_EQ(DrawnRows(w, -20, 30), window);
  for (int y = -4; y <= 9; ++y) EXPECT_EQ(w.RowCells(y), 20) << "row " << y;
  EXPECT_EQ(w.tm->stripManager->strips.size(), 15u) << "strips 0 to 13 and one ahead";

  // The window is already settled: the squid staying put changes nothing.
  w.f.Frames(10);
  EXPECT_EQ(w.tm->topBound, 10);
  EXPECT_EQ(DrawnRows(w, -20, 30), window);
  // Row y holds strip y + 4: the wall, the start row and the tilemaps they go on.
  EXPECT_TRUE(w.wall->HasTile({0, -4, 0}));
  EXPECT_TRUE(w.wall->HasTile({-10, -1, 0}));
  EXPECT_FALSE(w.wall->HasTile({10, -1, 0})) << "columns -10 to 9";
  EXPECT_EQ(Field(w.GroundAt(0, 0)),
            w.tm->stripManager->strips[5].IsLand() ? "landBottom" : "landSingle")
      << "strip 4, the wall below";
  EXPECT_EQ(w.markerObject->transform().position().y, -4.0f);
}

TEST(TileManagerStreaming, ClimbingOneRowPerStepDrawsOneRowAtTheTopAndClearsOneAtTheBottom) {
  engine::Random::InitState(2);
  WorldFixture w;
  w.f.Frames(6);  // initial block and rows 5 to 9
  for (int row = 1; row <= 40; ++row) {
    const int top = w.tm->topBound, bottom = w.tm->bottomBound;
    w.StepTo(0, row);
    EXPECT_EQ(w.tm->topBound, top + 1) << "row " << row;
    EXPECT_EQ(w.RowCells(top), 20) << "the new top row " << top;
    EXPECT_EQ(w.RowCells(top + 1), 0);
    if (row > 6) {
      EXPECT_EQ(w.tm->bottomBound, bottom + 1) << "row " << row;
      EXPECT_EQ(w.RowCells(bottom), 0) << "the old bottom row is cleared";
    } else {
      EXPECT_EQ(w.tm->bottomBound, -4) << "row " << row;
    }
  }
  // Rows more than W below the squid are gone, rows up to W - 1 above it are drawn.
  EXPECT_EQ(DrawnRows(w, -10, 80).front(), 30);
  EXPECT_EQ(DrawnRows(w, -10, 80).back(), 49);
}

TEST(TileManagerStreaming, TheBottomNeverGoesBelowStripZeroAndRedrawsItWhileTheSquidIsNear) {
  engine::Random::InitState(3);
  WorldFixture w;
  w.f.Frames(1);
  for (int step = 0; step < 15; ++step) {
    w.StepTo(0, step % 3 == 0 ? -3 : 0);  // even a squid below its start row
    EXPECT_EQ(w.tm->bottomBound, w.tm->initialOffset);
  }
  EXPECT_TRUE(DrawnRows(w, -30, -5).empty());
  EXPECT_EQ(w.RowCells(-4), 20);
}

TEST(TileManagerStreaming, ARoadRowRedrawnLaterGetsNoSecondRoadButUpdatesTheLastTime) {
  engine::Random::InitState(4);
  WorldFixture w;
  w.f.Frames(6);
  // Climb until a road row has been drawn a few rows up, then far enough for it to be cleared.
  int roadRow = 0;
  int row = 0;
  while (roadRow == 0) {
    w.StepTo(0, ++row);
    for (int y : w.tm->lastRoadYArray) {
      if (y > 15 && roadRow == 0) roadRow = y;
    }
  }
  while (w.tm->bottomBound <= roadRow) w.StepTo(0, ++row);
  ASSERT_EQ(w.RowCells(roadRow), 0);
  const int roads = w.tm->roadNumber;
  const float pauses = w.tm->pauses;
  const std::size_t rows = w.tm->lastRoadYArray.size();
  const float lastTime = w.tm->lastTime;

  // Back down: the bottom edge draws the row again.
  while (w.RowCells(roadRow) == 0 && row > roadRow) w.StepTo(0, --row);
  ASSERT_EQ(w.RowCells(roadRow), 20);
  EXPECT_EQ(w.tm->roadNumber, roads);
  EXPECT_EQ(w.tm->pauses, pauses);
  EXPECT_EQ(w.tm->lastRoadYArray.size(), rows);
  EXPECT_GT(w.tm->lastTime, lastTime);
  EXPECT_LE(RoadsAt(w, roadRow * 3.0f), 1);
}

TEST(TileManagerStreaming, EachRoadRowGetsOneRoadWithItsStripsTrafficAndPauseTiming) {
  engine::Random::InitState(5);
  WorldFixture w;
  w.f.Frames(6);
  for (int row = 1; row <= 30; ++row) w.StepTo(0, row);
  ASSERT_GE(w.tm->lastRoadArray.size(), 3u);
  ASSERT_EQ(w.tm->lastRoadArray.size(), w.tm->lastRoadYArray.size());
  // Roads on rows the window can no longer reach have left the lists.
  const int forgotten = w.tm->roadNumber - static_cast<int>(w.tm->lastRoadArray.size());
  EXPECT_GT(forgotten, 0);
  EXPECT_GE(w.tm->lastRoadYArray.front(), w.tm->LowestRow());
  const Road* previous = nullptr;
  int checked = 0;
  for (std::size_t i = 0; i < w.tm->lastRoadArray.size(); ++i) {
    const int y = w.tm->lastRoadYArray[i];
    const Strip* kept = w.tm->RequestStrip(y + 4);
    ASSERT_NE(kept, nullptr) << "row " << y;
    const Strip& strip = *kept;
    ASSERT_TRUE(strip.IsRoad()) << "row " << y;
    const Road* road = w.tm->lastRoadArray[i].Get();
    if (!road) continue;  // already far below the squid and gone
    ++checked;
    EXPECT_EQ(road->direction, RoadDirectionName(strip.direction));
    EXPECT_EQ(road->vehiclesOnRoad, strip.vehiclesOnRoad);
    EXPECT_EQ(road->vehicleSpeed, SpeedClassName(strip.vehicleSpeed));
    EXPECT_EQ(road->vehicle, strip.vehicle);
    EXPECT_EQ(road->roadNumber, forgotten + static_cast<int>(i));
    if (previous) {
      EXPECT_EQ(road->pausesTotal, previous->pausesTotal + (road->isPauseRow ? 1.0f : 0.0f));
    }
    previous = road;
    EXPECT_EQ(road->transform().position(), (engine::Vector3{0, y * 3.0f, 0}));
  }
  EXPECT_GE(checked, 3);
  EXPECT_EQ(previous->pausesTotal, w.tm->pauses);
}

TEST(TileManagerStreaming, RoadsRemoveThemselvesOnceTheSquidIsMoreThanTwentyUnitsAbove) {
  engine::Random::InitState(6);
  WorldFixture w;
  w.f.Frames(1);
  engine::Instantiate(w.tm->road, {0, 31, 0});
  w.squid->transform().SetPosition({0, 51, 0});
  w.f.Frames(1);
  EXPECT_EQ(RoadsAt(w, 31), 1) << "exactly 20 units stays";
  w.squid->transform().SetPosition({0, 51.5f, 0});
  w.f.Frames(1);
  EXPECT_EQ(RoadsAt(w, 31), 0);
}

TEST(TileManagerStreaming, SidewaysTheBoundIsDrawnFirstAndMovesAfter) {
  engine::Random::InitState(7);
  WorldFixture w;
  w.f.Frames(6);
  w.StepTo(-1, 0);
  EXPECT_EQ(w.tm->leftBound, -11);
  EXPECT_FALSE(w.ground->HasTile({-11, 0, 0}) || w.wall->HasTile({-11, 0, 0}))
      << "the new column comes on the next step";
  EXPECT_EQ(w.tm->rightBound, 9);
  w.StepTo(-2, 0);
  EXPECT_EQ(w.tm->leftBound, -12);
  EXPECT_TRUE(w.wall->HasTile({-11, -4, 0}));
  EXPECT_FALSE(w.wall->HasTile({9, -4, 0})) << "column 9 is cleared, then the bound moves";
  EXPECT_EQ(w.tm->rightBound, 8);

  w.StepTo(0, 0);
  w.StepTo(1, 0);
  w.StepTo(2, 0);
  EXPECT_EQ(w.tm->rightBound, 11);
  EXPECT_EQ(w.tm->leftBound, -9);
  EXPECT_TRUE(w.wall->HasTile({10, -4, 0}));
  EXPECT_FALSE(w.wall->HasTile({-10, -4, 0}));
  EXPECT_TRUE(w.wall->HasTile({-9, -4, 0}));
}

TEST(TileManagerStreaming, RowsDrawnAfterTheThemeChangeUseTheNewThemeEvenForOlderStrips) {
  engine::Random::InitState(8);
  WorldFixture w;
  w.f.Frames(6);
  int row = 0;
  // Strip 300 (the first border row past the water) is row 296.
  while (w.tm->topBound <= 297) w.StepTo(0, ++row);
  EXPECT_EQ(w.tm->currentTheme, Theme::dirt);
  EXPECT_EQ(Field(w.GroundAt(0, 295)), "land_middle") << "strip 299 was drawn in city";
  EXPECT_EQ(Field(w.GroundAt(0, 296)), "dirt_landBottom") << "strip 300";
  EXPECT_EQ(Field(w.transition->GetTile({0, 290, 0})), "waterTiles");
  EXPECT_EQ(Field(w.bridge->GetTile({0, 290, 0})), "bridgeTiles");
  EXPECT_EQ(Field(w.bridge->GetTile({0, 296, 0})), "bridgeStartEnd");

  // One column right: the new column redraws the older rows in the new theme.
  w.StepTo(1, row);
  EXPECT_EQ(Field(w.GroundAt(10, 295)), "dirt_landMiddle");
  EXPECT_EQ(Field(w.GroundAt(0, 295)), "land_middle");
}

}  // namespace

namespace {

// Every drawn cell of the five streamed tilemaps and the overlays, by cell.
std::map<std::tuple<int, int, int>, const engine::Tile*> Snapshot(const WorldFixture& w) {
  std::map<std::tuple<int, int, int>, const engine::Tile*> cells;
  const engine::Tilemap* maps[] = {w.ground, w.trigger, w.transition, w.wall, w.checkpoint};
  for (int m = 0; m < 5; ++m) {
    for (int y = w.tm->bottomBound; y < w.tm->topBound; ++y) {
      for (int x = w.tm->leftBound; x < w.tm->rightBound; ++x) {
        if (const engine::Tile* t = maps[m]->GetTile({x, y, 0})) cells[{m, x, y}] = t;
      }
    }
  }
  return cells;
}

TEST(TileManagerStreaming, ACellDrawnAgainGetsTheSameTile) {
  WorldFixture w;  // two variants of weight 1 in every weighted list
  w.f.Frames(1);
  const auto first = Snapshot(w);
  ASSERT_EQ(first.size(), 14u * 20u);
  // The lowest row is drawn again on every step while the squid waits near the start.
  w.f.Frames(30);
  EXPECT_EQ(Snapshot(w), first);

  // Up, sideways and back: rows and columns that come back into the window are drawn again.
  std::map<std::tuple<int, int, int>, const engine::Tile*> seen = first;
  int changed = 0, compared = 0;
  auto compare = [&] {
    for (const auto& [cell, tile] : Snapshot(w)) {
      auto [it, isNew] = seen.emplace(cell, tile);
      if (!isNew) {
        ++compared;
        changed += it->second != tile;
      }
    }
  };
  for (int row = 1; row <= 25; ++row) {
    w.StepTo(0, row);
    compare();
  }
  for (int column = 1; column <= 4; ++column) {
    w.StepTo(column, 25);
    compare();
  }
  for (int column = 3; column >= -3; --column) {
    w.StepTo(column, 25);
    compare();
  }
  for (int row = 24; row >= 12; --row) {
    w.StepTo(-3, row);
    compare();
  }
  EXPECT_GT(compared, 1000);
  EXPECT_EQ(changed, 0);
}

TEST(TileManagerStreaming, ALongClimbKeepsOnlyTheStripsTheWindowCanReachAndLogsTheEndOnce) {
  WorldFixture w;
  engine::LogCapture log;
  w.f.Frames(1);
  std::size_t mostStrips = 0, mostRoads = 0;
  // Past strips 900, 1800 and 2700, where the third sector ends each time.
  for (int row = 1; row <= 2800; ++row) {
    w.StepTo(0, row);
    mostStrips = std::max(mostStrips, w.tm->stripManager->strips.size());
    mostRoads = std::max(mostRoads, w.tm->lastRoadYArray.size());
    ASSERT_EQ(w.tm->lastRoadYArray.size(), w.tm->lastRoadArray.size());
  }
  // The window's 20 rows, the 10 kept below it, the strip below those and one ahead.
  EXPECT_EQ(mostStrips, 32u);
  EXPECT_LE(mostRoads, 30u);
  EXPECT_EQ(w.tm->stripManager->generatedStrips, 2800 + 4 + 10 + 1);
  EXPECT_EQ(w.tm->LowestRow(), w.tm->bottomBound - 10);
  EXPECT_EQ(log.Count("the third sector is over"), 1) << log.Text();

  // Pushed back down, the squid finds the rows it left, down to the lowest one kept.
  const int lowest = w.tm->LowestRow();
  const std::vector<int> keptRoads = w.tm->lastRoadYArray;
  for (int row = 2799; row >= lowest - 20; --row) w.StepTo(0, row);
  EXPECT_EQ(w.tm->bottomBound, lowest);
  EXPECT_EQ(w.RowCells(lowest), 20);
  EXPECT_EQ(w.RowCells(lowest - 1), 0) << "nothing below the lowest row kept";
  EXPECT_EQ(w.tm->lastRoadYArray, keptRoads) << "no road row is made twice";
}

}  // namespace
