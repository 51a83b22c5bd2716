/*
 * Translates sorting layers to and from their names through one table indexed by the enum's value,
 * so the names must stand in the order of the enumerators.
 */
#include "engine/render/SortingLayer.h"

#include <array>

namespace engine {
namespace {
constexpr std::array<std::string_view, kSortingLayerCount> kNames = {
    "Ground", "Overlays", "RoadObjects", "Vehicles", "Player", "Foreground"};
}

std::string_view SortingLayerName(SortingLayer layer) {
  const int i = static_cast<int>(layer);
  // A value outside the table reads as "Ground".
  return i >= 0 && i < kSortingLayerCount ? kNames[static_cast<std::size_t>(i)] : "Ground";
}

std::optional<SortingLayer> SortingLayerFromName(std::string_view name) {
  for (int i = 0; i < kSortingLayerCount; ++i) {
    if (kNames[static_cast<std::size_t>(i)] == name) return static_cast<SortingLayer>(i);
  }
  return std::nullopt;
}

}  // namespace engine
