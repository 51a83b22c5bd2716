// Repeating textures on triangle batches for backends that clamp texture coordinates.
#pragma once

#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

/// Rewrites a triangle batch whose texture coordinates run outside 0..1 so that a backend that
/// clamps them (SDL_RenderGeometry does) shows the texture repeated: each triangle is cut along
/// the whole-number lines of u and v, and every piece gets coordinates inside one repeat.
/// Positions, colours and coordinates are interpolated along the cuts. A triangle spanning
/// more than kMaxRepeatCells repeats is kept whole (clamped). out* are replaced. Any thread.
void RepeatTextureCoordinates(const std::vector<DrawVertex>& vertices,
                              const std::vector<int>& indices, std::vector<DrawVertex>& outVertices,
                              std::vector<int>& outIndices);

/// Repeats one triangle may be cut into before it is drawn clamped instead.
inline constexpr int kMaxRepeatCells = 64;

}  // namespace engine
