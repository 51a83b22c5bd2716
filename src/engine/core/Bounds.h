// An axis-aligned box in world units, as colliders report their extent.
#pragma once

#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

/// A world-space axis-aligned box (world units). A plain value; safe anywhere.
struct Bounds {
  Vector2 center;
  Vector2 size;

  /// Half the size.
  Vector2 extents() const { return size * 0.5f; }
  Vector2 min() const { return center - extents(); }
  Vector2 max() const { return center + extents(); }
  /// True when p lies inside or on the edge.
  bool Contains(Vector2 p) const {
    const Vector2 lo = min(), hi = max();
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
  }
  /// True when the two boxes overlap or touch.
  bool Intersects(const Bounds& o) const {
    return min().x <= o.max().x && o.min().x <= max().x && min().y <= o.max().y &&
           o.min().y <= max().y;
  }
  /// The box spanning two corners.
  static Bounds FromMinMax(Vector2 lo, Vector2 hi) { return {(lo + hi) * 0.5f, hi - lo}; }
  /// The smallest box holding both.
  static Bounds Union(const Bounds& a, const Bounds& b) {
    const Vector2 lo{std::min(a.min().x, b.min().x), std::min(a.min().y, b.min().y)};
    const Vector2 hi{std::max(a.max().x, b.max().x), std::max(a.max().y, b.max().y)};
    return FromMinMax(lo, hi);
  }
};

}  // namespace engine
