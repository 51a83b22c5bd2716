/*
 * Finds or makes the folder for player data and reports failure as an empty string. A given
 * override is created level by level and then checked to be a folder. Without one, SDL picks and
 * creates the place.
 */
#include "engine/prefs/ProfileDirectory.h"

#include <SDL.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

void MakeOwnerOnlyFolders(const std::filesystem::path& dir, std::error_code& ec) {
  std::filesystem::path built;
  for (const auto& part : dir) {
    built /= part;
    if (std::filesystem::exists(built, ec)) continue;
    // For "a/b" this tries "a", then "a/b". EEXIST counts as success, since another process may
    // create the folder after the check above.
    if (::mkdir(built.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
      ec = std::error_code(errno, std::system_category());
      return;
    }
  }
  ec.clear();
}

std::string DefaultProfileDirectory() {
  char* path = SDL_GetPrefPath("squidstudio", "squid");
  if (!path) {
    Log::Error("PREFS", std::string("no per-user data folder: ") + SDL_GetError());
    return {};
  }
  std::string result = path;
  // SDL allocated the string, so it is copied first and released with SDL's own free.
  SDL_free(path);
  return result;
}

std::string ResolveProfileDirectory(const std::optional<std::string>& overrideDirectory) {
  if (!overrideDirectory) return DefaultProfileDirectory();
  if (overrideDirectory->empty()) {
    Log::Error("PREFS", "the profile folder name is empty");
    return {};
  }
  std::error_code ec;
  MakeOwnerOnlyFolders(*overrideDirectory, ec);
  // A plain file at the path passes the creation step, so it is caught here.
  if (ec || !std::filesystem::is_directory(*overrideDirectory, ec)) {
    Log::Error("PREFS", "cannot use profile folder " + *overrideDirectory + ": " +
                            (ec ? ec.message() : "not a folder"));
    return {};
  }
  return *overrideDirectory;
}

}  // namespace engine
