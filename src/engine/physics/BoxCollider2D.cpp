/*
 * Describes a box as one four-point polygon and rebuilds attached fixtures after a change.
 */
#include "engine/physics/BoxCollider2D.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Signs are dropped: (-2, 1) becomes (2, 1).
void BoxCollider2D::SetSize(Vector2 value) {
  size_ = {std::fabs(value.x), std::fabs(value.y)};
  ShapeChanged();
}

void BoxCollider2D::SetEdgeRadius(float value) {
  edgeRadius_ = std::max(0.0f, value);
  ShapeChanged();
}

void BoxCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
  const Vector2 h = size_ * 0.5f, o = offset();
  LocalShape s;
  // Size (2, 1) at offset (3, 0) runs from (2, -0.5) to (4, 0.5).
  s.points = {{o.x - h.x, o.y - h.y},
              {o.x + h.x, o.y - h.y},
              {o.x + h.x, o.y + h.y},
              {o.x - h.x, o.y + h.y}};
  s.edgeRadius = edgeRadius_;
  out.push_back(std::move(s));
}

}  // namespace engine
