/*
 * Tries three places in turn; only the search above the program checks that the folder exists, so
 * the returned path may be missing.
 */
#include "engine/core/AssetFolder.h"

#include <cstdlib>
#include <filesystem>

namespace engine {

std::string FindAssetFolder(std::string_view kind, std::string_view sourceAssets) {
  namespace fs = std::filesystem;
  if (const char* env = std::getenv("SQUID_ASSETS"))
    return std::string(env) + "/" + std::string(kind);
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // A failed link read skips the walk, which stops before the root.
  for (fs::path p = exe.parent_path(); !ec && !p.empty() && p != p.root_path();
       p = p.parent_path()) {
    if (fs::is_directory(p / "assets" / kind)) return (p / "assets" / kind).string();
  }
  return std::string(sourceAssets) + "/" + std::string(kind);
}

}  // namespace engine
