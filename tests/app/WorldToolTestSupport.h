// Runs `squid world` in-process and keeps what it printed.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/WorldTool.h"

namespace worldtooltest {

// What one run left behind: its exit code and the text of its two streams.
struct ToolResult {
  int code;
  std::string out, err;
};

// A parse error fails the calling test but does not stop it; the tool still runs.
inline ToolResult RunTool(const std::vector<std::string>& argv) {
  const app::CommandLine cl = app::CommandLine::Parse(argv);
  EXPECT_TRUE(cl.error.empty()) << cl.error;
  std::ostringstream out, err;
  const int code = app::RunWorldTool(cl, out, err);
  return {code, out.str(), err.str()};
}

}  // namespace worldtooltest
