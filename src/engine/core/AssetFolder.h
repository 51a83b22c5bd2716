// Where the game's asset folders are on disk, for the loaders of each kind.
#pragma once

#include <string>
#include <string_view>

namespace engine {

/// The folder assets/<kind> (e.g. "art", "audio"): under $SQUID_ASSETS if set, else the
/// nearest one above the running program, else under sourceAssets (the checkout's assets
/// folder, which the caller knows from the build). Reads the disk; call once and keep it.
std::string FindAssetFolder(std::string_view kind, std::string_view sourceAssets);

}  // namespace engine
