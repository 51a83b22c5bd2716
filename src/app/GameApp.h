// The game program: platform systems, the scenes, and the frame loop until quit.
#pragma once

#include "app/CommandLine.h"

namespace app {

/// Runs the game as the command line asks (window, --headless, --frames, --screenshot,
/// --autoplay, --profile, --seed). Returns the process exit code.
int RunGame(const CommandLine& commandLine);

}  // namespace app
