// Where the player's data folder is: the platform's per-user folder or one given on the command
// line.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

namespace engine {

/// Creates dir and its missing parents, each new one the owner's only (0700): it holds player
/// data or what the player's machine made. Folders that exist already keep their permissions.
/// Any thread.
void MakeOwnerOnlyFolders(const std::filesystem::path& dir, std::error_code& ec);

/// The platform's per-user data folder for this game (SDL_GetPrefPath of "squidstudio",
/// "squid"), ending in a separator; SDL creates it. Empty, with a log line, when the platform
/// has none. Main thread; SDL need not be initialised.
std::string DefaultProfileDirectory();

/// The folder the player's data lives in: overrideDirectory (from --profile) when given, else
/// DefaultProfileDirectory(). Creates it with any missing parents, owner-only (0700). Empty, with a
/// log line, when it cannot be created; the caller then keeps preferences in memory. Main thread,
/// at start-up.
std::string ResolveProfileDirectory(const std::optional<std::string>& overrideDirectory);

}  // namespace engine
