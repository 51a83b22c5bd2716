// Small art files for render tests, written to the temp folder.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

namespace rendertest {

/// A 4 x 4 SVG filled with one colour; returns its path.
inline std::string SolidSvg(const std::string& name, const std::string& fill) {
  auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">)"
                      << R"(<rect width="4" height="4" fill=")" << fill << R"("/></svg>)";
  return path.string();
}

}  // namespace rendertest
