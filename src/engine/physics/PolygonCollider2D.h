// A collider from an outline, convex or not (a tentacle tip rebuilt every physics step).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

/// A closed outline in the object's local space (points in order, either winding), shifted by
/// `offset` and scaled by the Transform. A concave outline is split into convex pieces of at
/// most 8 points. A self-crossing outline falls back to its convex hull, logged the first time
/// any collider of the process does it.
/// Setting the same path again costs nothing. Main thread only, outside the physics step.
///
/// An outline whose layout is known (a limb's strip of quads) can name its pieces once with
/// SetPieces: later outlines then move the existing shapes in place instead of splitting and
/// remaking them, and only when some point moved more than `kMoveTolerance`; points() is
/// always the latest outline.
class PolygonCollider2D : public Collider2D {
 public:
  /// Shapes follow the outline once a point has moved this far (local units).
  static constexpr float kMoveTolerance = 0.005f;
  /// A convex piece of the outline as indices into it, 3 to 8 of them, in outline order.
  struct Piece {
    std::array<std::uint16_t, 8> index{};
    int count = 0;
  };

  /// The outline (local units). Fewer than 3 usable points leave the collider without shape.
  const std::vector<Vector2>& points() const { return points_; }
  void SetPoints(const std::vector<Vector2>& points);
  /// Same as SetPoints for path 0 (one path is supported).
  void SetPath(int index, const std::vector<Vector2>& points);
  /// Number of paths: 1 once points are set, else 0.
  int pathCount() const { return points_.empty() ? 0 : 1; }
  /// Number of convex pieces the outline was split into (for tests and tools).
  int pieceCount() const;
  /// Lets the next crossing outline be logged again.
  static void ResetWarningsForTests();

  /// Fixes the pieces of every later outline that has a point for each index (a piece that
  /// bends out of convex takes its hull); other outlines are split as usual. An empty list
  /// goes back to splitting. Rebuilds the shape.
  void SetPieces(std::vector<Piece> pieces);
  const std::vector<Piece>& fixedPieces() const { return layout_; }

 protected:
  void BuildShapes(std::vector<LocalShape>& out) const override;

 private:
  std::vector<Vector2> points_;
  std::vector<std::vector<Vector2>> pieces_;
  std::vector<Piece> layout_;
  int layoutReach_ = 0;  // the highest index in layout_ + 1
  // The outline the shapes were last made from, while they follow layout_.
  std::vector<Vector2> shaped_;
  std::vector<Vector2> inBody_;  // the outline in the body's space, kept for its room

  bool UsesLayout() const;
  void Split();
  /// Moves the attached shapes to the current outline; false when they must be remade.
  bool MoveInPlace();
};

}  // namespace engine
