// The subcommands of `squid` that players and designers use without opening the window.
#pragma once

#include <memory>
#include <string>

#include "app/CommandLine.h"

namespace services {
class OnlineService;
}

namespace app {

/// `squid save export|import FILE`; returns the process exit code.
int RunSaveTool(const CommandLine& cl);
/// `squid world ...`; returns the process exit code.
int RunWorldTool(const CommandLine& cl);
/// `squid sounds --out DIR`; returns the process exit code.
int RunSoundsTool(const CommandLine& cl);
/// `squid screens --out DIR`: the documented screens as pictures; returns the exit code.
int RunScreensTool(const CommandLine& cl);
/// `squid scores`: prints the three leaderboards; returns the exit code.
int RunScoresTool(const CommandLine& cl);
/// `squid verify FILE [--score N] [--day D]`: 0 accepted, 3 refused, 2 malformed.
int RunVerifyTool(const CommandLine& cl);
/// `--verify-worker`: checks recordings sent on standard input for a verifier pool (the
/// server's or the embedded service's) until the input closes; returns the exit code.
int RunVerifyWorker();
/// The service the options choose: --offline, --service URL, or the embedded one in --cloud DIR
/// (by default beside the profile folder).
std::unique_ptr<services::OnlineService> MakeOnlineService(const CommandLine& cl,
                                                           const std::string& profile);

}  // namespace app
