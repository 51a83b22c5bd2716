// The sorting layers of the world, back to front; the interface always draws above them.
#pragma once

#include <optional>
#include <string_view>

namespace engine {

/// World layers in drawing order. Renderers in a lower layer draw first (further back).
enum class SortingLayer : int {
  Ground = 0,   ///< ground tiles
  Overlays,     ///< tile overlays: checkpoints, water, borders
  RoadObjects,  ///< things lying on the road
  Vehicles,     ///< traffic
  Player,       ///< the squid and its companions
  Foreground,   ///< effects above everything in the world (crash particles, the laser)
};

/// Number of world layers.
inline constexpr int kSortingLayerCount = 6;

/// The layer's name as an editor shows it ("Ground", ..., "Foreground").
std::string_view SortingLayerName(SortingLayer layer);
/// The layer with exactly that name, or nullopt.
std::optional<SortingLayer> SortingLayerFromName(std::string_view name);

}  // namespace engine
