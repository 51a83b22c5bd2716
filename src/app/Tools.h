// The subcommands of `squid` that players and designers use without opening the window.
#pragma once

#include "app/CommandLine.h"

namespace app {

/// `squid save export|import FILE`; returns the process exit code.
int RunSaveTool(const CommandLine& cl);
/// `squid world ...`; returns the process exit code.
int RunWorldTool(const CommandLine& cl);
/// `squid sounds --out DIR`; returns the process exit code.
int RunSoundsTool(const CommandLine& cl);
/// `squid screens --out DIR`: the documented screens as pictures; returns the exit code.
int RunScreensTool(const CommandLine& cl);

}  // namespace app
