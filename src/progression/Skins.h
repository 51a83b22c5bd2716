// The skins the game has: the one list every other skin table (shop, saved-squid tiles, checks
// of outside input) is read from.
#pragma once

#include <array>
#include <string_view>

namespace upgrade_catalogue {

/// One skin: identifier, price in coins, tentacle colour as "#RRGGBB".
struct SkinEntry {
  std::string_view id;
  int price;
  std::string_view tentacleColour;
};

/// The skins in skin index order, shared with the skin buttons, icons and saved-squid tiles.
inline constexpr std::array<SkinEntry, 9> kSkins = {{
    {"topdownSquid", 0, "#A3FEFF"},
    {"squidSkin1", 50, "#8048FF"},
    {"squidSkin2", 100, "#8048FF"},
    {"squidSkin3", 250, "#00FF94"},
    {"squidSkin4", 500, "#F15A24"},
    {"squidSkin5", 1500, "#CCCCCC"},
    {"squidSkin6", 5000, "#FF7BAC"},
    {"squidSkin7", 20000, "#00ADFF"},
    {"squidSkin8", 50000, "#999999"},
}};

/// The skin every player owns and wears from the first start.
inline constexpr std::string_view kStartingSkin = kSkins.front().id;

/// Whether id is one of kSkins.
constexpr bool IsSkinId(std::string_view id) {
  for (const SkinEntry& s : kSkins) {
    if (s.id == id) return true;
  }
  return false;
}

}  // namespace upgrade_catalogue
