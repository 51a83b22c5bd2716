// `squid sounds`: every clip of the game written as a WAV file, for listening and checks.
#pragma once

#include <iosfwd>
#include <string>

#include "app/CommandLine.h"

namespace app {

/// The tool's own help text.
std::string SoundsToolUsage();

/// Runs `squid sounds --out DIR [--soundfont FILE] [--no-cache]`: makes every clip from its recipe,
/// writes DIR/<name>.wav (16-bit) and prints a table of lengths and levels to out. Returns 0, 1
/// when a file could not be written or a clip came out silent, or 2 for a bad command line.
int RunSoundsTool(const CommandLine& cl, std::ostream& out, std::ostream& err);

}  // namespace app
