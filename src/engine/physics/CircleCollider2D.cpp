/*
 * Describes one circle around the offset; a radius given as -2 is stored as 2.
 */
#include "engine/physics/CircleCollider2D.h"

#include <cmath>

namespace engine {

void CircleCollider2D::SetRadius(float value) {
  radius_ = std::fabs(value);
  ShapeChanged();
}

void CircleCollider2D::BuildShapes(std::vector<LocalShape>& out) const {
  LocalShape s;
  s.circle = true;
  s.center = offset();
  s.radius = radius_;
  out.push_back(std::move(s));
}

}  // namespace engine
