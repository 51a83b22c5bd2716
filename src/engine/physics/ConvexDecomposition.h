// Splitting outlines into the convex pieces Box2D can simulate.
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace engine {

/// The result of SplitIntoConvex.
struct ConvexSplit {
  /// Counter-clockwise convex polygons, each with 3 to maxVertices points.
  std::vector<std::vector<Vector2>> pieces;
  /// False when the outline crossed itself and its convex hull was used instead.
  bool simple = true;
};

/// Splits a closed outline (points in order, either winding; duplicate and collinear points
/// are dropped) into convex pieces of at most maxVertices points by ear clipping and merging
/// neighbouring triangles while they stay convex. Fewer than 3 usable points give no piece.
/// Pure function, any thread.
ConvexSplit SplitIntoConvex(const std::vector<Vector2>& outline, int maxVertices = 8);

/// The convex hull of the points, counter-clockwise, without collinear points; points closer
/// than weld to one another count as one. Pure function, any thread.
std::vector<Vector2> ConvexHull(std::vector<Vector2> points, float weld = 0);

/// Twice the signed area of a polygon (positive when counter-clockwise).
float SignedArea2(const std::vector<Vector2>& polygon);

}  // namespace engine
