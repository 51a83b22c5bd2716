// Small art files for render tests, written to the temp folder.
#pragma once

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace rendertest {

// The art files written by this process, removed when it exits: every test run used to leave
// its files behind in the temp folder.
struct WrittenArt {
  std::vector<std::filesystem::path> paths;
  ~WrittenArt() {
    std::error_code ec;
    for (const auto& p : paths) std::filesystem::remove(p, ec);
  }
};
inline WrittenArt& Written() {
  static WrittenArt art;
  return art;
}

/// A 4 x 4 SVG filled with one colour; returns its path.
inline std::string SolidSvg(const std::string& name, const std::string& fill) {
  auto path = std::filesystem::temp_directory_path() / (std::to_string(::getpid()) + "-" + name);
  std::ofstream(path) << R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4">)"
                      << R"(<rect width="4" height="4" fill=")" << fill << R"("/></svg>)";
  Written().paths.push_back(path);
  return path.string();
}

}  // namespace rendertest
