// A collider from an outline, convex or not (a tentacle tip rebuilt every physics step).
#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

/// A closed outline in the object's local space (points in order, either winding), shifted by
/// `offset` and scaled by the Transform. A concave outline is split into convex pieces of at
/// most 8 points. A self-crossing outline falls back to its convex hull, logged the first time
/// any collider of the process does it.
/// Setting the same path again costs nothing. Main thread only, outside the physics step.
class PolygonCollider2D : public Collider2D {
 public:
  /// The outline (local units). Fewer than 3 usable points leave the collider without shape.
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(std::vector<Vector2> points);
  /// Same as SetPoints for path 0 (one path is supported).
  void SetPath(int index, std::vector<Vector2> points);
  /// Number of paths: 1 once points are set, else 0.
  int pathCount() const { return points_.empty() ? 0 : 1; }
  /// Number of convex pieces the outline was split into (for tests and tools).
  int pieceCount() const { return static_cast<int>(pieces_.size()); }
  /// Lets the next crossing outline be logged again.
  static void ResetWarningsForTests();

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;

 private:
  std::vector<Vector2> points_;
  std::vector<std::vector<Vector2>> pieces_;
};

}  // namespace engine
