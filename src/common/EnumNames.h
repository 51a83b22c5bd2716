// Name lookups for the game's int enumerations, whose member names are also stored keys.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

/// The name of value in a table indexed by the enumeration's values; "" when out of range.
template <class E, std::size_t N>
constexpr std::string_view EnumName(const std::array<std::string_view, N>& names, E value) {
  const auto i = static_cast<long long>(value);
  return i >= 0 && i < static_cast<long long>(N) ? names[static_cast<std::size_t>(i)]
                                                 : std::string_view{};
}

/// The member with exactly that name, or nullopt.
template <class E, std::size_t N>
constexpr std::optional<E> EnumFromName(const std::array<std::string_view, N>& names,
                                        std::string_view name) {
  for (std::size_t i = 0; i < N; ++i) {
    if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}
