// The three sectors of a run, in the order a run visits them. A theme's name is the text that
// listings and logs show.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "common/EnumNames.h"

/// The look of one sector of 300 strips; the values are the positions in the theme list.
enum class Theme : int {
  city = 0,
  dirt = 1,
  alien = 2,
};

/// Number of members of Theme (values 0 to kThemeCount - 1).
inline constexpr int kThemeCount = 3;

namespace theme_detail {
inline constexpr std::array<std::string_view, kThemeCount> kNames = {"city", "dirt", "alien"};
}  // namespace theme_detail

/// The theme's name ("city", "dirt", "alien"); an out-of-range value gives "".
constexpr std::string_view ThemeName(Theme theme) {
  return EnumName(theme_detail::kNames, theme);
}

/// The theme with that exact name, or nullopt.
constexpr std::optional<Theme> ThemeFromName(std::string_view name) {
  return EnumFromName<Theme>(theme_detail::kNames, name);
}

/// Where a theme's entry sits in an array indexed by the theme; nullopt out of range.
constexpr std::optional<std::size_t> ThemeIndex(Theme theme) {
  const int i = static_cast<int>(theme);
  if (i < 0 || i >= kThemeCount) return std::nullopt;
  return static_cast<std::size_t>(i);
}
