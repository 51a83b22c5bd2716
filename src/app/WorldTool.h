// `squid world`: the strips of one run as text, for designers checking the world's layout.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "common/Theme.h"
#include "engine/render/Image.h"
#include "engine/tilemap/Tile.h"
#include "world/Strip.h"

namespace app {

/// One strip of a run with the theme that was current when it was generated.
struct WorldStrip {
  Strip strip;
  Theme theme = Theme::city;
};

/// An inclusive range of strip indices.
struct StripRange {
  int first = 0;
  int last = 920;
};

/// Largest strip index the tool accepts; strips are kept for the whole run.
inline constexpr int kMaxWorldStrip = 100000;

/// Strips 0 to last of one run (continuation: the second run of a game), taken in order through
/// StripManager::GetStrip exactly as the tile streamer takes them. The world's seed is drawn
/// from the engine's generator as a run's streamer draws it when it starts, so after the same
/// seeding the listing, the picture and the game's first run show the same world. Seeding the
/// engine's generator is the caller's business. With worldSeed, that world instead (a day's).
std::vector<WorldStrip> GenerateWorldStrips(int last, bool continuation,
                                            std::optional<std::uint64_t> worldSeed = {});

/// "blocker", "land", "border", "beach", "checkpoint", "transition", "sea" or "road".
std::string WorldStripKind(const Strip& strip);

/// One output line without the newline: "<index> <kind>", for a road also
/// " <direction> <speedClass> <vehicle> <vehiclesOnRoad>", then " theme=<theme>" if showTheme.
std::string FormatWorldStrip(const Strip& strip, Theme theme, bool showTheme);

/// Reads "A:B" (whole numbers, 0 <= A <= B <= kMaxWorldStrip); nullopt with `error` set otherwise.
std::optional<StripRange> ParseStripRange(const std::string& text, std::string& error);
/// Reads "A:B" or a comma list "A:B,C:D,..." of ranges in rising order that do not overlap;
/// nullopt with `error` set otherwise.
std::optional<std::vector<StripRange>> ParseStripRanges(const std::string& text,
                                                        std::string& error);

/// What `squid world --png` draws.
struct WorldPictureOptions {
  std::vector<StripRange> ranges{StripRange{}};  ///< stacked bottom to top, rising
  int widthCells = 10;                           ///< columns, centred on column 0 (-5 to 4 for 10)
  int cellPixels = 48;                           ///< side of one cell in the picture
  bool continuation = false;
  int savedSquids = 0;  ///< saved squids of earlier runs to show in the sea
};

/// Pixels between two stacked ranges, and their colour.
inline constexpr int kWorldPictureSeparator = 4;
inline constexpr std::uint32_t kWorldPictureSeparatorColor = 0xFFFFFFFFu;
/// Largest picture the tool makes, in pixels.
inline constexpr long long kMaxWorldPicturePixels = 64LL * 1024 * 1024;

/// The tilemaps a cell of the picture shows, back to front: the ground, checkpoint ground, the
/// wall, checkpoint overlays, borders and water, the sea, the bridge and the saved squids.
inline constexpr std::size_t kWorldPictureLayers = 8;
/// One cell's tile on each of those tilemaps; nullptr where a tilemap has none.
using WorldPictureCell = std::array<const engine::Tile*, kWorldPictureLayers>;

/// What a picture shows before it is drawn.
struct WorldPictureCells {
  int firstColumn = 0;  ///< column of the leftmost cell
  /// Every strip of the ranges, lowest first, with its cells from left to right.
  std::vector<std::pair<int, std::vector<WorldPictureCell>>> strips;
};

/// The world of one run drawn by the real tile streamer in a headless engine (no window):
/// its first frame step draws the starting rows, then every later strip is drawn in order as
/// the top edge of the window draws it, with the theme copied after each row. The world's seed
/// is drawn from the engine's generator as it is, as in GenerateWorldStrips. The tiles are the
/// world art's (they outlive the engine). Main thread; must not run inside another engine's
/// frame.
WorldPictureCells DrawWorldPictureCells(const WorldPictureOptions& options);

/// The cells of DrawWorldPictureCells composited, every art file rasterized once at the cell
/// size. One row of cells per strip, the lowest strip at the bottom; ranges stacked with a
/// separator between them.
engine::Image RenderWorldPicture(const WorldPictureOptions& options);

/// The tool's own help text.
std::string WorldToolUsage();

/// Runs `squid world` with its options in cl.args, writing the listing to out and problems to
/// err; returns the exit code (0, or 2 for a bad command line). Seeds the generator from
/// cl.seed when given, so the listing depends on nothing but the command line.
int RunWorldTool(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
