/*
 * Fits a mesh's local box to its vertices, and empties a mesh for refilling while its name and
 * dynamic flag stay as they were.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace engine {

void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds = {};
    return;
  }
  Vector2 lo{vertices[0].x, vertices[0].y}, hi = lo;
  for (const Vector3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
  }
  bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  triangles.clear();
  bounds = {};
}

}  // namespace engine
