/*
 * Checks the strip pictures of the world tool, both through app::RenderWorldPicture in-process and
 * by running the squid binary. Expected cells are built from the same SVG art: Art finds a tile's
 * file, Composite stacks files into one cell, and Cell cuts the matching square out of the picture
 * for a pixel comparison. Drawing depends on the shared state of engine::Random, so direct
 * renderings are seeded just before the call, and tool runs whose output is compared pass --seed.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "WorldToolTestSupport.h"
#include "app/WorldTool.h"
#include "content/prefabs/WorldTiles.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Image.h"
#include "engine/render/SvgRasterizer.h"

namespace {

using worldtooltest::RunTool;
using worldtooltest::ToolResult;

// The process id in the name keeps test processes that run side by side from overwriting each
// other's pictures.
std::string TempPath(const std::string& name) {
  return (std::filesystem::temp_directory_path() /
          (std::to_string(::getpid()) + "-squid_world_png_" + name))
      .string();
}

// The cell at picture column c (from the left) whose top edge is at pixel row top.
engine::Image Cell(const engine::Image& picture, int c, int top, int px) {
  engine::Image cell(px, px);
  for (int y = 0; y < px; ++y) {
    for (int x = 0; x < px; ++x) cell.At(x, y) = picture.At(c * px + x, top + y);
  }
  return cell;
}

// Files are laid over one another in the order given, so the bottom layer must come first in art.
engine::Image Composite(const std::vector<std::string>& art, int px) {
  engine::Image cell(px, px, 0xFF000000u);
  for (const std::string& file : art) cell.Blit(engine::RasterizeSvg(file, px, px), 0, 0);
  return cell;
}

// Takes the tile's first frame, so an animated tile is expected as it looks at its start.
std::string Art(const std::string& field, std::size_t entry = 0) {
  const engine::Tile* tile = content::WorldTiles::Get().Field(field).at(entry).key;
  return tile->frames.front()->art;
}

TEST(WorldPng, CellsAreTheStreamersTilesInTheRealArtLowestStripAtTheBottom) {
  constexpr int px = 12;
  engine::Random::InitState(1);
  app::WorldPictureOptions options;
  options.ranges = {{0, 5}, {881, 883}};
  options.cellPixels = px;
  const engine::Image picture = app::RenderWorldPicture(options);
  ASSERT_EQ(picture.width, 10 * px);
  // Strips 0 to 5 give six rows and 881 to 883 give three; the two ranges need one separator
  // between them.
  ASSERT_EQ(picture.height, 9 * px + app::kWorldPictureSeparator);

  // Top block: sea strips 883 (top) to 881, road_middle under the sea's first frame.
  const engine::Image sea = Composite({Art("road_middle"), Art("seaAnimated")}, px);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 10; ++c) {
      EXPECT_EQ(Cell(picture, c, r * px, px).pixels, sea.pixels) << r << "," << c;
    }
  }
  // The three sea rows fill pixel rows 0 to 35, so the separator begins at row 36.
  for (int x = 0; x < picture.width; ++x) {
    EXPECT_EQ(picture.At(x, 3 * px), app::kWorldPictureSeparatorColor);
  }

  // Strip 3, the wall's top row, is the fourth row from the bottom: its facade repeats every
  // five columns from column -5 at the left edge.
  const std::size_t facade[] = {0, 2, 1, 0, 0, 0, 0, 0, 2, 1};  // columns -5 to 4
  // Strip 0 starts at height - px, so strip 3 starts three cells higher, at height - 4 * px.
  for (int c = 0; c < 10; ++c) {
    EXPECT_EQ(Cell(picture, c, picture.height - 4 * px, px).pixels,
              Composite({Art("buildingTiles", facade[c])}, px).pixels)
        << "column " << c - 5;
  }
}

TEST(WorldPng, ARangeLooksTheSameAloneAndInsideALongerPicture) {
  constexpr int px = 8;
  app::WorldPictureOptions whole, part;
  whole.ranges = {{0, 320}};
  part.ranges = {{270, 310}};
  whole.cellPixels = part.cellPixels = px;
  engine::Random::InitState(3);
  const engine::Image a = app::RenderWorldPicture(whole);
  // Drawing the first picture may have moved the random state, so it is set back; the two pictures
  // then differ only in the range asked for.
  engine::Random::InitState(3);
  const engine::Image b = app::RenderWorldPicture(part);
  // Both ends of a range are drawn: 270 to 310 is 41 strips.
  ASSERT_EQ(b.height, 41 * px);
  // Strip 310 is row 10 from the top of the whole picture.
  for (int y = 0; y < b.height; ++y) {
    for (int x = 0; x < b.width; ++x) {
      // ASSERT stops at the first differing pixel instead of reporting thousands of them.
      ASSERT_EQ(a.At(x, 10 * px + y), b.At(x, y)) << x << "," << y;
    }
  }
}

TEST(WorldPng, TheToolWritesThePngAndTheSameSeedGivesTheSameBytes) {
  const std::string first = TempPath("a.png"), second = TempPath("b.png");
  engine::LogCapture log;
  const ToolResult r = RunTool({"world", "--seed", "7", "--strips", "0:20,300:310", "--png", first,
                                "--width-cells", "6", "--cell-pixels", "8", "--saved-squids", "2"});
  ASSERT_EQ(r.code, 0) << r.err;
  // 0:20 is 21 strips and 300:310 is 11, so 32 rows of 8 pixels make 256, and a 4-pixel separator
  // brings the height to 260. The width is 6 * 8 = 48.
  EXPECT_NE(r.out.find("48 x 260"), std::string::npos) << r.out;
  const engine::Image written = engine::ReadPng(first);
  EXPECT_EQ(written.width, 48);
  EXPECT_EQ(written.height, 32 * 8 + app::kWorldPictureSeparator);
  // The same request with its options in another order and --seed ahead of the subcommand; neither
  // may affect the picture.
  ASSERT_EQ(RunTool({"--seed", "7", "world", "--png", second, "--strips", "0:20,300:310",
                     "--cell-pixels", "8", "--width-cells", "6", "--saved-squids", "2"})
                .code,
            0);
  EXPECT_EQ(engine::ReadPng(second).pixels, written.pixels);
  // The capture was opened before the first run, so it covers both runs and the reading back.
  EXPECT_EQ(log.Text(), "") << "a picture is made without complaints";
  std::filesystem::remove(first);
  std::filesystem::remove(second);
}

TEST(WorldPng, BadPictureOptionsAreRejectedWithExitCodeTwo) {
  const std::string path = TempPath("bad.png");
  // The range lists fail for being out of order (5:9,3:4), for sharing strip 9 (5:9,9:12) and for
  // ending in a comma. The last case is well formed but would be over 25 million pixels high.
  for (const std::vector<std::string>& argv :
       {std::vector<std::string>{"world", "--png"},
        {"world", "--png", path, "--width-cells", "0"},
        {"world", "--png", path, "--width-cells", "65"},
        {"world", "--png", path, "--cell-pixels", "x"},
        {"world", "--png", path, "--cell-pixels"},
        {"world", "--png", path, "--saved-squids", "-1"},
        {"world", "--cell-pixels", "8"},
        {"world", "--png", path, "--strips", "5:9,3:4"},
        {"world", "--png", path, "--strips", "5:9,9:12"},
        {"world", "--png", path, "--strips", "5:9,"},
        {"world", "--png", path, "--strips", "0:100000", "--cell-pixels", "256"}}) {
    const ToolResult r = RunTool(argv);
    EXPECT_EQ(r.code, 2) << argv.back();
    EXPECT_NE(r.err.find("squid world: "), std::string::npos) << argv.back();
  }
  // A rejected request must not leave a file behind, not even an empty one.
  EXPECT_FALSE(std::filesystem::exists(path));
  // These arguments are valid and only the writing fails, which is told apart from bad usage by
  // exit code 1.
  const ToolResult unwritable = RunTool(
      {"world", "--strips", "0:3", "--png", "/nonexistent-dir/x.png", "--cell-pixels", "4"});
  EXPECT_EQ(unwritable.code, 1);
}

TEST(WorldPng, TheListingTakesACommaListOfRanges) {
  const ToolResult whole = RunTool({"world", "--seed", "2", "--strips", "0:12"});
  const ToolResult parts = RunTool({"world", "--seed", "2", "--strips", "0:3,9:12"});
  ASSERT_EQ(parts.code, 0) << parts.err;
  std::vector<std::string> a, b;
  std::istringstream ia(whole.out), ib(parts.out);
  for (std::string l; std::getline(ia, l);) a.push_back(l);
  for (std::string l; std::getline(ib, l);) b.push_back(l);
  ASSERT_EQ(a.size(), 13u);
  ASSERT_EQ(b.size(), 8u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i], a[i]);
  // The first line of each range names the theme in force. Strip 9 has no theme in the full
  // listing, so it gains one here, while strip 0 already carries its own.
  EXPECT_EQ(b[4], a[9] + " theme=city");
  for (int i = 5; i < 8; ++i) EXPECT_EQ(b[i], a[i + 5]);
}

// The real binary draws with no display at all.
TEST(WorldPng, TheBinaryWritesAPictureWithoutADisplay) {
  const std::string path = TempPath("bin.png");
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + std::string(SQUID_BINARY) +
                              " --seed 1 world --strips 0:30 --png " + path +
                              " --cell-pixels 6 >/dev/null 2>&1";
  // std::system returns a wait status, not an exit code, so a normal exit is confirmed before the
  // code is taken from it.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(engine::ReadPng(path).height, 31 * 6);
  std::filesystem::remove(path);
}

}  // namespace
