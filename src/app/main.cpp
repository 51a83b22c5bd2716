#include <malloc.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameApp.h"
#include "app/Tools.h"
#include "engine/core/Random.h"

int main(int argc, char** argv) {
  // Art and sound buffers are made on worker threads and freed on the main one. glibc raises
  // its mmap threshold after each large free, so later buffers would land in the workers'
  // arenas and stay there once freed; a fixed threshold gives every large one back at once.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  // Every thread that allocates would get an arena of its own (the GL driver alone starts one
  // per core), each keeping its freed memory; two are enough for the few workers that allocate
  // much.
  mallopt(M_ARENA_MAX, 2);
  // Past a file-size limit a write should fail and be reported, not kill the process unsaid.
  std::signal(SIGXFSZ, SIG_IGN);
  // A verifier pool's worker: no options, no window, answers on its pipes.
  if (argc == 2 && std::string(argv[1]) == "--verify-worker") return app::RunVerifyWorker();
  std::vector<std::string> args(argv + 1, argv + argc);
  app::CommandLine cl = app::CommandLine::Parse(args);
  if (!cl.error.empty()) {
    std::cerr << "squid: " << cl.error << "\n" << app::CommandLine::Usage();
    return 2;
  }
  // A tool explains its own options.
  if (cl.help && cl.subcommand != "world" && cl.subcommand != "sounds") {
    std::cout << app::CommandLine::Usage();
    return 0;
  }
  if (cl.version) {
    std::cout << "squid " << SQUID_VERSION << "\n";
    return 0;
  }
  if (cl.seed) engine::Random::InitState(*cl.seed);
  if (cl.subcommand == "save") return app::RunSaveTool(cl);
  if (cl.subcommand == "world") return app::RunWorldTool(cl);
  if (cl.subcommand == "sounds") return app::RunSoundsTool(cl);
  if (cl.subcommand == "screens") return app::RunScreensTool(cl);
  if (cl.subcommand == "scores") return app::RunScoresTool(cl);
  if (cl.subcommand == "verify") return app::RunVerifyTool(cl);
  if (!cl.subcommand.empty()) {
    std::cerr << "squid: unknown command '" << cl.subcommand << "'\n" << app::CommandLine::Usage();
    return 2;
  }
  return app::RunGame(cl);
}
