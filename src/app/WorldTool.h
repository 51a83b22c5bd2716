// `squid world`: the strips of one run as text, for designers checking the world's layout.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "world/Strip.h"

namespace app {

/// One strip of a run with the theme that was current when it was generated.
struct WorldStrip {
  Strip strip;
  std::string theme;
};

/// An inclusive range of strip indices.
struct StripRange {
  int first = 0;
  int last = 920;
};

/// Largest strip index the tool accepts; strips are kept for the whole run.
inline constexpr int kMaxWorldStrip = 100000;

/// Strips 0 to last of one run (continuation: the second run of a game), taken in order through
/// StripManager::GetStrip exactly as the tile streamer takes them, so the same seed gives the
/// same world. Uses the engine's generator as it is; seeding is the caller's business.
std::vector<WorldStrip> GenerateWorldStrips(int last, bool continuation);

/// "blocker", "land", "border", "beach", "checkpoint", "transition", "sea" or "road".
std::string WorldStripKind(const Strip& strip);

/// One output line without the newline: "<index> <kind>", for a road also
/// " <direction> <speedClass> <vehicle> <vehiclesOnRoad>", then " theme=<theme>" if showTheme.
std::string FormatWorldStrip(const Strip& strip, const std::string& theme, bool showTheme);

/// Reads "A:B" (whole numbers, 0 <= A <= B <= kMaxWorldStrip); nullopt with `error` set otherwise.
std::optional<StripRange> ParseStripRange(const std::string& text, std::string& error);

/// The tool's own help text.
std::string WorldToolUsage();

/// Runs `squid world` with its options in cl.args, writing the listing to out and problems to
/// err; returns the exit code (0, or 2 for a bad command line). Seeds the generator from
/// cl.seed when given, so the listing depends on nothing but the command line.
int RunWorldTool(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
