/*
 * Answers `squid world` with one line on stderr and exit code 2.
 */
#include <iostream>

#include "app/Tools.h"

namespace app {
int RunWorldTool(const CommandLine&) {
  std::cerr << "squid world: not available yet\n";
  return 2;
}
}  // namespace app
