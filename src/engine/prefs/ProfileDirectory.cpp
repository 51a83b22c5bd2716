#include "engine/prefs/ProfileDirectory.h"

#include <SDL.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

std::string DefaultProfileDirectory() {
  char* path = SDL_GetPrefPath("squidstudio", "squid");
  if (!path) {
    Log::Error("PREFS", std::string("no per-user data folder: ") + SDL_GetError());
    return {};
  }
  std::string result = path;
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
  std::filesystem::create_directories(*overrideDirectory, ec);
  if (ec || !std::filesystem::is_directory(*overrideDirectory, ec)) {
    Log::Error("PREFS", "cannot use profile folder " + *overrideDirectory + ": " +
                            (ec ? ec.message() : "not a folder"));
    return {};
  }
  return *overrideDirectory;
}

}  // namespace engine
