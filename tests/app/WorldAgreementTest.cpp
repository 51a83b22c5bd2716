// One seed, one world: the listing, the picture and the game show the same strips and tiles.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../support/FreshStoreTest.h"
#include "../world/GameSceneTestSupport.h"
#include "WorldToolTestSupport.h"
#include "app/WorldTool.h"
#include "engine/core/Random.h"

namespace {

constexpr int kLastStrip = 330;  // through the first crossing into the second theme
constexpr int kPictureLeft = -5, kPictureColumns = 10;

// What the game drew for each strip, when its row and the row above it were in the window.
struct GameWorld {
  std::map<int, std::string> lines;  // the strip as the listing writes it, without the theme
  std::map<int, std::vector<app::WorldPictureCell>> cells;  // columns -5 to 4
  int redrawnDifferently = 0;
};

// The game seeded as `squid --seed N` seeds it: its squid waits `waitFrames` frames, then climbs
// one row per frame.
GameWorld PlayGame(std::uint64_t seed, int waitFrames) {
  engine::Random::InitState(seed);
  worldtest::GameScene game;
  GameWorld seen;
  int row = 0;
  for (int frame = 0; seen.cells.size() <= static_cast<std::size_t>(kLastStrip); ++frame) {
    if (frame > waitFrames) game.PlaceSquidOnRow(++row);
    game.f.Frames(1);
    const TileManager& tm = *game.tm;
    // The newest row is left for the next frame: drawing a water row puts the bridge's end on
    // the row below it.
    for (int y = tm.bottomBound; y < tm.topBound - 1; ++y) {
      const int strip = y - tm.initialOffset;
      std::vector<app::WorldPictureCell> cells;
      for (int x = kPictureLeft; x < kPictureLeft + kPictureColumns; ++x) {
        app::WorldPictureCell cell{};
        for (std::size_t m = 0; m < cell.size(); ++m) cell[m] = game.maps[m]->GetTile({x, y, 0});
        cells.push_back(cell);
      }
      const auto [at, isNew] = seen.cells.emplace(strip, cells);
      if (!isNew) {
        seen.redrawnDifferently += at->second != cells;
        continue;
      }
      seen.lines[strip] = app::FormatWorldStrip(*tm.RequestStrip(strip), Theme::city, false);
    }
    EXPECT_LT(frame, 1000) << "the squid should have climbed past strip " << kLastStrip;
    if (frame >= 1000) break;
  }
  return seen;
}

std::vector<std::string> ListingWithoutThemes(std::uint64_t seed) {
  const worldtooltest::ToolResult r = worldtooltest::RunTool(
      {"world", "--seed", std::to_string(seed), "--strips", "0:" + std::to_string(kLastStrip)});
  EXPECT_EQ(r.code, 0) << r.err;
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line.substr(0, line.find(" theme=")));
  return lines;
}

app::WorldPictureCells Picture(std::uint64_t seed, int widthCells) {
  engine::Random::InitState(seed);  // as `squid --seed N world --png` seeds it
  app::WorldPictureOptions options;
  options.ranges = {{0, kLastStrip}};
  options.widthCells = widthCells;
  return app::DrawWorldPictureCells(options);
}

class WorldAgreement : public testsupport::FreshStoreTest {};

TEST_F(WorldAgreement, TheListingThePictureAndTheGameShowTheSameWorldForEachSeed) {
  std::vector<std::vector<std::string>> listings;
  for (std::uint64_t seed : {1u, 2u, 77u}) {
    const GameWorld game = PlayGame(seed, 0);
    EXPECT_EQ(game.redrawnDifferently, 0) << "seed " << seed;

    const std::vector<std::string> listing = ListingWithoutThemes(seed);
    ASSERT_EQ(listing.size(), static_cast<std::size_t>(kLastStrip) + 1);
    for (int s = 0; s <= kLastStrip; ++s) {
      EXPECT_EQ(game.lines.at(s), listing[static_cast<std::size_t>(s)]) << "seed " << seed;
    }
    listings.push_back(listing);

    const app::WorldPictureCells picture = Picture(seed, kPictureColumns);
    ASSERT_EQ(picture.firstColumn, kPictureLeft);
    ASSERT_EQ(picture.strips.size(), static_cast<std::size_t>(kLastStrip) + 1);
    int differing = 0;
    for (const auto& [strip, cells] : picture.strips) differing += game.cells.at(strip) != cells;
    EXPECT_EQ(differing, 0) << "seed " << seed << ": strips whose tiles differ";
  }
  EXPECT_NE(listings[0], listings[1]);
  EXPECT_NE(listings[1], listings[2]);
}

TEST_F(WorldAgreement, NeitherTheWaitBeforeTheFirstPressNorThePicturesWidthChangesTheWorld) {
  const GameWorld atOnce = PlayGame(5, 0);
  const GameWorld later = PlayGame(5, 37);
  EXPECT_EQ(later.lines, atOnce.lines);
  EXPECT_TRUE(later.cells == atOnce.cells);

  const app::WorldPictureCells wide = Picture(5, 10), narrow = Picture(5, 4);
  ASSERT_EQ(narrow.firstColumn, -2);
  ASSERT_EQ(narrow.strips.size(), wide.strips.size());
  for (std::size_t i = 0; i < wide.strips.size(); ++i) {
    const std::vector<app::WorldPictureCell>& w = wide.strips[i].second;
    const std::vector<app::WorldPictureCell> middle(w.begin() + 3, w.begin() + 7);
    EXPECT_TRUE(narrow.strips[i].second == middle) << "strip " << wide.strips[i].first;
  }
}

}  // namespace
