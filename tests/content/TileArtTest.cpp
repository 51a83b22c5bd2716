/*
 * Checks the table of tile art against the fields the game expects, and then the picture files the
 * table names. The expected fields stand in kFields with their kind and allowed number of entries,
 * and the first two tests compare the table with it by position and by content. The skin test
 * repeats the game's search by name, in which the order of the list decides the result. The last
 * test opens the files themselves in the source tree and looks for markup that a tile must or must
 * not contain.
 */
#include "content/art/TileArt.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// Single, Weighted and List fields keep their files in variants, the two animated kinds in
// animations. Only Weighted fields have their weights checked.
enum class Kind { Single, Weighted, List, Animated, AnimatedList };

// One row of the expected table. The limits are inclusive, so equal values demand an exact count.
struct Expected {
  const char* field;
  Kind kind;
  size_t minEntries;  // static entries, or animations for animated kinds
  size_t maxEntries;
};

// Stands for no practical upper limit, which leaves room to add variants without touching this
// table.
constexpr size_t kAny = 1000;

// Every tile field of the TileManager, in declaration order, with what the tile choice reads.
const Expected kFields[] = {
    {"land_middle", Kind::Single, 1, 1},
    {"checkpointTile", Kind::Single, 1, 1},
    {"blockerTile", Kind::Single, 1, 1},
    {"road_top_line", Kind::Single, 1, 1},
    {"road_middle", Kind::Single, 1, 1},
    {"road_bottom", Kind::Single, 1, 1},
    {"roadMiddleLines", Kind::Weighted, 2, kAny},
    {"checkpointOver", Kind::Weighted, 2, kAny},
    {"transitionTiles", Kind::Weighted, 1, kAny},
    {"bridgeTiles", Kind::Weighted, 2, kAny},
    {"bridgeStartEnd", Kind::List, 2, 2},
    {"waterTiles", Kind::Weighted, 2, kAny},
    {"roadBottomLine", Kind::Weighted, 2, kAny},
    {"roadTop", Kind::Weighted, 2, kAny},
    {"landTop", Kind::Weighted, 2, kAny},
    {"landBottom", Kind::Weighted, 2, kAny},
    {"landSingle", Kind::Weighted, 2, kAny},
    {"roadSingle", Kind::Weighted, 2, kAny},
    {"buildingTiles", Kind::List, 6, kAny},
    {"buildingMiddles", Kind::Weighted, 2, kAny},
    {"transitionStartEnd", Kind::List, 2, 2},
    {"dirt_middle", Kind::Single, 1, 1},
    {"dirt_landSingle", Kind::Weighted, 2, kAny},
    {"dirt_landMiddle", Kind::Weighted, 2, kAny},
    {"dirt_landBottom", Kind::Weighted, 2, kAny},
    {"dirt_landTop", Kind::Weighted, 2, kAny},
    {"dirt_checkpointOver", Kind::Weighted, 2, kAny},
    {"dirt_checkpointTile", Kind::Single, 1, 1},
    {"alien_roadMiddle", Kind::Weighted, 2, kAny},
    {"alien_roadBottom", Kind::Weighted, 2, kAny},
    {"alien_roadTop", Kind::Weighted, 2, kAny},
    {"alien_landSingle", Kind::Weighted, 2, kAny},
    {"alien_landMiddle", Kind::Weighted, 2, kAny},
    {"alien_landBottom", Kind::Weighted, 2, kAny},
    {"alien_landTop", Kind::Weighted, 2, kAny},
    {"alien_checkpointOver", Kind::Weighted, 2, kAny},
    {"alien_checkpointTile", Kind::Single, 1, 1},
    {"alien_road", Kind::Single, 1, 1},
    {"seaAnimated", Kind::Animated, 1, 1},
    {"squidSkinTiles", Kind::AnimatedList, 9, 9},
    {"beachBorder", Kind::Single, 1, 1},
    {"beachMiddle", Kind::Single, 1, 1},
    {"beachSea", Kind::Animated, 1, 1},
};

// The order matters: the skin at index k must be found at animation k of squidSkinTiles.
const char* const kSkins[] = {"topdownSquid", "squidSkin1", "squidSkin2",
                              "squidSkin3",   "squidSkin4", "squidSkin5",
                              "squidSkin6",   "squidSkin7", "squidSkin8"};

// Gathers static files and animation frames alike, so callers need not know which of the two a
// field uses.
std::vector<std::string> AllFiles(const content::TileArtField& f) {
  std::vector<std::string> files;
  for (const auto& v : f.variants) files.push_back(v.file);
  for (const auto& frames : f.animations) files.insert(files.end(), frames.begin(), frames.end());
  return files;
}

TEST(TileArt, HoldsEveryTileFieldInDeclarationOrderAndNothingElse) {
  const auto& set = content::TileArtSet();
  // This has to stop the test, because the loop below uses one index for both lists and would read
  // past the end of the shorter one.
  ASSERT_EQ(set.size(), std::size(kFields));
  for (size_t i = 0; i < set.size(); ++i) {
    EXPECT_EQ(set[i].field, kFields[i].field) << "at position " << i;
    // Compares addresses: the lookup must return the entry inside the set, not an equal one from
    // elsewhere.
    EXPECT_EQ(content::FindTileArt(kFields[i].field), &set[i]);
  }
  // Several field names begin with this word, so the lookup has to match whole names and not
  // prefixes.
  EXPECT_EQ(content::FindTileArt("road"), nullptr);
  EXPECT_EQ(content::FindTileArt(""), nullptr);
}

TEST(TileArt, ListsHoldWhatTheTileChoiceReads) {
  for (const Expected& e : kFields) {
    SCOPED_TRACE(e.field);
    const content::TileArtField* f = content::FindTileArt(e.field);
    ASSERT_NE(f, nullptr);
    const bool animated = e.kind == Kind::Animated || e.kind == Kind::AnimatedList;
    const size_t entries = animated ? f->animations.size() : f->variants.size();
    EXPECT_GE(entries, e.minEntries);
    EXPECT_LE(entries, e.maxEntries);
    if (animated) {
      // Files in the list that does not belong to the field's kind are rejected, and likewise for
      // static fields below.
      EXPECT_TRUE(f->variants.empty());
      EXPECT_GT(f->framesPerSecond, 0.f);
      for (const auto& frames : f->animations) {
        EXPECT_GE(frames.size(), 3u);
        EXPECT_LE(frames.size(), 6u);
        // A set drops duplicates, so a repeated frame shows as a smaller size: four frames with
        // one used twice give 3, not 4.
        EXPECT_EQ(std::set<std::string>(frames.begin(), frames.end()).size(), frames.size());
      }
      // The checks below are for static entries and do not apply to animated fields.
      continue;
    }
    EXPECT_TRUE(f->animations.empty());
    // variants of a list are different pictures, and a weight of 0 would silently drop one
    std::set<std::string> distinct;
    for (const auto& v : f->variants) {
      distinct.insert(v.file);
      if (e.kind == Kind::Weighted) {
        EXPECT_GT(v.weight, 0) << v.file;
      }
    }
    // The same picture listed twice would make the set smaller than the list. A picture that
    // should appear more often needs a higher weight instead.
    EXPECT_EQ(distinct.size(), f->variants.size());
  }
}

TEST(TileArt, EverySkinFindsItsOwnSavedSquidFirst) {
  const content::TileArtField* f = content::FindTileArt("squidSkinTiles");
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(f->animations.size(), std::size(kSkins));
  for (size_t k = 0; k < std::size(kSkins); ++k) {
    SCOPED_TRACE(kSkins[k]);
    // the game walks the list and takes the first tile whose name contains the skin
    size_t first = f->animations.size();
    // The list's size serves as "not found", and the loop ends at the first match. Only the first
    // frame's name is searched, so if animation 0 also contained squidSkin3, the walk would stop
    // at 0 and the check for index 3 would fail.
    for (size_t i = 0; i < f->animations.size() && first == f->animations.size(); ++i)
      if (f->animations[i].front().find(kSkins[k]) != std::string::npos) first = i;
    EXPECT_EQ(first, k);
    // The search sees only the first frame, so the remaining ones are checked here; otherwise a
    // skin could show another squid halfway through its animation.
    for (const auto& frame : f->animations[k])
      EXPECT_NE(frame.find(kSkins[k]), std::string::npos) << frame;
  }
}

TEST(TileArt, EveryFileIsASelfContainedTileSvg) {
  // The path is built from a macro set by the build, so the pictures are read from the source
  // tree.
  const std::filesystem::path art = std::filesystem::path(SQUID_SOURCE_DIR) / "assets" / "art";
  for (const auto& f : content::TileArtSet()) {
    for (const std::string& file : AllFiles(f)) {
      SCOPED_TRACE(f.field + ": " + file);
      const auto path = art / file;
      // A missing file ends the whole test here, as there would be nothing to read for the checks
      // below.
      ASSERT_TRUE(std::filesystem::is_regular_file(path));
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      const std::string svg = text.str();
      EXPECT_NE(svg.find("<svg"), std::string::npos);
      // A plain text search, so the attribute must be written exactly like this; other spacing or
      // single quotes would fail even with the same size.
      EXPECT_NE(svg.find("viewBox=\"0 0 256 256\""), std::string::npos);
      EXPECT_EQ(svg.find("<image"), std::string::npos) << "no embedded bitmaps";
      EXPECT_EQ(svg.find("href="), std::string::npos) << "no references";
      // Text would be drawn with whatever font is at hand, so a tile must consist of shapes only.
      EXPECT_EQ(svg.find("<text"), std::string::npos);
    }
  }
}

}  // namespace
