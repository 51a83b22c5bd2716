#include <iostream>

#include "app/Tools.h"

namespace app {
int RunSaveTool(const CommandLine&) {
  std::cerr << "squid save: not available yet\n";
  return 2;
}
}  // namespace app
